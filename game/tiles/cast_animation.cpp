/*
 * Null-tolerant helpers through which game code drives a character's animator and particles. The
 * animator calls first go through one lookup that yields nothing unless a controller is assigned,
 * and those taking a parameter name also check that it exists. Setters then do nothing, and
 * queries return false or zero.
 */
#include "game/tiles/cast_animation.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"

namespace vardeno::brookmere::cast {

namespace {
engine::Animator* Of(const engine::GameObject& c) {
  engine::Animator* a = c.GetComponent<engine::Animator>();
  return (a && a->runtimeAnimatorController) ? a : nullptr;
}
// Linear scan by name on each call; the parameter's type is not compared.
bool HasParameter(engine::Animator& a, std::string_view name) {
  for (const auto& p : a.parameters())
    if (p.name == name) return true;
  return false;
}
}  // namespace

// A character without the parameter (or without a controller) ignores it quietly: a friend
// has no "PickUp", the hero's controller may lack "Landing".
void SetTrigger(engine::GameObject& c, std::string_view trigger) {
  if (engine::Animator* a = Of(c))
    if (HasParameter(*a, trigger)) a->SetTrigger(trigger);
}
void ResetTrigger(engine::GameObject& c, std::string_view trigger) {
  if (engine::Animator* a = Of(c))
    if (HasParameter(*a, trigger)) a->ResetTrigger(trigger);
}
void SetBool(engine::GameObject& c, std::string_view name, bool value) {
  if (engine::Animator* a = Of(c))
    if (HasParameter(*a, name)) a->SetBool(name, value);
}
bool GetBool(const engine::GameObject& c, std::string_view name) {
  engine::Animator* a = Of(c);
  return a && HasParameter(*a, name) && a->GetBool(name);
}
bool IsTriggerSet(const engine::GameObject& c, std::string_view trigger) {
  engine::Animator* a = Of(c);
  // A trigger is read through the same call as a bool, so this tells whether it is still pending.
  return a && HasParameter(*a, trigger) && a->GetBool(trigger);
}
// Length of the state now playing on layer 0, or 0 without a usable animator, so a caller using it
// as a wait does not wait at all.
float CurrentStateLength(const engine::GameObject& c) {
  engine::Animator* a = Of(c);
  return a ? a->GetCurrentAnimatorStateInfo(0).length : 0.0f;
}
bool InIdleLoop(const engine::GameObject& c) {
  engine::Animator* a = Of(c);
  // A blend into or out of idle does not count, so AmbientWhileIdle marks renderers only once idle
  // has fully taken over.
  if (!a || a->IsInTransition(0)) return false;
  engine::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
  return state.IsName("Idle") || state.IsName("IdleCarry");
}
void Rebind(engine::GameObject& c) {
  if (engine::Animator* a = Of(c)) a->Rebind();
}
void PlayParticles(engine::GameObject& object) {
  // Looks on the object itself, not its children.
  if (auto* p = object.GetComponent<engine::ParticleSystem>()) p->Play();
}

}  // namespace vardeno::brookmere::cast
