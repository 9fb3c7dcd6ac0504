/*
 * Plays an animator controller: it holds parameter values and a run state per layer, and turns
 * elapsed seconds into state times, fired clip events and weighted clip samples. Bind or Rebind
 * must size the state first. Setters and RequestPlay store input that Advance acts on, layer by
 * layer. AdvanceLayer cuts the step at exit times and blend ends, with StartTransition switching
 * states and AdvanceState moving time. Layers share the parameter values, so a trigger used by one
 * layer is already cleared for the layers after it. CollectSamples and the info getters only read
 * the result.
 */
#include "engine/anim/animator_playback.h"

#include <algorithm>

#include "engine/anim/name_hash.h"

namespace engine {
namespace {

constexpr double TIME_EPSILON = 1e-6;  // seconds: an exit time this close to the end of a step is reached
// Bounds the turns of the loop in AdvanceLayer, since instant transitions between states that
// start close to their exit times use up hardly any of the step.
constexpr int MAX_STEPS_PER_ADVANCE = 256;
constexpr double MAX_EVENT_CYCLES = 10000;

// A state without a clip counts as one second long, so its normalised time still runs and its exit
// times still work.
double ClipLength(const AnimatorState& s) { return s.motion ? s.motion->EffectiveLength() : 1.0; }

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int h = AnimatorNameHash(name);
  return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return AnimatorNameHash(tag) == tagHash; }

bool AnimatorTransitionInfo::IsName(std::string_view name) const { return AnimatorNameHash(name) == nameHash; }

bool AnimatorTransitionInfo::IsUserName(std::string_view name) const { return AnimatorNameHash(name) == userNameHash; }

// Appends the events in the interval (from, to], in normalised time. Leaving out the start keeps
// an event on the border of two steps from firing twice; includeFrom adds it back for a state just
// entered. The pointers refer to clip.events, so they hold only while that vector is unchanged.
void CollectClipEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeFrom,
                       std::vector<const AnimationEvent*>& out) {
  if (clip.events.empty() || to < from) return;
  double length = clip.EffectiveLength();
  auto due = [&](double p) { return (p > from || (includeFrom && p >= from)) && p <= to; };
  if (!loop) {
    // Event times past the clip's end clamp to 1, so they fire when the clip finishes. Once from
    // is at or beyond 1, nothing more is due.
    for (const AnimationEvent& e : clip.events)
      if (due(std::clamp(e.time / length, 0.0, 1.0))) out.push_back(&e);
    return;
  }
  // Cycle k holds the events at k + t/length; an event at the very end of cycle k-1 lands on k.
  double first = std::max(0.0, std::floor(from) - 1);
  double last = std::floor(to);
  // Keeps a huge step from scanning without limit, at the price of its oldest cycles: from 0 to
  // 25000, the scan starts at cycle 15000.
  first = std::max(first, last - MAX_EVENT_CYCLES);
  for (double k = first; k <= last; k += 1)
    for (const AnimationEvent& e : clip.events)
      if (due(k + std::clamp(e.time / length, 0.0, 1.0))) out.push_back(&e);
}

// With null, the emptied vectors make the index checks fail, so setters return false and getters
// give defaults without touching the controller.
void AnimatorPlayback::Bind(const AnimatorController* controller) {
  _controller = controller;
  _values.clear();
  _layers.clear();
  _fired.clear();
  if (!_controller) return;
  _values.resize(_controller->parameters.size());
  _layers.resize(_controller->layers.size());
  Rebind();
}

