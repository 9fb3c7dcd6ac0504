/*
 * Connects an animator controller asset, the playback that runs its state machine, and the object
 * being animated. Almost every public call first goes through EnsureBound, so a changed controller
 * field is picked up on next use without an explicit bind. Names and hashes are turned into
 * indices here, and the playback works with indices only. Advance moves the state machine, writes
 * the sampled clips to the objects below and then sends events, in that order. OnEnable and
 * OnDisable join and leave the animation system that calls Advance each frame.
 */
#include "engine/anim/animator.h"

#include <string>

#include "engine/anim/animation_system.h"
#include "engine/anim/name_hash.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Gives parameters() something to refer to when no controller is bound, since it returns a
// reference.
const std::vector<AnimatorControllerParameter>& NoParameters() {
  static const std::vector<AnimatorControllerParameter> none;
  return none;
}

const char* ParameterTypeName(EAnimatorControllerParameterType t) {
  switch (t) {
    case EAnimatorControllerParameterType::Float: return "Float";
    case EAnimatorControllerParameterType::Int: return "Int";
    case EAnimatorControllerParameterType::Bool: return "Bool";
    case EAnimatorControllerParameterType::Trigger: return "Trigger";
  }
  return "?";
}

}  // namespace

int Animator::StringToHash(std::string_view name) { return AnimatorNameHash(name); }

// Const, working on mutable members, so that plain queries can bind too. Both comparisons are
// needed: once the asset is gone, the field and _bound both read null and agree, while the
// playback still holds the old pointer and has to be bound to null.
void Animator::EnsureBound() const {
  AnimatorController* want = runtimeAnimatorController.Get();
  if (_bound.Get() == want && _playback.controller() == want) return;
  _bound = want;
  _playback.Bind(want);
}

int Animator::ParameterIndex(std::string_view name) const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  return c ? c->FindParameter(name) : -1;
}

int Animator::ParameterIndexByHash(int hash) const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  return c ? c->FindParameterByHash(hash) : -1;
}

// Silent without a controller: setting parameters on an animator that has none is not reported.
void Animator::ReportMissing(std::string_view name) const {
  if (!_playback.controller()) return;
  Log::Warning("Animator \"" + gameObject().name + "\": parameter \"" + std::string(name) + "\" does not exist");
}

void Animator::ReportMissing(int hash) const {
  if (!_playback.controller()) return;
  Log::Warning("Animator \"" + gameObject().name + "\": no parameter has hash " + std::to_string(hash));
}

// The setter gets the parameter's index and returns false when the parameter does not accept that
// kind of value, which is logged with the parameter's actual type. A negative index never reaches
// the setter.
template <class Setter>
void Animator::SetByName(std::string_view name, Setter&& set) {
  int index = ParameterIndex(name);
  if (index < 0) return ReportMissing(name);
  if (!set(index))
    Log::Warning("Animator \"" + gameObject().name + "\": parameter \"" + std::string(name) + "\" is a " +
                 ParameterTypeName(_playback.controller()->parameters[static_cast<size_t>(index)].type));
}

// Same steps as SetByName, but a type mismatch can still be logged by name, because the index
// leads back to the parameter.
template <class Setter>
void Animator::SetByHash(int hash, Setter&& set) {
  int index = ParameterIndexByHash(hash);
  if (index < 0) return ReportMissing(hash);
  if (!set(index)) {
    const auto& p = _playback.controller()->parameters[static_cast<size_t>(index)];
    Log::Warning("Animator \"" + gameObject().name + "\": parameter \"" + p.name + "\" is a " + ParameterTypeName(p.type));
  }
}

void Animator::SetTrigger(std::string_view name) {
  SetByName(name, [&](int i) { return _playback.SetTrigger(i, true); });
}
void Animator::SetTrigger(int nameHash) {
  SetByHash(nameHash, [&](int i) { return _playback.SetTrigger(i, true); });
}
void Animator::ResetTrigger(std::string_view name) {
  SetByName(name, [&](int i) { return _playback.SetTrigger(i, false); });
}
void Animator::ResetTrigger(int nameHash) {
  SetByHash(nameHash, [&](int i) { return _playback.SetTrigger(i, false); });
}
void Animator::SetBool(std::string_view name, bool value) {
  SetByName(name, [&](int i) { return _playback.SetBool(i, value); });
}
void Animator::SetBool(int nameHash, bool value) {
  SetByHash(nameHash, [&](int i) { return _playback.SetBool(i, value); });
}
void Animator::SetInteger(std::string_view name, int value) {
  SetByName(name, [&](int i) { return _playback.SetInteger(i, value); });
}
void Animator::SetInteger(int nameHash, int value) {
  SetByHash(nameHash, [&](int i) { return _playback.SetInteger(i, value); });
}
void Animator::SetFloat(std::string_view name, float value) {
  SetByName(name, [&](int i) { return _playback.SetFloat(i, value); });
}
void Animator::SetFloat(int nameHash, float value) {
  SetByHash(nameHash, [&](int i) { return _playback.SetFloat(i, value); });
}

