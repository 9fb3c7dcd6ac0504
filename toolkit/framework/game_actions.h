#pragma once
// Playing animation records, and small routines that wait (seconds, a frame, the end of the
// frame, a condition) and then call back. The routines are started by the caller, usually
// through CoroutineHolder::HoldCoroutine.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "toolkit/framework/data_enum_animation.h"

namespace vardeno::tools {

class GameActions {
 public:
  using DataArray = std::vector<std::any>;

  static void PlayAnimations(std::vector<AnimationTrigger>& triggers);
  static void PlayAnimations(AnimationTrigger& trigger);
  static void PlayAnimations(std::vector<DataEnum_Animation>& records);
  static void PlayAnimations(DataEnum_Animation& record);
  static void PlayAnimations(DataEnum_Animation_Delayed& record);
  static void PlayAnimations(DataEnum_Animation_RandomDelayed& record);
  // A trigger with forceEnabled, on the animator's object or the object's animator.
  static void PlayAnimations(engine::Animator* animator, const std::string& trigger);
  static void PlayAnimations(engine::GameObject* object, const std::string& trigger);

  // Checks once per frame, from the frame after it starts, until the seconds of game time
  // have passed; then calls back.
  static engine::Routine Timer(float seconds, std::function<void()> callback);
  static engine::Routine Timer(float seconds, std::function<void(const DataArray&)> callback, DataArray data);
  static engine::Routine WaitEndOfFrame(std::function<void()> callback);
  // Waits one frame.
  static engine::Routine WaitNull(std::function<void()> callback);
  static engine::Routine WaitUntil(std::function<bool()> condition, std::function<void()> callback);
  static engine::Routine WaitUntil(std::function<bool()> condition, std::function<void(const DataArray&)> callback,
                                   DataArray data);
};

}  // namespace vardeno::tools
