#pragma once
// Seedable random numbers with the host's range rules: integer ranges exclude the maximum,
// float ranges include both ends, value is in [0, 1].
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// xorshift128, seeded like the host's generator; independent instances do not disturb the global one.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 0) { InitState(seed); }
  void InitState(uint32_t seed);
  uint32_t NextUInt();
  float value();
  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();

  struct State {
    uint32_t x, y, z, w;
  };
  State state() const { return _s; }
  void SetState(State s) { _s = s; }

 private:
  State _s{};
};

class Random {
 public:
  static void InitState(int seed);
  static float value();
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static RandomGenerator& Global();
};

}  // namespace engine
