#pragma once
// One authored effect on an animator or on objects: a trigger, a state to play, a boolean,
// or objects to switch on or off.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace vardeno::tools {

struct Consequence {
  enum class Etype { AnimatorTrigger = 0, AnimatorToPlay = 1, AnimatorBoolean = 2, ObjectToEnable = 3, ObjectToDisable = 4 };

  Etype _type = Etype::AnimatorTrigger;
  std::vector<engine::Ref<engine::GameObject>> _gameObjects;
  std::string _name;
  engine::Ref<engine::Animator> _animator;
  bool _boolValue = false;

  void Resolve() const;
};

}  // namespace vardeno::tools
