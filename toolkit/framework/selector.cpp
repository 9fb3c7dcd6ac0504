/*
 * Turns a trigger into play, pause, resume or abort calls on one controller or on the live copies
 * of its template. Fire settles the delay or draws the chance, FireEntries pairs each non-empty id
 * with each target, and FireEntry calls at once or queues the call. Queued calls live in a Runtime
 * made on first need and counted down through CoroutineHolder until none is left. Plain copies
 * start without a Runtime; Alias shares it.
 */
#include "toolkit/framework/selector.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/interactable_prefab.h"
#include "toolkit/framework/interaction_controller.h"

namespace vardeno::tools {

Selector::Selector(const Selector& o)
    : typeCondition(o.typeCondition),
      min(o.min),
      max(o.max),
      controller(o.controller),
      useGlobal(o.useGlobal),
      selectedValues(o.selectedValues) {}

Selector& Selector::operator=(const Selector& o) {
  if (this == &o) return *this;
  typeCondition = o.typeCondition;
  min = o.min;
  max = o.max;
  controller = o.controller;
  useGlobal = o.useGlobal;
  selectedValues = o.selectedValues;
  // Detaches from the old countdown instead of clearing it, because an alias may still share it.
  _state.reset();
  return *this;
}

Selector::Runtime& Selector::State() {
  if (!_state) _state = std::make_shared<Runtime>();
  return *_state;
}

Selector Selector::Alias() {
  // The Runtime must exist before it is shared; otherwise both selectors would hold null and later
  // create separate ones.
  State();
  Selector a(*this);
  a._state = _state;
  return a;
}

const std::vector<Selector::TimerObject>& Selector::delayed() const {
  static const std::vector<TimerObject> none;
  return _state ? _state->delayed : none;
}

std::vector<Controller*> Selector::Targets() const {
  std::vector<Controller*> out;
  Controller* own = controller.Get();
  if (!own) return out;
  if (!useGlobal) {
    out.push_back(own);
    return out;
  }
  // A controller that is not a registered template name has no global list: nothing fires.
  InteractablePrefab* prefabs = InteractablePrefab::GetDefaultData();
  if (!prefabs) return out;
  std::string name = prefabs->GetName(own);
  if (name.empty()) return out;
  for (auto& live : prefabs->GetTriggerInteraction(name))
    if (InteractionController* c = live.Get()) out.push_back(c);
  return out;
}

void Selector::Fire() {
  // Firing also lifts a pause, so calls already waiting count down again.
  if (_state) _state->paused = false;
  if (!controller) return;
  float delay = 0;
  switch (typeCondition) {
    case Conditions::Default:
      break;
    case Conditions::Timed:
      delay = min;
      break;
    case Conditions::RangeTimed:
      delay = engine::Random::Range(min, max);
      break;
    case Conditions::Percentage:
      // With min 0.25, a draw of 0.6 stops here and a draw of 0.1 goes on with no delay.
      if (engine::Random::value() > min) return;
      break;
  }
  FireEntries(delay, false, PlayType::Play);
}

void Selector::ForceFire(PlayType type) {
  if (!controller || static_cast<int>(typeCondition) > 3) return;
  if (typeCondition == Conditions::Percentage && engine::Random::value() > min) return;
  FireEntries(0, true, type);
}

void Selector::FireEntries(float delay, bool forced, PlayType forcedType) {
  std::vector<Controller*> targets = Targets();
  std::vector<SelectionPlayType> entries = selectedValues;  // a call may change the selector
  for (const SelectionPlayType& entry : entries) {
    if (entry.selectedValue.empty()) continue;
    for (Controller* target : targets) FireEntry(target, entry, forced ? forcedType : entry.playType, delay);
  }
}

void Selector::FireEntry(Controller* target, const SelectionPlayType& entry, PlayType type, float delay) {
  // References are captured instead of raw pointers because the call may run after the target is
  // gone; it then does nothing.
  engine::Ref<Controller> to(target);
  engine::Ref<Controller> own = controller;
  std::string id = entry.selectedValue;
  auto call = [to, own, id, type] {
    Controller* c = to.Get();
    if (!c) return;
    switch (type) {
      case PlayType::Play:
        c->Play(id);
        break;
      case PlayType::Pause:
        c->Pause(id);
        break;
      case PlayType::Resume:
        c->Resume(id);
        break;
      case PlayType::Abort:
        c->Abort(id);
        break;
      default:
        if (Controller* mine = own.Get()) mine->Play(id);
        break;
    }
  };
  // Just an exact zero runs inside the caller. A negative delay is queued and comes due at the
  // first countdown step that is not paused.
  if (delay == 0) {
    call();
    return;
  }
  Runtime& state = State();
  state.delayed.push_back({delay, std::move(call)});
  // One countdown serves the whole list, so later delays join it without registering another.
  if (!state.running) {
    state.running = true;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&Runtime::Countdown>(_state.get(), _state));
  }
}

// With waits of 0.5 and 0.2 and a frame of 0.3, the first drops to 0.2 and stays, while the second
// reaches -0.1 and runs.
bool Selector::Runtime::Countdown() {
  float dt = engine::Time::deltaTime();
  // The pause flag and the size are read again on each pass, since a call that has just run may
  // pause the selector or change the list.
  for (size_t i = 0; !paused && i < delayed.size();) {
    delayed[i].lifetime -= dt;
    if (delayed[i].lifetime <= 0) {
      // Taken out of the list before it runs, because the call may queue or abort entries. The
      // index stays put, as the next entry has moved into this slot.
      std::function<void()> toDo = std::move(delayed[i].toDo);
      delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
      if (toDo) toDo();
    } else {
      ++i;
    }
  }
  // A paused list that still has entries keeps the countdown alive, so Resume needs only to clear
  // the flag.
  running = !delayed.empty();
  return running;
}

void Selector::Pause() {
  State().paused = true;
  ForceFire(PlayType::Pause);
}

void Selector::Resume() {
  State().paused = false;
  ForceFire(PlayType::Resume);
}

void Selector::Abort() {
  // The countdown itself is not stopped here; it ends at its next step if the list is still empty.
  if (_state) _state->delayed.clear();
  ForceFire(PlayType::Abort);
}

float Selector::GetDelay() const {
  float longest = 0;
  for (const TimerObject& t : delayed()) longest = std::max(longest, t.lifetime);
  return longest;
}

float Selector::GetLifetime() const {
  Controller* c = controller.Get();
  if (!c) return 0;
  float longest = 0;
  for (const SelectionPlayType& entry : selectedValues) {
    float l = c->GetLifetime(entry.selectedValue);
    if (l == -1) return -1;
    longest = std::max(longest, l);
  }
  return longest;
}

}  // namespace vardeno::tools
