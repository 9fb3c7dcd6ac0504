#pragma once
// Steps every enabled, active particle system once per frame, after the late updates.
#include <cstddef>
#include <cstdint>

namespace engine {

class ParticleSystem;

class ParticleUpdater {
 public:
  // Registers the frame hook once; systems call it when they are enabled.
  static void Install();
  static void Register(ParticleSystem* system);
  static void Unregister(ParticleSystem* system);
  static void Step();
  static size_t registeredCount();
  // Seeds for systems with useAutoRandomSeed: a sequence of its own, restarted when the
  // engine resets, so runs are repeatable.
  static uint32_t NextAutoSeed();
};

}  // namespace engine
