/*
 * Keeps the lists of enabled animators and legacy animations and advances them once per frame.
 * Components call Install and Register when they are enabled; Install hooks Step into the engine's
 * animation step. Step copies both lists and walks the copies, animators first, so the lists may
 * change while clips and events run. The lists hold Ref handles, so an entry whose object is gone
 * is skipped.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Registry {
  bool installed = false;
  std::vector<Ref<Animator>> animators;
  std::vector<Ref<Animation>> animations;
  // What one step walks; kept between frames so that a steady frame allocates nothing.
  std::vector<Ref<Animator>> stepAnimators;
  std::vector<Ref<Animation>> stepAnimations;
};

Registry& Reg() {
  static auto* r = new Registry();  // components may outlive static teardown
  return *r;
}

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  // Registering an item twice keeps one entry, so it advances once per step.
  for (auto& r : list)
    if (r.Get() == item) return;
  list.emplace_back(item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
  // Entries whose object is gone are swept out in the same pass.
  std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}

}  // namespace

void AnimationSystem::Install() {
  Registry& r = Reg();
  if (r.installed) return;
  r.installed = true;
  Engine& e = Engine::Instance();
  e.AddHook(EFrameStep::Animation, [] { Step(); });
  // An engine reset empties the lists but leaves installed set, so the hook is not added a second
  // time.
  e.resetting().Add([] {
    Reg().animators.clear();
    Reg().animations.clear();
  });
}

void AnimationSystem::Register(Animator* animator) { AddOnce(Reg().animators, animator); }
void AnimationSystem::Unregister(Animator* animator) { RemoveItem(Reg().animators, animator); }
void AnimationSystem::Register(Animation* animation) { AddOnce(Reg().animations, animation); }
void AnimationSystem::Unregister(Animation* animation) { RemoveItem(Reg().animations, animation); }

void AnimationSystem::Step() {
  // Snapshots: events may enable, disable or destroy animators while they run.
  Registry& r = Reg();
  // These alias the shared scratch lists, so Step must not be entered again while it runs.
  std::vector<Ref<Animator>>& animators = r.stepAnimators;
  std::vector<Ref<Animation>>& animations = r.stepAnimations;
  animators.assign(r.animators.begin(), r.animators.end());
  animations.assign(r.animations.begin(), r.animations.end());
  float scaled = Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  for (auto& ref : animators) {
    Animator* a = ref.Get();
    // Checked just before each advance, because an earlier one may have disabled or destroyed this
    // animator.
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(a->updateMode == EAnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  }
  for (auto& ref : animations) {
    Animation* a = ref.Get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(scaled);
  }
  animators.clear();
  animations.clear();
}

size_t AnimationSystem::registeredCount() { return Reg().animators.size() + Reg().animations.size(); }

}  // namespace engine