// Returns to the start: parameters and layer weights go back to their defaults, and running
// transitions, pending plays and fired events are dropped.
void AnimatorPlayback::Rebind() {
  if (!_controller) return;
  // The controller may have been edited in code since it was bound.
  _values.resize(_controller->parameters.size());
  _layers.resize(_controller->layers.size());
  for (size_t i = 0; i < _values.size(); ++i) {
    const auto& p = _controller->parameters[i];
    _values[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  for (size_t li = 0; li < _layers.size(); ++li) {
    const auto& layer = _controller->layers[li];
    LayerRun run;
    // State -1 marks a layer with no states; AdvanceLayer and CollectSamples skip it.
    run.current.state = layer.states.empty() ? -1 : layer.defaultState;
    run.weight = li == 0 ? 1.0f : layer.defaultWeight;
    _layers[li] = run;
  }
  _fired.clear();
}

static bool IndexOk(int index, size_t n) { return index >= 0 && static_cast<size_t>(index) < n; }

// Refuses a bad index or a parameter of another type and leaves the value alone. The other setters
// follow the same rule.
bool AnimatorPlayback::SetFloat(int index, float value) {
  if (!IndexOk(index, _values.size()) ||
      _controller->parameters[static_cast<size_t>(index)].type != EAnimatorControllerParameterType::Float)
    return false;
  _values[static_cast<size_t>(index)].f = value;
  return true;
}

bool AnimatorPlayback::SetInteger(int index, int value) {
  if (!IndexOk(index, _values.size()) ||
      _controller->parameters[static_cast<size_t>(index)].type != EAnimatorControllerParameterType::Int)
    return false;
  _values[static_cast<size_t>(index)].i = value;
  return true;
}

bool AnimatorPlayback::SetBool(int index, bool value) {
  if (!IndexOk(index, _values.size()) ||
      _controller->parameters[static_cast<size_t>(index)].type != EAnimatorControllerParameterType::Bool)
    return false;
  _values[static_cast<size_t>(index)].b = value;
  return true;
}

// A trigger shares the bool slot. It stays set until a transition that names it starts, or until
// it is cleared here or by Rebind.
bool AnimatorPlayback::SetTrigger(int index, bool set) {
  if (!IndexOk(index, _values.size()) ||
      _controller->parameters[static_cast<size_t>(index)].type != EAnimatorControllerParameterType::Trigger)
    return false;
  _values[static_cast<size_t>(index)].b = set;
  return true;
}

// The getters check the index but not the type, and nothing is converted: each reads its own slot
// of the value.
float AnimatorPlayback::GetFloat(int index) const {
  return IndexOk(index, _values.size()) ? _values[static_cast<size_t>(index)].f : 0.0f;
}
int AnimatorPlayback::GetInteger(int index) const {
  return IndexOk(index, _values.size()) ? _values[static_cast<size_t>(index)].i : 0;
}
bool AnimatorPlayback::GetBool(int index) const {
  return IndexOk(index, _values.size()) ? _values[static_cast<size_t>(index)].b : false;
}

// Only records the request, so a second call before the next Advance replaces the first. Negative
// infinity as the time has a special meaning in AdvanceLayer.
bool AnimatorPlayback::RequestPlay(int layer, int state, float normalizedTime) {
  if (!IndexOk(layer, _layers.size())) return false;
  if (!IndexOk(state, _controller->layers[static_cast<size_t>(layer)].states.size())) return false;
  PendingPlay& p = _layers[static_cast<size_t>(layer)].play;
  p.pending = true;
  p.state = state;
  p.normalizedTime = normalizedTime;
  return true;
}

// Does no range check, so callers must pass indices already known to be valid.
const AnimatorState& AnimatorPlayback::State(int layer, int state) const {
  return _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// Normalised time gained per second. A 2 second clip at speed 1.5 with a speed parameter of 2
// gives 3 / 2 = 1.5 loops per second. A negative product becomes 0, so a state stops rather than
// playing backwards.
double AnimatorPlayback::StateRate(int layer, int state) const {
  const AnimatorState& s = State(layer, state);
  double speed = s.speed;
  if (s.speedParameterIndex >= 0) speed *= _values[static_cast<size_t>(s.speedParameterIndex)].f;
  return std::max(0.0, speed) / ClipLength(s);
}

double AnimatorPlayback::StateLengthSeconds(int layer, int state) const {
  double rate = StateRate(layer, state);
  return rate > 0 ? 1.0 / rate : std::numeric_limits<double>::infinity();
}

// All conditions must hold, so an empty list passes. A condition whose parameter index is out of
// range fails the whole transition.
bool AnimatorPlayback::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    if (!IndexOk(c.parameterIndex, _values.size())) return false;
    const Value& v = _values[static_cast<size_t>(c.parameterIndex)];
    bool isInt = _controller->parameters[static_cast<size_t>(c.parameterIndex)].type == EAnimatorControllerParameterType::Int;
    float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case EAnimatorConditionMode::If: ok = v.b; break;
      case EAnimatorConditionMode::IfNot: ok = !v.b; break;
      case EAnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case EAnimatorConditionMode::Less: ok = number < c.threshold; break;
      // Equality compares integers, so the threshold loses any fraction in the cast.
      case EAnimatorConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
      case EAnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Runs only for the transition actually taken, so triggers tested by rejected transitions stay
// set.
void AnimatorPlayback::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (IndexOk(c.parameterIndex, _values.size()) &&
        _controller->parameters[static_cast<size_t>(c.parameterIndex)].type == EAnimatorControllerParameterType::Trigger)
      _values[static_cast<size_t>(c.parameterIndex)].b = false;
}

void AnimatorPlayback::StartTransition(int layer, const AnimatorStateTransition& t, bool fromAny) {
  LayerRun& run = _layers[static_cast<size_t>(layer)];
  ConsumeTriggers(t);
  // A relative duration scales with the source's length at its present speed: 0.25 of a state
  // lasting 2 seconds is 0.5 seconds.
  double duration = t.hasFixedDuration ? t.duration : t.duration * StateLengthSeconds(layer, run.current.state);
  Playing dest{t.destinationState, static_cast<double>(t.offset), true};
  run.transitionSource = run.current.state;
  // A stopped source has infinite length, so a relative duration becomes infinite, or NaN when it
  // is 0 times infinity. Writing the test as !(duration > 0) catches NaN too, and all these cases
  // switch at once. A blend therefore always has a positive, finite duration, which later
  // divisions by it rely on.
  if (!(duration > 0) || std::isinf(duration)) {
    run.current = dest;
    run.inTransition = false;
    run.transition = nullptr;
    return;
  }
  run.next = dest;
  run.inTransition = true;
  // Points into the controller's own transition list, so changing that list during a blend would
  // leave this dangling.
  run.transition = &t;
  run.transitionFromAny = fromAny;
  run.elapsed = 0;
  run.duration = duration;
}

// Moves one state and queues the events it passes. A NaN exactEnd means the end follows from
// seconds; any other value is the end itself, and seconds is ignored.
void AnimatorPlayback::AdvanceState(int layer, Playing& p, double seconds, double exactEnd) {
  double to = std::isnan(exactEnd) ? p.normalizedTime + seconds * StateRate(layer, p.state) : exactEnd;
  const AnimatorState& s = State(layer, p.state);
  if (const AnimationClip* clip = s.motion.Get()) {
    _scratch.clear();
    CollectClipEvents(*clip, s.loop, p.normalizedTime, to, p.justEntered, _scratch);
    for (const AnimationEvent* e : _scratch) _fired.push_back({e, layer, p.state});
  }
  p.normalizedTime = to;
  // Cleared after the first move, even one of zero seconds, so an event on the entry point fires
  // once.
  p.justEntered = false;
}

// Works in a fixed order: pending play, then transitions without exit time, then the time loop.
// The second group is tested once per call, so a state entered during the loop waits for the next
// Advance to take one. A running blend is interrupted only by a play request.
void AnimatorPlayback::AdvanceLayer(int layer, double seconds) {
  LayerRun& run = _layers[static_cast<size_t>(layer)];
  const AnimatorControllerLayer& data = _controller->layers[static_cast<size_t>(layer)];
  if (run.play.pending) {
    run.play.pending = false;
    // Negative infinity asks for the state without restarting it if it is already playing outside
    // a transition. Otherwise the state starts afresh, and any non-finite time becomes 0.
    bool continueCurrent = std::isinf(run.play.normalizedTime) && run.play.normalizedTime < 0 &&
                           run.play.state == run.current.state && !run.inTransition;
    if (!continueCurrent) {
      double t = std::isfinite(run.play.normalizedTime) ? run.play.normalizedTime : 0.0;
      run.current = Playing{run.play.state, t, true};
      run.inTransition = false;
      run.transition = nullptr;
    }
  }
  if (run.current.state < 0) return;

  if (!run.inTransition) {
    const AnimatorStateTransition* chosen = nullptr;
    bool fromAny = false;
    // Any-state transitions come before the state's own, and within each list the first match
    // wins.
    for (const auto& t : data.anyStateTransitions)
      if (!t.hasExitTime && (t.canTransitionToSelf || t.destinationState != run.current.state) && ConditionsHold(t)) {
        chosen = &t;
        fromAny = true;
        break;
      }
    if (!chosen)
      for (const auto& t : State(layer, run.current.state).transitions)
        if (!t.hasExitTime && ConditionsHold(t)) {
          chosen = &t;
          break;
        }
    if (chosen) StartTransition(layer, *chosen, fromAny);
  }

  double remaining = std::max(0.0, seconds);
  for (int step = 0;; ++step) {
    if (step >= MAX_STEPS_PER_ADVANCE) {
      // A pathological chain of exit times: play the rest of the step without transitions.
      AdvanceState(layer, run.current, remaining);
      if (run.inTransition) AdvanceState(layer, run.next, remaining);
      return;
    }
    if (run.inTransition) {
      // Both states move together, but only up to the end of the blend. With 0.05 seconds of blend
      // left and 0.1 remaining, both advance 0.05 and the destination alone plays the other 0.05.
      double stepSeconds = std::min(remaining, run.duration - run.elapsed);
      AdvanceState(layer, run.current, stepSeconds);
      AdvanceState(layer, run.next, stepSeconds);
      run.elapsed += stepSeconds;
      remaining -= stepSeconds;
      // The small tolerance lets a blend end although rounding left elapsed a hair short of
      // duration.
      if (run.elapsed < run.duration - 1e-12) return;
      run.current = run.next;
      run.inTransition = false;
      run.transition = nullptr;
      if (remaining <= 0) return;
      continue;
    }

    double rate = StateRate(layer, run.current.state);
    const AnimatorStateTransition* best = nullptr;
    bool bestFromAny = false;
    double bestNeeded = 0, bestPoint = 0;
    if (rate > 0) {
      double n0 = run.current.normalizedTime;
      // Keeps the earliest exit time reached within the step whose conditions hold. On a tie the
      // one considered first stays, so any-state transitions win.
      auto consider = [&](const AnimatorStateTransition& t, bool fromAny) {
        if (!t.hasExitTime) return;
        if (fromAny && !t.canTransitionToSelf && t.destinationState == run.current.state) return;
        double x = t.exitTime;
        double point;
        if (x < 1) {
          // The point must lie strictly after the present time. With exitTime 0.75, a state at 2.3
          // gets 2.75, while one at 2.75 or 2.8 gets 3.75.
          point = std::floor(n0) + x;
          if (point <= n0) point += 1;
        } else {
          point = x;
          // From 1 up there is a single chance: once the state has passed this point, the
          // transition is not considered again during that play.
          if (point <= n0) return;
        }
        double needed = (point - n0) / rate;
        if (needed > remaining + TIME_EPSILON) return;
        if (best && needed >= bestNeeded - 1e-12) return;
        if (!ConditionsHold(t)) return;
        best = &t;
        bestFromAny = fromAny;
        bestNeeded = needed;
        bestPoint = point;
      };
      for (const auto& t : data.anyStateTransitions) consider(t, true);
      for (const auto& t : State(layer, run.current.state).transitions) consider(t, false);
    }
    if (!best) {
      AdvanceState(layer, run.current, remaining);
      return;
    }
    // The epsilon above can admit a point just beyond the step, so this keeps remaining from going
    // negative.
    double needed = std::min(bestNeeded, remaining);
    AdvanceState(layer, run.current, needed, bestPoint);  // exactly on the exit time, whatever the rounding
    remaining -= needed;
    // Comes after the source has moved, so its events up to the exit time are queued before the
    // switch.
    StartTransition(layer, *best, bestFromAny);
  }
}

void AnimatorPlayback::Advance(float deltaSeconds) {
  // Events last for one call only; they must be read before the next Advance.
  _fired.clear();
  if (!_controller) return;
  for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) AdvanceLayer(layer, deltaSeconds);
  // Layers advance one after the other; their events are reported in time order only within a layer.
}

void AnimatorPlayback::CollectSamples(std::vector<ClipSample>& out) const {
  out.clear();
  if (!_controller) return;
  auto sampleOf = [&](int layer, const Playing& p, float weight) {
    const AnimatorState& s = State(layer, p.state);
    const AnimationClip* clip = s.motion.Get();
    if (!clip || weight <= 0) return;
    double n = p.normalizedTime;
    // A looping state at 2.25 samples a quarter of the way through its clip; one that does not
    // loop holds its last moment.
    double phase = s.loop ? n - std::floor(n) : std::clamp(n, 0.0, 1.0);
    out.push_back({clip, static_cast<float>(phase * clip->EffectiveLength()), weight});
  };
  for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    if (run.current.state < 0) continue;
    float w = layer == 0 ? 1.0f : run.weight;
    sampleOf(layer, run.current, w);
    // The source keeps its full weight and the destination follows it with a share that grows, so
    // the weights are not normalised. At layer weight 0.8, a blend 0.1 seconds into 0.4 gives 0.8
    // and 0.2.
    if (run.inTransition) sampleOf(layer, run.next, w * static_cast<float>(run.elapsed / run.duration));
  }
}

