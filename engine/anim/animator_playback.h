#pragma once
// The running state machine of one animator controller, with no scene objects: parameter
// values, each layer's current and next state, and the rules of one advance. An advance
//   1. applies a pending Play,
//   2. takes the first transition without exit time whose conditions hold (any-state
//      transitions first, then the current state's, in order), consuming its triggers,
//   3. moves time on; within the step, the first exit time crossed whose conditions hold
//      starts its transition at that very moment, and the rest of the step plays on in
//      the transition or the new state (so a long step can pass several exit times),
//   4. reports every clip event passed, in time order, and the clips to sample.
// A transition in progress is not interrupted. Conditions without exit time are looked at
// once per advance, so a chain of them moves one state per advance.
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;
  int nameHash = 0;  // the full path hash, as the host reports it
  int tagHash = 0;
  // Clip length divided by the state's speed (seconds); infinite at speed 0.
  float length = 0;
  // 0 at the start, 1 at the end of the first play, and growing on past 1.
  float normalizedTime = 0;
  float speed = 0;
  float speedMultiplier = 1;
  bool loop = false;

  // True when the name is the state's short name or its "Layer.State" path.
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo {
  int fullPathHash = 0;  // hash of "Source -> Destination"
  int nameHash = 0;
  int userNameHash = 0;  // hash of the transition's own name
  // Seconds (a duration given as a fraction of the source state is converted).
  float duration = 0;
  // Elapsed part of the transition, 0 to 1.
  float normalizedTime = 0;
  bool anyState = false;

  bool IsName(std::string_view name) const;
  bool IsUserName(std::string_view name) const;
};

class AnimatorPlayback {
 public:
  struct FiredEvent {
    const AnimationEvent* event;
    int layer;
    int state;
  };
  // A clip to write this advance: time in seconds into the clip, weight 0..1.
  struct ClipSample {
    const AnimationClip* clip;
    float time;
    float weight;
  };

  static constexpr float PLAY_FROM_CURRENT = -std::numeric_limits<float>::infinity();

  // Starts over with this controller: defaults, default states at time 0.
  void Bind(const AnimatorController* controller);
  const AnimatorController* controller() const { return _controller; }
  bool isBound() const { return _controller != nullptr; }

  // Parameters back to their defaults, every layer back to its default state at time 0.
  void Rebind();

  // Parameters by index. Setters report false on a missing index or a type that differs.
  int parameterCount() const { return static_cast<int>(_values.size()); }
  bool SetFloat(int index, float value);
  bool SetInteger(int index, int value);
  bool SetBool(int index, bool value);
  bool SetTrigger(int index, bool set);
  float GetFloat(int index) const;
  int GetInteger(int index) const;
  bool GetBool(int index) const;

  // Taken at the next advance. layer -1: the first layer that has the state. A normalised
  // time of PLAY_FROM_CURRENT continues the state when it is already playing, else starts it at 0.
  bool RequestPlay(int layer, int state, float normalizedTime);

  void Advance(float deltaSeconds);
  const std::vector<FiredEvent>& firedEvents() const { return _fired; }
  void CollectSamples(std::vector<ClipSample>& out) const;

  int layerCount() const { return static_cast<int>(_layers.size()); }
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  AnimatorStateInfo CurrentStateInfo(int layer) const;
  AnimatorStateInfo NextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  AnimatorTransitionInfo TransitionInfo(int layer) const;
  int CurrentState(int layer) const;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    double normalizedTime = 0;
    bool justEntered = true;  // events at the entry time are still due
  };
  struct PendingPlay {
    bool pending = false;
    int state = -1;
    float normalizedTime = 0;
  };
  struct LayerRun {
    Playing current;
    Playing next;
    bool inTransition = false;
    const AnimatorStateTransition* transition = nullptr;
    bool transitionFromAny = false;
    int transitionSource = -1;
    double elapsed = 0;
    double duration = 0;
    float weight = 1;
    PendingPlay play;
  };

  const AnimatorState& State(int layer, int state) const;
  double StateLengthSeconds(int layer, int state) const;  // clip length / |effective speed|
  double StateRate(int layer, int state) const;           // normalised time per second
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void StartTransition(int layer, const AnimatorStateTransition& t, bool fromAny);
  void AdvanceState(int layer, Playing& p, double seconds,
                    double exactEnd = std::numeric_limits<double>::quiet_NaN());
  void AdvanceLayer(int layer, double seconds);
  AnimatorStateInfo Info(int layer, const Playing& p) const;

  const AnimatorController* _controller = nullptr;
  std::vector<Value> _values;
  std::vector<LayerRun> _layers;
  std::vector<FiredEvent> _fired;
  std::vector<const AnimationEvent*> _scratch;
};

// Clip events due when a clip's normalised time moves from `from` to `to` (to >= from):
// times in (from, to], or [from, to] when includeFrom; a looping clip repeats its events
// every cycle. Appended in time order.
void CollectClipEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeFrom,
                       std::vector<const AnimationEvent*>& out);

}  // namespace engine
