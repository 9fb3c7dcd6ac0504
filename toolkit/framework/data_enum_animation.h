#pragma once
// References to an animation parameter on a scene object, resolved once against its animator,
// and the one rule by which they are played (with the reserved names "enable" and "disable").
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "toolkit/framework/data_enum.h"

namespace vardeno::tools {

class DataEnum_Animation : public DataEnum<engine::Ref<engine::GameObject>> {
 public:
  using ParameterType = engine::EAnimatorControllerParameterType;

  DataEnum_Animation() = default;
  DataEnum_Animation(engine::GameObject* target, std::string parameter,
                     ParameterType parameterType = ParameterType::Trigger);

  // Filled from item when item is set.
  engine::Ref<engine::Animator> animator;
  ParameterType type = ParameterType::Trigger;
  // Activate the object before playing.
  bool forceEnabled = true;

  void SetItem(engine::Ref<engine::GameObject> value) override;
  // Once: takes the animator of the item, and the exact name and type of the first parameter
  // whose name equals trigger ignoring case.
  void Init();
  void Play();

  // The shared rule: "disable" deactivates the object, "enable" activates it (and its
  // animator); otherwise the parameter is set on an active object's animator.
  static void PlayOn(engine::GameObject* object, engine::Animator* animator, const std::string& trigger,
                     bool forceEnabled, ParameterType type, float value);

 protected:
  void PlayValue(float value) const;
  // Plays (value 0) once seconds of game time have passed, on the frame-task holder.
  void PlayAfter(float seconds) const;
};

class DataEnum_Animation_Delayed : public DataEnum_Animation {
 public:
  using DataEnum_Animation::DataEnum_Animation;
  // Seconds before a trigger; the value to set for the other parameter types.
  float delay = 0;
  void Play();
};

class DataEnum_Animation_RandomDelayed : public DataEnum_Animation_Delayed {
 public:
  using DataEnum_Animation_Delayed::DataEnum_Animation_Delayed;
  float maxDelay = 0;
  // A uniform number in [delay, maxDelay], drawn now, as the wait or the value.
  void Play();
};

class AnimationTrigger : public DataEnum_Animation_RandomDelayed {
 public:
  enum class TypeTrigger { Trigger = 0, Delayed = 1, MinMax = 2 };
  using DataEnum_Animation_RandomDelayed::DataEnum_Animation_RandomDelayed;
  TypeTrigger typeClass = TypeTrigger::Trigger;
  void Play();
};

}  // namespace vardeno::tools
