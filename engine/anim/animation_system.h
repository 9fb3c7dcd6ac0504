#pragma once
// Drives every enabled, active animator and legacy animation at the frame's animation step
// (after updates and routines, before late updates).
#include <cstddef>

namespace engine {

class Animator;
class Animation;

class AnimationSystem {
 public:
  // Registers the frame hook once; components call it when they are enabled.
  static void Install();
  static void Register(Animator* animator);
  static void Unregister(Animator* animator);
  static void Register(Animation* animation);
  static void Unregister(Animation* animation);
  // One animation step with the frame's delta times; the frame hook calls it.
  static void Step();
  static size_t registeredCount();
};

}  // namespace engine
