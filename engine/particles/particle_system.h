#pragma once
// A particle emitter: plays for a duration (looping or not), emits at a rate and in bursts
// from a shape, and simulates its particles (speed, gravity, lifetime, colour and size over
// lifetime) once per frame after the late updates. Emit() spawns particles at once, playing
// or not. Randomness comes from the system's own generator, so that particles never disturb
// the game's seeded random sequence. A ParticleSystemRenderer on the same object draws it.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/particles/min_max_curve.h"

namespace engine {

enum class EParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class EParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
// Codes follow the host engine's. Cones and boxes emit along the shape's +z.
enum class EParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };

struct Particle {
  // In the simulation space: the system's local space, or the world.
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  Color startColor = Color::White();
  float rotation = 0;  // degrees about the view axis
  // Fixed per particle: picks within the ranges of the over-lifetime modules.
  float randomValue = 0;

  float age() const { return startLifetime - remainingLifetime; }
  float normalizedAge() const { return startLifetime > 0 ? age() / startLifetime : 1.0f; }
};

struct Burst {
  float time = 0;  // seconds into each cycle of the system
  MinMaxCurve count = 30;
  // How many times it fires from its time on, repeatInterval apart; 0 repeats for the whole cycle.
  int cycleCount = 1;
  float repeatInterval = 0.01f;
  float probability = 1;

  Burst() = default;
  Burst(float t, MinMaxCurve c) : time(t), count(std::move(c)) {}
  Burst(float t, float minCount, float maxCount) : time(t), count(minCount, maxCount) {}
  Burst(float t, MinMaxCurve c, int cycles, float interval)
      : time(t), count(std::move(c)), cycleCount(cycles), repeatInterval(interval) {}
};

struct EmitParams {
  // Unset fields take the system's start values; a set position is in the simulation space.
  std::optional<Vector3> position;
  std::optional<Vector3> velocity;
  std::optional<float> startLifetime;
  std::optional<float> startSize;
  std::optional<Color> startColor;
  std::optional<float> rotation;
  // With a position: also add the shape's offset to it.
  bool applyShapeToPosition = false;
};

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)

  struct MainModule {
    float duration = 5;
    bool loop = true;
    // A looping system starts as if it had already played one whole cycle.
    bool prewarm = false;
    MinMaxCurve startDelay = 0;
    MinMaxCurve startLifetime = 5;
    MinMaxCurve startSpeed = 5;
    MinMaxCurve startSize = 1;
    MinMaxCurve startRotation = 0;  // degrees
    MinMaxGradient startColor = Color::White();
    // Multiplies the world's gravity (9.81 down).
    MinMaxCurve gravityModifier = 0;
    EParticleSystemSimulationSpace simulationSpace = EParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10;  // particles per second, over the cycle's normalised time
    std::vector<Burst> bursts;

    int burstCount() const { return static_cast<int>(bursts.size()); }
    // The burst at index, or a default burst when there is none.
    Burst GetBurst(int index) const {
      return index >= 0 && index < burstCount() ? bursts[static_cast<size_t>(index)] : Burst();
    }
    void SetBurst(int index, const Burst& burst);
    void SetBursts(std::vector<Burst> all) { bursts = std::move(all); }
  };
  struct ShapeModule {
    bool enabled = true;
    EParticleSystemShapeType shapeType = EParticleSystemShapeType::Cone;
    float radius = 1;
    // Cone: half-angle of the spread in degrees.
    float angle = 25;
    // Part of the radius emitting, from the surface in: 0 the surface only, 1 the whole volume.
    float radiusThickness = 1;
    // Box: the box's size.
    Vector3 scale{1, 1, 1};
    Vector3 position{0, 0, 0};
    // Directions drawn at random instead of along the shape.
    bool randomDirection = false;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color = Color::White();
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size = 1;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  // Off: every Play draws a new seed; on: every Play restarts the same sequence from randomSeed.
  bool useAutoRandomSeed = true;
  uint32_t randomSeed = 0;

  // Children: the systems on objects below this one too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            EParticleSystemStopBehavior behavior = EParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);
  void Emit(const EmitParams& params, int count);
  // Emit with the position overridden (in the simulation space).
  void Emit(int count, const Vector3& position);

  // Playing: started and not stopped (a finished non-looping system stays playing while
  // its particles live). Emitting: playing and still inside its duration.
  bool isPlaying() const { return _state == EState::Playing; }
  bool isEmitting() const { return _state == EState::Playing && _emitting; }
  bool isPaused() const { return _state == EState::Paused; }
  // Not playing and no particle left.
  bool isStopped() const { return _state != EState::Playing && _state != EState::Paused && _particles.empty(); }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(_particles.size()); }
  // Seconds into the current cycle.
  float time() const { return _time; }
  const std::vector<Particle>& particles() const { return _particles; }
  // Current size and colour of a particle, after the over-lifetime modules.
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

  // One simulation step of deltaSeconds (before simulationSpeed); the frame loop calls it.
  void Advance(float deltaSeconds);
  // A simulation space point in world space.
  Vector3 ToWorld(const Vector3& simulationPoint) const;

  // Runs when the object is first active: seeds the generator.
  void Awake() override;
  // Runs when enabled and active: joins the simulation step, plays when playOnAwake.
  void OnEnable() override;
  // Runs when disabled or deactivated: leaves the simulation step.
  void OnDisable() override;

 private:
  enum class EState { Stopped, Playing, Paused };

  std::vector<ParticleSystem*> WithChildren(bool withChildren);
  void PlaySelf();
  void Reseed();
  void Spawn(const EmitParams* params, float cycleTime, float preAge);
  void Integrate(Particle& p, float dt) const;
  void EmitOverStep(float from, float to, float stepEnd);
  Vector3 Gravity() const;

  std::vector<Particle> _particles;
  RandomGenerator _random;
  EState _state = EState::Stopped;
  bool _emitting = false;
  bool _seeded = false;
  float _time = 0;
  float _delay = 0;
  float _rateCarry = 0;
};

}  // namespace engine
