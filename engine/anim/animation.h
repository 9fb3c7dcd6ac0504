#pragma once
// Legacy clip animation: clips by name, one playing at a time, with a settable play time.
// Advances at the frame's animation step while enabled and active; clip events are sent as
// messages to the object's components like an animator's.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_sampler.h"
#include "engine/core/component.h"

namespace engine {

struct AnimationState {
  std::string name;
  Ref<AnimationClip> clip;
  // Seconds since the clip's start (past its length on looping clips).
  float time = 0;
  float speed = 1;
  float weight = 1;
  // Whether it is playing.
  bool enabled = false;
  // Default: the component's, then the clip's (loop or once).
  EWrapMode wrapMode = EWrapMode::Default;

  float length() const { return clip ? clip->EffectiveLength() : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }

 private:
  friend class Animation;
  bool _fromIncluded = true;  // events at the current time are still due
};

class Animation : public Component {
  ENGINE_COMPONENT(Animation)

  // The default clip, played by Play() and on enable when playAutomatically.
  Ref<AnimationClip> clip;
  bool playAutomatically = true;
  EWrapMode wrapMode = EWrapMode::Default;

  // Under name, or the clip's own name; replaces a clip of that name.
  void AddClip(AnimationClip* newClip, std::string name = "");
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(_states.size()); }
  AnimationClip* GetClip(std::string_view name) const;
  // Valid until a clip is added or removed.
  AnimationState* GetState(std::string_view name);
  const std::vector<AnimationState>& states() const { return _states; }

  // Plays the default clip / the named one, stopping the others; a clip already playing
  // keeps its time. False when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops and rewinds every clip / the named one.
  void Stop();
  void Stop(std::string_view name);
  void Rewind(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  void SetTime(std::string_view name, float seconds);
  float GetTime(std::string_view name) const;
  // Writes the playing clips at their current times now, without advancing or firing events.
  void Sample();

  // Moves playing clips on by deltaSeconds, writes them, sends their events. The frame loop
  // calls it; tools may too.
  void Advance(float deltaSeconds);

  // Runs when the object is first active: the default clip joins the clip list.
  void Awake() override;
  // Runs when enabled and active: joins the animation step and plays the default clip if asked.
  void OnEnable() override;
  // Runs when disabled or deactivated: leaves the animation step.
  void OnDisable() override;

 private:
  void EnsureDefaultClip();
  EWrapMode ResolveWrap(const AnimationState& s) const;
  static float WrappedTime(const AnimationState& s, EWrapMode mode);
  const AnimationState* FindState(std::string_view name) const;

  std::vector<AnimationState> _states;
  ClipBindingCache _bindings;
};

}  // namespace engine
