/*
 * Turns key presses and named signals into calls of the bindings' trigger lists. Both Update
 * methods scan their entries each frame and share RunIfAnyKeyDown, while Trigger finds an action
 * by name and invokes it straight away or leaves it to a Delayed routine.
 */
#include "game/puzzle/input_binding.h"

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace vardeno::brookmere {

void BindingTrigger::Invoke() const {
  // Iterates over a copy, since a call that adds to or clears the list would invalidate the loop's
  // iterators.
  const std::vector<Call> now = calls;
  for (const Call& c : now)
    if (c.call) c.call();
}

bool RunIfAnyKeyDown(const BindingTrigger& trigger, const std::vector<engine::EKeyCode>& keys) {
  for (engine::EKeyCode key : keys) {
    if (!engine::Input::GetKeyDown(key)) continue;
    engine::Log::Info("Trigger " + trigger.FirstMethodName() + " with key " + engine::KeyCodeName(key));
    trigger.Invoke();
    return true;
  }
  return false;
}

void InputBinding::Update() {
  for (const KeyEvent& e : events) RunIfAnyKeyDown(e.trigger, e.keys);
}

void InputBindingByPuzzleState::Update() {
  PuzzleManager* puzzle = PuzzleManager::instance;
  if (!puzzle) return;
  for (const KeyEvent& e : events)
    if (e.state == puzzle->gameState()) RunIfAnyKeyDown(e.trigger, e.keys);
}

void MyEventTrigger::Trigger(const std::string& name) {
  for (size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].name != name) continue;
    if (actions[i].delay <= 0)
      actions[i].trigger.Invoke();
    else
      StartRoutine(Delayed(i, actions[i].delay));
    return;
  }
}

engine::Routine MyEventTrigger::Delayed(size_t index, float delay) {
  co_await engine::WaitSeconds{delay};
  // The list may have shrunk during the wait, so the index is checked again; whatever action sits
  // there now is run.
  if (index < actions.size()) actions[index].trigger.Invoke();
}

bool MyEventTrigger::OnMessage(std::string_view method, const engine::MessageArgs& args) {
  if (method != "Trigger") return false;
  Trigger(args.stringParameter);
  return true;
}

}  // namespace vardeno::brookmere
