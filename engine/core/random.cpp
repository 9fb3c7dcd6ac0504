/*
 * Generates repeatable pseudo-random numbers from four 32-bit words of state. Every result is
 * derived from NextUInt, so each draw advances the sequence that later calls see. The static
 * Random functions forward to one shared generator, which takes no lock.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

void RandomGenerator::InitState(uint32_t seed) {
  // Spread the seed over the four words (a multiplicative sequence), as the host does.
  _s.x = seed;
  // Unsigned arithmetic wraps at 32 bits. Adding 1 keeps the state from being all zeros, where the
  // generator would return 0 for ever: seed 0 gives y = 1.
  _s.y = _s.x * 1812433253u + 1u;
  _s.z = _s.y * 1812433253u + 1u;
  _s.w = _s.z * 1812433253u + 1u;
}

uint32_t RandomGenerator::NextUInt() {
  uint32_t t = _s.x ^ (_s.x << 11);
  _s.x = _s.y;
  _s.y = _s.z;
  _s.z = _s.w;
  // The words have already shifted down, so this reads the old w and replaces it with the new
  // output.
  _s.w = _s.w ^ (_s.w >> 19) ^ t ^ (t >> 8);
  return _s.w;
}

// Uses the low 23 bits and divides by their largest value, so both 0 and 1 can occur.
float RandomGenerator::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  // Equal bounds consume no draw and would otherwise mean a remainder by zero.
  if (minInclusive == maxExclusive) return minInclusive;
  if (maxExclusive > minInclusive) {
    // Widened to 64 bits because the distance between two ints can exceed the int range.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // For Range(3, 7) the span is 4, so a draw of 10 gives 3 + 2 = 5.
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
  }
  // Reversed bounds give a value in (max, min].
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(minInclusive) - maxExclusive);
  // For Range(7, 3) a draw of 10 gives 7 - 2 = 5; 7 can occur but 3 cannot.
  return static_cast<int>(minInclusive - static_cast<int64_t>(NextUInt() % span));
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  float t = value();
  return minInclusive + (maxInclusive - minInclusive) * t;
}

Vector2 RandomGenerator::insideUnitCircle() {
  float angle = value() * 6.2831853f;
  // The square root spreads points evenly over the area; a plain radius would crowd them at the
  // centre.
  float r = std::sqrt(value());
  return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 RandomGenerator::insideUnitSphere() {
  // Points of the cube outside the sphere are thrown away, so the number of draws used varies
  // between calls.
  for (;;) {
    Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

RandomGenerator& Random::Global() {
  // The fixed seed makes runs that never call InitState repeat the same sequence.
  static RandomGenerator g(static_cast<uint32_t>(0x5EED));
  return g;
}

void Random::InitState(int seed) { Global().InitState(static_cast<uint32_t>(seed)); }
float Random::value() { return Global().value(); }
int Random::Range(int a, int b) { return Global().Range(a, b); }
float Random::Range(float a, float b) { return Global().Range(a, b); }
Vector2 Random::insideUnitCircle() { return Global().insideUnitCircle(); }
Vector3 Random::insideUnitSphere() { return Global().insideUnitSphere(); }

}  // namespace engine
