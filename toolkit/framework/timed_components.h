#pragma once
// Small timing components: an animation that starts at a random point, and an editor-bound
// action run after a delay.
#include "engine/core/component.h"
#include "toolkit/framework/event_list.h"

namespace vardeno::tools {

class RandomStartAnimation : public engine::Component {
  ENGINE_COMPONENT(RandomStartAnimation)
 public:
  bool PlayOnWake = true;

  // Runs every time it becomes enabled and active: replays the animator's current state of
  // layer 0 from a random normalised time in [0.1, 1]; with a legacy animation instead, sets
  // its default clip's time to a random point of the clip.
  void OnEnable() override;
};

class ActionAfterDelay : public engine::Component {
  ENGINE_COMPONENT(ActionAfterDelay)
 public:
  float delay = 0;
  EventList ActionToDoAfterDelay;

  // Starts a routine on this component that waits delay seconds, then invokes the action.
  void Action();

 private:
  engine::Routine Delayed();
};

}  // namespace vardeno::tools
