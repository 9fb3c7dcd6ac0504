#pragma once
// Frame time: scaled (game) and unscaled (real) clocks, advanced once per frame.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled by the time scale.
  static float deltaTime();
  static float unscaledDeltaTime();
  // Game time since start, scaled.
  static double time();
  // Real time since start, not scaled.
  static double realtimeSinceStartup();
  static double unscaledTime() { return realtimeSinceStartup(); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();

  // Called by the frame loop at the start of each frame.
  static void Advance(float unscaledDelta);
  static void Reset();
};

}  // namespace engine
