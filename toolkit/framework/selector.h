#pragma once
// A reference held by other components: on one controller (or on every live copy of its
// template), play, pause, resume or abort the containers with the chosen ids, at once, after
// a delay, or with a probability.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "toolkit/framework/controller.h"

namespace vardeno::tools {

class Selector {
 public:
  enum class Conditions { Default = 0, Timed = 1, RangeTimed = 2, Percentage = 3 };
  enum class PlayType { Play = 0, Pause = 1, Resume = 2, Abort = 3 };
  struct SelectionPlayType {
    std::string selectedValue;
    PlayType playType = PlayType::Play;
  };
  struct TimerObject {
    float lifetime = 0;
    std::function<void()> toDo;
  };

  Conditions typeCondition = Conditions::Default;
  // Delay bounds in seconds; for Percentage, min is the probability.
  float min = 0;
  float max = 0;
  engine::Ref<Controller> controller;
  // Drive every live copy of the controller's template instead of the controller itself.
  bool useGlobal = false;
  std::vector<SelectionPlayType> selectedValues;

  Selector() = default;
  // A copy (a copied component's selector) has its own, empty countdown.
  Selector(const Selector& o);
  Selector& operator=(const Selector& o);
  Selector(Selector&&) noexcept = default;
  Selector& operator=(Selector&&) noexcept = default;

  void Fire();
  // Marks the selector paused (its countdown holds) and forces Pause on its targets.
  void Pause();
  void Resume();
  // Drops the pending delayed calls, then forces Abort on its targets.
  void Abort();
  // Forces one play type on every entry, at once; a Percentage selector draws first.
  void ForceFire(PlayType type);
  // The longest pending delay; 0 when none.
  float GetDelay() const;
  // 0 without a controller; -1 when a target is endless; else the longest target lifetime.
  float GetLifetime() const;
  Controller* GetController() const { return controller.Get(); }

  const std::vector<TimerObject>& delayed() const;
  bool running() const { return _state && _state->running; }
  bool paused() const { return _state && _state->paused; }
  void SetPaused(bool value) { State().paused = value; }

  // A copy that shares this selector's countdown and pause flag (what a running player holds).
  Selector Alias();

 private:
  struct Runtime {
    std::vector<TimerObject> delayed;
    bool running = false;
    bool paused = false;
    bool Countdown();
  };
  Runtime& State();
  void FireEntries(float delay, bool forced, PlayType forcedType);
  void FireEntry(Controller* target, const SelectionPlayType& entry, PlayType type, float delay);
  std::vector<Controller*> Targets() const;

  std::shared_ptr<Runtime> _state;
};

}  // namespace vardeno::tools