// The getters pass the index on even when it is -1 for an unknown parameter, and unlike the
// setters they log no warning here.
bool Animator::GetBool(std::string_view name) const { return _playback.GetBool(ParameterIndex(name)); }
bool Animator::GetBool(int nameHash) const { return _playback.GetBool(ParameterIndexByHash(nameHash)); }
int Animator::GetInteger(std::string_view name) const { return _playback.GetInteger(ParameterIndex(name)); }
int Animator::GetInteger(int nameHash) const { return _playback.GetInteger(ParameterIndexByHash(nameHash)); }
float Animator::GetFloat(std::string_view name) const { return _playback.GetFloat(ParameterIndex(name)); }
float Animator::GetFloat(int nameHash) const { return _playback.GetFloat(ParameterIndexByHash(nameHash)); }

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  return c ? c->parameters : NoParameters();
}

// Returns a copy, or a default-constructed parameter when the index is out of range.
AnimatorControllerParameter Animator::GetParameter(int index) const {
  const auto& all = parameters();
  if (index < 0 || index >= static_cast<int>(all.size())) return {};
  return all[static_cast<size_t>(index)];
}

// Also drops the cached clip bindings, which the reset in OnDisable leaves in place. Binding comes
// first so that the reset applies to the controller now in the field.
void Animator::Rebind() {
  EnsureBound();
  _playback.Rebind();
  _bindings.Clear();
}

// Tries the layers in order and stops at the first one where find gives an index of 0 or more, so
// a state name found in several layers starts in the lowest only. With layer -1 and three layers
// the range is 0 to 2; with layer 1 it is just 1. The request is only recorded in the playback,
// which acts on it at the next advance.
template <class FindState>
bool Animator::RequestPlay(int layer, float normalizedTime, FindState&& find) {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  if (!c) return true;  // nothing to play on, and nothing to report
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? static_cast<int>(c->layers.size()) - 1 : layer;
  for (int l = first; l <= last; ++l)
    if (int s = find(*c, l); s >= 0) {
      _playback.RequestPlay(l, s, normalizedTime);
      return true;
    }
  return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!RequestPlay(layer, normalizedTime,
                   [&](const AnimatorController& c, int l) { return c.FindState(l, stateName); }))
    Log::Warning("Animator \"" + gameObject().name + "\": no state \"" + std::string(stateName) + "\" to play");
}

// The hash may be of the short state name or of "Layer.State"; FindStateByHash accepts both.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  if (!RequestPlay(layer, normalizedTime,
                   [&](const AnimatorController& c, int l) { return c.FindStateByHash(l, stateNameHash); }))
    Log::Warning("Animator \"" + gameObject().name + "\": no state with hash " + std::to_string(stateNameHash) +
                 " to play");
}

bool Animator::HasState(int layer, int stateHash) const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  return c && c->FindStateByHash(layer, stateHash) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  EnsureBound();
  return _playback.CurrentStateInfo(layer);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  EnsureBound();
  return _playback.NextStateInfo(layer);
}

bool Animator::IsInTransition(int layer) const {
  EnsureBound();
  return _playback.IsInTransition(layer);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  EnsureBound();
  return _playback.TransitionInfo(layer);
}

int Animator::layerCount() const {
  EnsureBound();
  return _playback.layerCount();
}

// An empty string stands for an index out of range as well as for no controller.
std::string Animator::GetLayerName(int layer) const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return {};
  return c->layers[static_cast<size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  EnsureBound();
  const AnimatorController* c = _playback.controller();
  return c ? c->FindLayer(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  EnsureBound();
  return _playback.GetLayerWeight(layer);
}

void Animator::SetLayerWeight(int layer, float weight) {
  EnsureBound();
  _playback.SetLayerWeight(layer, weight);
}

// The order matters: samples and fired events are read from the playback after it has moved, and
// the objects have their new pose before a receiver runs.
void Animator::Advance(float deltaSeconds) {
  EnsureBound();
  if (!_playback.isBound()) return;
  // A speed of -2 is raised to 0, so time never runs backwards through speed; a delta of 0.02 at
  // speed 1.5 advances 0.03 seconds.
  _playback.Advance(deltaSeconds * std::max(0.0f, speed));

  // Done even when the delta is 0, so a frozen animator goes on writing its current pose.
  _playback.CollectSamples(_samples);
  for (const auto& s : _samples) ApplyClip(*s.clip, s.time, s.weight, transform(), _bindings);

  // Turning events off skips only the sending; the state machine and channels above have already
  // been handled.
  if (!fireEvents) return;
  // Copied: a receiver may rebind, replay or swap the controller.
  std::vector<AnimationEvent> fired;
  fired.reserve(_playback.firedEvents().size());
  for (const auto& f : _playback.firedEvents()) fired.push_back(*f.event);
  if (!fired.empty()) SendAnimationEvents(*this, fired);
}

void Animator::Awake() { EnsureBound(); }

// Install comes before Register so that the hook exists once the animator is listed; repeated
// calls return at once.
void Animator::OnEnable() {
  AnimationSystem::Install();
  AnimationSystem::Register(this);
}

// The controller is bound before the reset so that a controller swapped in since the last use is
// the one left in its default state.
void Animator::OnDisable() {
  AnimationSystem::Unregister(this);
  if (!keepAnimatorStateOnDisable) {
    EnsureBound();
    _playback.Rebind();
  }
}

}  // namespace engine
