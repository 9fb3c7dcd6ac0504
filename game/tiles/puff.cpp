/*
 * Builds a particle system from a look and fixes what all puffs share: a single run, world space
 * and shrinking sprites. It does not play on awake, so the caller has to set it off.
 */
#include "game/tiles/puff.h"

#include "engine/anim/animation_curve.h"
#include "engine/core/game_object.h"
#include "engine/particles/particle_system_renderer.h"
#include "game/tiles/templates/art_sprites.h"

namespace vardeno::brookmere {

engine::ParticleSystem* MakePuff(engine::GameObject& holder, const PuffLook& look) {
  auto* ps = holder.AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.duration = look.duration;
  ps->main.startLifetime = look.lifetime;
  ps->main.startSpeed = look.speed;
  ps->main.startSize = look.size;
  ps->main.startRotation = engine::MinMaxCurve(0.0f, 90.0f);
  ps->main.gravityModifier = look.gravity;
  ps->main.simulationSpace = engine::EParticleSystemSimulationSpace::World;
  ps->main.startColor = engine::MinMaxGradient(look.colourFrom, look.colourTo);
  ps->shape.shapeType = look.shape;
  ps->shape.radius = look.radius;
  // A zero rate leaves the bursts as the only source of particles. Otherwise emission is off and
  // the bursts are merely stored.
  if (look.playsBursts)
    ps->emission.rateOverTime = 0;
  else
    ps->emission.enabled = false;
  ps->emission.SetBursts(look.bursts);
  ps->sizeOverLifetime.enabled = true;
  // The factor falls from 1 at birth to 0 at the end, so a particle of size 0.4 measures 0.2
  // halfway through its life.
  ps->sizeOverLifetime.size = engine::MinMaxCurve(1.0f, engine::AnimationCurve::Linear(0, 1, 1, 0));
  holder.AddComponent<engine::ParticleSystemRenderer>()->sprite = art::GetSprite(look.art);
  return ps;
}

}  // namespace vardeno::brookmere