float AnimatorPlayback::GetLayerWeight(int layer) const {
  if (!IndexOk(layer, _layers.size())) return 0;
  return layer == 0 ? 1.0f : _layers[static_cast<size_t>(layer)].weight;
}

void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
  // The first layer always has full weight, so setting it is ignored.
  if (!IndexOk(layer, _layers.size()) || layer == 0) return;
  _layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

AnimatorStateInfo AnimatorPlayback::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorState& s = State(layer, p.state);
  info.shortNameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.nameHash = s.fullPathHash;
  info.tagHash = s.tagHash;
  info.speed = s.speed;
  info.speedMultiplier = s.speedParameterIndex >= 0 ? _values[static_cast<size_t>(s.speedParameterIndex)].f : 1.0f;
  // Seconds at the present speed, not the clip's own length; infinite when the state is stopped.
  info.length = static_cast<float>(StateLengthSeconds(layer, p.state));
  info.normalizedTime = static_cast<float>(p.normalizedTime);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo AnimatorPlayback::CurrentStateInfo(int layer) const {
  if (!IndexOk(layer, _layers.size())) return {};
  return Info(layer, _layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo AnimatorPlayback::NextStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return Info(layer, _layers[static_cast<size_t>(layer)].next);
}

bool AnimatorPlayback::IsInTransition(int layer) const {
  return IndexOk(layer, _layers.size()) && _layers[static_cast<size_t>(layer)].inTransition;
}

AnimatorTransitionInfo AnimatorPlayback::TransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerRun& run = _layers[static_cast<size_t>(layer)];
  // The const reference keeps the temporary string alive to the end of the function.
  const std::string& from = run.transitionFromAny ? std::string("AnyState") : State(layer, run.transitionSource).name;
  // The path is built from short state names, such as "Walk -> Run" or "AnyState -> Run", while
  // userNameHash comes from the transition's own name.
  info.fullPathHash = AnimatorNameHash(from + " -> " + State(layer, run.next.state).name);
  info.nameHash = info.fullPathHash;
  info.userNameHash = run.transition ? run.transition->nameHash : 0;
  info.duration = static_cast<float>(run.duration);
  info.normalizedTime = static_cast<float>(run.elapsed / run.duration);
  info.anyState = run.transitionFromAny;
  return info;
}

// During a blend this is still the source state; the destination takes over when the blend ends. A
// bad layer index or a layer without states gives -1.
int AnimatorPlayback::CurrentState(int layer) const {
  return IndexOk(layer, _layers.size()) ? _layers[static_cast<size_t>(layer)].current.state : -1;
}

}  // namespace engine
