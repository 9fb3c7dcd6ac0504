/*
 * Simulates particles by stepping a list of them and adding new ones from a rate and from bursts.
 * Advance drives it: it moves and removes the existing particles, then walks the emission clock
 * through the step, and EmitOverStep calls Spawn for each birth with the age the particle has
 * reached by the step's end. The play state gates this: paused freezes everything, while stopped
 * ends emission but lets living particles run out. Random choices come from one generator per
 * system, so the order of draws decides what a fixed seed produces.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/particles/particle_updater.h"

namespace engine {
namespace {

constexpr float GRAVITY = 9.81f;
constexpr float PREWARM_STEP = 1.0f / 30.0f;
// Keeps divisions by the duration finite and lets the cycle loop in Advance make progress when the
// duration is zero.
constexpr float MIN_DURATION = 1e-4f;
// Without a floor, a zero interval would divide by zero and repeat a burst endlessly at one
// instant.
constexpr float MIN_REPEAT_INTERVAL = 1e-4f;
constexpr float TWO_PI = 6.2831853f;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void ParticleSystem::EmissionModule::SetBurst(int index, const Burst& burst) {
  if (index < 0) return;
  // Gaps are filled with default bursts: index 3 on a list of one makes four entries.
  if (index >= burstCount()) bursts.resize(static_cast<size_t>(index) + 1);
  bursts[static_cast<size_t>(index)] = burst;
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren(bool withChildren) {
  std::vector<ParticleSystem*> out{this};
  if (!withChildren) return out;
  for (auto& child : gameObject().children())
    for (ParticleSystem* s : child->GetComponentsInChildren<ParticleSystem>()) out.push_back(s);
  return out;
}

void ParticleSystem::Reseed() {
  _random.InitState(useAutoRandomSeed ? ParticleUpdater::NextAutoSeed() : randomSeed);
  _seeded = true;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* s : WithChildren(withChildren)) s->PlaySelf();
}

// A paused system resumes where it was and a playing one is left alone; only a stopped one
// restarts its clock and seed. Particles still alive from an earlier run are kept.
void ParticleSystem::PlaySelf() {
  if (_state == EState::Paused) {
    _state = EState::Playing;
    return;
  }
  if (_state == EState::Playing) return;
  _state = EState::Playing;
  _emitting = true;
  _time = 0;
  _rateCarry = 0;
  // Must come before the start delay is evaluated, as that may already draw from the generator.
  Reseed();
  _delay = std::max(0.0f, main.startDelay.EvaluateRandom(0, _random));
  if (main.prewarm && main.loop) {
    // The delay is set aside while prewarming, since Advance would otherwise spend the warm-up
    // time on it.
    float delay = _delay;
    _delay = 0;
    // Runs one full cycle in small steps, the last one shorter: a duration of 0.05 takes about
    // 0.033 and then 0.017. The division undoes the speed factor that Advance applies.
    for (float left = std::max(main.duration, MIN_DURATION); left > 0; left -= PREWARM_STEP)
      Advance(std::min(left, PREWARM_STEP) / std::max(main.simulationSpeed, 1e-6f));
    _delay = delay;
  }
}

void ParticleSystem::Stop(bool withChildren, EParticleSystemStopBehavior behavior) {
  for (ParticleSystem* s : WithChildren(withChildren)) {
    if (s->_state != EState::Stopped) {
      s->_state = EState::Stopped;
      s->_emitting = false;
    }
    // Applies to systems that had already stopped as well, so their leftover particles can still
    // be cleared.
    if (behavior == EParticleSystemStopBehavior::StopEmittingAndClear) s->_particles.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* s : WithChildren(withChildren))
    if (s->_state == EState::Playing) s->_state = EState::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* s : WithChildren(withChildren)) s->_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  // A paused system counts as alive even with no particles.
  auto alive = [](const ParticleSystem& s) { return !s._particles.empty() || s._state != EState::Stopped; };
  if (alive(*this)) return true;
  if (!withChildren) return false;
  for (auto& child : gameObject().children())
    for (ParticleSystem* s : child->GetComponentsInChildren<ParticleSystem>())
      if (alive(*s)) return true;
  return false;
}

// Works in any play state and ignores emission.enabled; only the particle limit in Spawn holds it
// back.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn(nullptr, _time, 0);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) Spawn(&params, _time, 0);
}

void ParticleSystem::Emit(int count, const Vector3& position) {
  EmitParams params;
  params.position = position;
  Emit(params, count);
}

Vector3 ParticleSystem::Gravity() const {
  float t = _time / std::max(main.duration, MIN_DURATION);
  Vector3 g(0, -GRAVITY * main.gravityModifier.Evaluate(t), 0);
  // Gravity points down in the world, so a local simulation needs it turned into the system's own
  // axes.
  if (main.simulationSpace == EParticleSystemSimulationSpace::Local && g.y != 0)
    g = transform().InverseTransformDirection(g);
  return g;
}

// Velocity changes before position, the same order as the loop in Advance; keep the two alike or
// particles born mid-step will move differently.
void ParticleSystem::Integrate(Particle& p, float dt) const {
  p.velocity += Gravity() * dt;
  p.position += p.velocity * dt;
  p.remainingLifetime -= dt;
}

// cycleTime selects the values of the start curves and preAge is how many seconds the particle has
// already lived. At the particle limit nothing is drawn or added.
void ParticleSystem::Spawn(const EmitParams* params, float cycleTime, float preAge) {
  if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
  // Covers an Emit that comes before Awake or Play.
  if (!_seeded) Reseed();
  float tn = std::clamp(cycleTime / std::max(main.duration, MIN_DURATION), 0.0f, 1.0f);

  Vector3 pos(0), dir(0, 0, 1);
  if (shape.enabled) {
    float thickness = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
    // Thickness 0 places particles on the rim and 1 anywhere inward from it: radius 2, thickness
    // 0.25 and a draw of 0.5 give 1.75.
    float distance = shape.radius * (1.0f - thickness * _random.value());
    switch (shape.shapeType) {
      case EParticleSystemShapeType::Sphere:
      case EParticleSystemShapeType::Hemisphere: {
        Vector3 u = _random.insideUnitSphere();
        float len = glm::length(u);
        // The random point supplies only a direction, and one too near the centre to normalise
        // falls back to +z.
        dir = len > 1e-6f ? u / len : Vector3(0, 0, 1);
        if (shape.shapeType == EParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
        pos = dir * distance;
        break;
      }
      case EParticleSystemShapeType::Circle: {
        float a = _random.value() * TWO_PI;
        dir = Vector3(std::cos(a), std::sin(a), 0);
        pos = dir * distance;
        break;
      }
      case EParticleSystemShapeType::Cone: {
        float a = _random.value() * TWO_PI;
        Vector3 radial(std::cos(a), std::sin(a), 0);
        pos = radial * distance;
        // Particles lean out in proportion to how far from the axis they start.
        float lean = shape.radius > 0 ? distance / shape.radius : _random.value();
        // An angle of 30 at half the radius tilts by 15 degrees. With a zero radius the lean is
        // random instead, so a cone from a single point still spreads.
        float tilt = shape.angle * lean * DEG2RAD;
        dir = radial * std::sin(tilt) + Vector3(0, 0, 1) * std::cos(tilt);
        break;
      }
      case EParticleSystemShapeType::Box: {
        pos = Vector3((_random.value() - 0.5f) * shape.scale.x, (_random.value() - 0.5f) * shape.scale.y,
                      (_random.value() - 0.5f) * shape.scale.z);
        dir = Vector3(0, 0, 1);
        break;
      }
    }
    pos += shape.position;
    // Changes only where the particle heads; its position keeps the shape's result.
    if (shape.randomDirection) {
      Vector3 u = _random.insideUnitSphere();
      float len = glm::length(u);
      if (len > 1e-6f) dir = u / len;
    }
  }

  Particle p;
  // A value given in params replaces the draw as well, so overriding one can shift the random
  // values that follow.
  p.startLifetime = params && params->startLifetime ? *params->startLifetime : main.startLifetime.EvaluateRandom(tn, _random);
  p.remainingLifetime = p.startLifetime;
  float speed = main.startSpeed.EvaluateRandom(tn, _random);
  p.startSize = params && params->startSize ? *params->startSize : main.startSize.EvaluateRandom(tn, _random);
  p.startColor = params && params->startColor ? *params->startColor : main.startColor.EvaluateRandom(tn, _random);
  p.rotation = params && params->rotation ? *params->rotation : main.startRotation.EvaluateRandom(tn, _random);
  // Fixed for the particle's life, so CurrentSize and CurrentColor stay at one blend between two
  // curves or gradients instead of flickering.
  p.randomValue = _random.value();

  bool world = main.simulationSpace == EParticleSystemSimulationSpace::World;
  if (params && params->position) {
    // A given position is already in simulation space and is not transformed. The shape offset
    // added to it goes through TransformVector, because TransformPoint would add the system's own
    // position too.
    p.position = *params->position;
    if (params->applyShapeToPosition) p.position += world ? transform().TransformVector(pos) : pos;
  } else {
    p.position = world ? transform().TransformPoint(pos) : pos;
  }
  p.velocity = (world ? transform().TransformDirection(dir) : dir) * speed;
  // Replaces direction and start speed together.
  if (params && params->velocity) p.velocity = *params->velocity;

  // Catches up in a single step; a particle with a lifetime of 0.1 and a preAge of 0.25 is already
  // over and is not added.
  if (preAge > 0) Integrate(p, preAge);
  if (p.remainingLifetime <= 0) return;
  _particles.push_back(p);
}

// from and to are cycle times, with to excluded; restAtFrom is the time between from and the end
// of the whole step. A birth at time at is thus restAtFrom - (at - from) old.
void ParticleSystem::EmitOverStep(float from, float to, float restAtFrom) {
  if (!emission.enabled || to <= from) return;
  float duration = std::max(main.duration, MIN_DURATION);
  float span = to - from;

  float rate = std::max(0.0f, emission.rateOverTime.EvaluateRandom(from / duration, _random));
  // The fraction carries over so that low rates still emit: rate 10 over steps of 0.04 gives 0.4,
  // 0.8, then 1.2, which spawns one and keeps 0.2.
  _rateCarry += rate * span;
  int n = static_cast<int>(std::floor(_rateCarry));
  _rateCarry -= static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    // Births sit in the middle of equal slices: two over 0 to 0.5 fall at 0.125 and 0.375, which
    // avoids clumps at step edges.
    float at = from + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    Spawn(nullptr, at, restAtFrom - (at - from));
  }

  for (const Burst& b : emission.bursts) {
    int cycles = b.cycleCount <= 0 ? INT_MAX : b.cycleCount;
    float interval = std::max(b.repeatInterval, MIN_REPEAT_INTERVAL);
    // Jumps to the repetition at or just before from: time 0, interval 0.5 and from 1.2 give k =
    // 2, whose time 1.0 is skipped below, leaving 1.5 as the next.
    int k = b.time >= from ? 0 : static_cast<int>(std::floor((from - b.time) / interval));
    for (; k < cycles; ++k) {
      float at = b.time + static_cast<float>(k) * interval;
      // A burst exactly at to is left for the step that starts there, so it can't fire twice.
      if (at >= to || at >= duration) break;
      if (at < from) continue;
      // Rolled anew for each repetition.
      if (b.probability < 1 && _random.value() > b.probability) continue;
      int count = 0;
      switch (b.count.mode) {
        case EParticleSystemCurveMode::Constant: count = RoundToInt(b.count.constantMax); break;
        case EParticleSystemCurveMode::TwoConstants: {
          // Rounding the ends before the draw makes it choose among whole counts; ends given in
          // reverse are swapped.
          int lo = RoundToInt(b.count.constantMin), hi = RoundToInt(b.count.constantMax);
          if (lo > hi) std::swap(lo, hi);
          count = _random.Range(lo, hi + 1);
          break;
        }
        default: count = RoundToInt(b.count.EvaluateRandom(at / duration, _random)); break;
      }
      for (int i = 0; i < count; ++i) Spawn(nullptr, at, restAtFrom - (at - from));
    }
  }
}

// Existing particles move before new ones are added, because Spawn has already aged the new ones
// to the end of the step.
void ParticleSystem::Advance(float deltaSeconds) {
  if (_state == EState::Paused) return;
  float dt = deltaSeconds * std::max(0.0f, main.simulationSpeed);
  if (dt <= 0) return;

  Vector3 g = Gravity();
  for (Particle& p : _particles) {
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.remainingLifetime -= dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });

  if (_state == EState::Playing && _emitting) {
    float rest = dt;
    if (_delay > 0) {
      // The delay may use up part of a step: 0.2 of delay in a step of 0.5 leaves 0.3 for
      // emission.
      float used = std::min(_delay, rest);
      _delay -= used;
      rest -= used;
    }
    float duration = std::max(main.duration, MIN_DURATION);
    while (rest > 0 && _emitting) {
      // Splits a step at the cycle's end: at time 0.8 of a duration of 1, a step of 0.5 emits over
      // 0.2, wraps to 0 and emits over 0.3. rest is passed before it is reduced, since ages are
      // counted from the span's start.
      float span = std::min(rest, duration - _time);
      EmitOverStep(_time, _time + span, rest);
      _time += span;
      rest -= span;
      if (_time >= duration) {
        if (main.loop) {
          _time = 0;
        } else {
          _time = duration;
          _emitting = false;
        }
      }
    }
  }
  // A system that doesn't loop ends by itself here, but only once its last particle is gone.
  if (_state == EState::Playing && !_emitting && _particles.empty()) _state = EState::Stopped;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  float f = sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(p.normalizedAge(), p.randomValue) : 1.0f;
  return p.startSize * f;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetime.enabled) return p.startColor;
  // The start colour is tinted rather than replaced, so white over the lifetime leaves it as it
  // was.
  return Multiply(p.startColor, colorOverLifetime.color.Evaluate(p.normalizedAge(), p.randomValue));
}

Vector3 ParticleSystem::ToWorld(const Vector3& simulationPoint) const {
  return main.simulationSpace == EParticleSystemSimulationSpace::World ? simulationPoint
                                                                       : transform().TransformPoint(simulationPoint);
}

void ParticleSystem::Awake() { Reseed(); }

void ParticleSystem::OnEnable() {
  ParticleUpdater::Install();
  ParticleUpdater::Register(this);
  // Happens on every enable and for this system alone, not its children; one that is still playing
  // carries on.
  if (main.playOnAwake) PlaySelf();
}

// Play state, clock and particles are kept for the next enable.
void ParticleSystem::OnDisable() { ParticleUpdater::Unregister(this); }

}  // namespace engine
