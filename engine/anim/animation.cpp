/*
 * Plays clips from a list of named states, each with its own time, speed and weight. Play enables
 * one state and rewinds the others that were running; Advance then moves enabled states on, writes
 * their poses and sends the events passed. Sample writes the same poses without moving time.
 * Enabling the component registers it with AnimationSystem, and disabling it takes it out again.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator_playback.h"
#include "engine/core/game_object.h"

namespace engine {

void Animation::AddClip(AnimationClip* newClip, std::string name) {
  if (!newClip) return;
  if (name.empty()) name = newClip->name;
  for (auto& s : _states)
    if (s.name == name) {
      // Only the clip is swapped: time, speed and enabled stay, so a playing state goes on from
      // the same second in the new clip.
      s.clip = newClip;
      return;
    }
  AnimationState s;
  s.name = std::move(name);
  s.clip = newClip;
  _states.push_back(std::move(s));
}

// The clip field is left alone, so a removed default clip joins the list again at the next
// GetState or Play.
void Animation::RemoveClip(std::string_view name) {
  std::erase_if(_states, [&](const AnimationState& s) { return s.name == name; });
}

const AnimationState* Animation::FindState(std::string_view name) const {
  for (const auto& s : _states)
    if (s.name == name) return &s;
  return nullptr;
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  const AnimationState* s = FindState(name);
  return s ? s->clip.Get() : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) {
  EnsureDefaultClip();
  return const_cast<AnimationState*>(FindState(name));
}

void Animation::EnsureDefaultClip() {
  AnimationClip* c = clip.Get();
  if (!c) return;
  // Compared by clip, not by name, so a default clip added under another name is not listed twice.
  for (const auto& s : _states)
    if (s.clip == c) return;
  AddClip(c);
}

bool Animation::Play() {
  EnsureDefaultClip();
  AnimationClip* c = clip.Get();
  if (!c) return false;
  // Searched by clip because the state's name may differ from the clip's. Passing s.name as a view
  // is fine: the default clip is already listed, so Play adds nothing that could move the states.
  for (const auto& s : _states)
    if (s.clip == c) return Play(s.name);
  return false;
}

bool Animation::Play(std::string_view name) {
  EnsureDefaultClip();
  AnimationState* target = GetState(name);
  if (!target || !target->clip) return false;
  for (auto& s : _states)
    if (&s != target && s.enabled) {
      s.enabled = false;
      s.time = 0;
    }
  if (!target->enabled) {
    target->enabled = true;
    // An event exactly at the starting time, such as one at 0, is still due on the first Advance.
    target->_fromIncluded = true;
  }
  return true;
}

void Animation::Stop() {
  for (auto& s : _states) {
    s.enabled = false;
    s.time = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Rewind(std::string_view name) { SetTime(name, 0); }

bool Animation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = FindState(name);
  return s && s->enabled;
}

// Stores the time unwrapped and does not start the clip. Events jumped over are not sent, but one
// exactly at the new time is due.
void Animation::SetTime(std::string_view name, float seconds) {
  if (AnimationState* s = GetState(name)) {
    s->time = seconds;
    s->_fromIncluded = true;
  }
}

float Animation::GetTime(std::string_view name) const {
  const AnimationState* s = FindState(name);
  return s ? s->time : 0.0f;
}

// The first setting that is not Default wins: state, component, clip, then the clip's loop flag.
EWrapMode Animation::ResolveWrap(const AnimationState& s) const {
  if (s.wrapMode != EWrapMode::Default) return s.wrapMode;
  if (wrapMode != EWrapMode::Default) return wrapMode;
  const AnimationClip* c = s.clip.Get();
  if (c && c->wrapMode != EWrapMode::Default) return c->wrapMode;
  return c && c->loop ? EWrapMode::Loop : EWrapMode::Once;
}

float Animation::WrappedTime(const AnimationState& s, EWrapMode mode) {
  float len = s.length();
  if (len <= 0) return 0;
  switch (mode) {
    case EWrapMode::Loop: {
      // fmod keeps the sign: at length 2, time -0.5 gives -0.5, moved up to 1.5.
      float t = std::fmod(s.time, len);
      return t < 0 ? t + len : t;
    }
    case EWrapMode::PingPong: {
      // One round trip is two lengths: at length 2, time 3 stays 3 and folds back to 4 - 3 = 1.
      float t = std::fmod(std::fabs(s.time), 2 * len);
      return t <= len ? t : 2 * len - t;
    }
    default: return std::clamp(s.time, 0.0f, len);
  }
}

void Animation::Sample() {
  for (const auto& s : _states)
    if (s.enabled && s.clip) ApplyClip(*s.clip, WrappedTime(s, ResolveWrap(s)), s.weight, transform(), _bindings);
}

void Animation::Advance(float deltaSeconds) {
  std::vector<const AnimationEvent*> due;
  // Events are copied and sent after the loop, so a handler may add clips or call Play without
  // upsetting the iteration.
  std::vector<AnimationEvent> fired;
  for (auto& s : _states) {
    const AnimationClip* c = s.clip.Get();
    if (!s.enabled || !c) continue;
    EWrapMode mode = ResolveWrap(s);
    float len = c->EffectiveLength();
    float from = s.time;
    s.time += deltaSeconds * s.speed;
    // Ping-pong and backward play send no events. Times are passed in clip lengths: at length 2,
    // going from 1.9 to 2.1 is 0.95 to 1.05, which crosses a loop's end.
    if (mode != EWrapMode::PingPong && s.time >= from) {
      due.clear();
      CollectClipEvents(*c, mode == EWrapMode::Loop, from / len, s.time / len, s._fromIncluded, due);
      for (const AnimationEvent* e : due) fired.push_back(*e);
    }
    // The next step starts just after this time, so an event here is not sent twice.
    s._fromIncluded = false;
    ApplyClip(*c, WrappedTime(s, mode), s.weight, transform(), _bindings);
    // Tested after the pose is written, so the object keeps the clip's last pose although the
    // state rewinds to 0. ClampForever stays enabled.
    if (mode == EWrapMode::Once && s.time >= len) {
      s.enabled = false;
      s.time = 0;
    }
  }
  if (!fired.empty()) SendAnimationEvents(*this, fired);
}

void Animation::Awake() { EnsureDefaultClip(); }

void Animation::OnEnable() {
  AnimationSystem::Install();
  AnimationSystem::Register(this);
  // Disabling does not stop the states, so one that was playing resumes at its old time instead of
  // the default clip starting.
  if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnDisable() { AnimationSystem::Unregister(this); }

}  // namespace engine
