#pragma once
// A one-shot puff of little sprites that shrink as they fly out: the dust of a sinking door,
// the sparkle of a touched prop. Each look gives its own sizes, colours and bursts.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/particles/particle_system.h"

namespace engine {
class GameObject;
}

namespace vardeno::brookmere {

struct PuffLook {
  float duration = 1;
  engine::MinMaxCurve lifetime;
  engine::MinMaxCurve speed;
  engine::MinMaxCurve size;
  float gravity = 0;
  engine::Color colourFrom, colourTo;
  engine::EParticleSystemShapeType shape = engine::EParticleSystemShapeType::Sphere;
  float radius = 0;
  std::vector<engine::Burst> bursts;
  // False: the bursts only give the count of a puff its owner emits by hand.
  bool playsBursts = true;
  std::string art;  // the sprite of each particle, by art name
};

// Adds the puff's particle system and its renderer to holder.
engine::ParticleSystem* MakePuff(engine::GameObject& holder, const PuffLook& look);

}  // namespace vardeno::brookmere
