#pragma once
// Components that let a scene react to keys and to named signals without code of its own:
// InputBinding runs callbacks when keys go down, InputBindingByPuzzleState does the same only
// in one state of the puzzle, MyEventTrigger runs callbacks by name, at once or after a delay.
//
// The bindings read the keyboard itself: keys injected into the puzzle's key queue (the
// on-screen controls) do not reach them, and the puzzle's repeat delay does not apply.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "game/puzzle/puzzle_manager.h"

namespace vardeno::brookmere {

// A list of calls set in the scene, each with the name of the operation it calls (for logs).
class BindingTrigger {
 public:
  struct Call {
    std::string method;
    std::function<void()> call;
  };
  std::vector<Call> calls;

  void AddListener(std::string method, std::function<void()> call) { calls.push_back({std::move(method), std::move(call)}); }
  // Runs every call in order (a call may change the list: the calls present when it began run).
  void Invoke() const;
  // The operation of the first call, empty when there is none.
  std::string FirstMethodName() const { return calls.empty() ? std::string() : calls.front().method; }
};

class InputBinding : public engine::Component {
  ENGINE_COMPONENT(InputBinding)
 public:
  struct KeyEvent {
    BindingTrigger trigger;
    std::vector<engine::EKeyCode> keys;
  };
  std::vector<KeyEvent> events;

  // Runs every frame: each entry whose key went down this frame runs once, in array order.
  void Update() override;
};

class InputBindingByPuzzleState : public engine::Component {
  ENGINE_COMPONENT(InputBindingByPuzzleState)
 public:
  struct KeyEvent {
    BindingTrigger trigger;
    std::vector<engine::EKeyCode> keys;
    EGameState state = EGameState::Idle;
  };
  std::vector<KeyEvent> events;

  // Runs every frame: as InputBinding, for the entries of the puzzle's current state only
  // (none without a running puzzle).
  void Update() override;
};

class MyEventTrigger : public engine::Component {
  ENGINE_COMPONENT(MyEventTrigger)
 public:
  struct StringTrigger {
    std::string name;
    BindingTrigger trigger;
    // Seconds of game time; 0 or less runs at once.
    float delay = 0;
  };
  std::vector<StringTrigger> actions;

  // Runs the first action of that name (nothing when none); each call with a delay schedules
  // its own run. Delayed runs stop with the object.
  void Trigger(const std::string& name);
  // Scene callers (animation events) reach Trigger by name with a string parameter.
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;

 private:
  engine::Routine Delayed(size_t index, float delay);
};

// What a binding entry does when one of its keys went down: the first key found down runs
// the trigger (logged) and the entry's other keys are skipped. Returns whether it ran.
bool RunIfAnyKeyDown(const BindingTrigger& trigger, const std::vector<engine::EKeyCode>& keys);

}  // namespace vardeno::brookmere
