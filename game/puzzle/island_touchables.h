#pragma once
// Makes the island's standing props (flowers, bushes, stones) touchable: a finger on one makes
// it wobble and squash, throws a small puff where it was touched and plays the touch sound.
// Placed on the puzzle's root by the scene builder; the props exist once the puzzle has woken.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"

namespace vardeno::brookmere {

class IslandTouchables : public engine::Component {
  ENGINE_COMPONENT(IslandTouchables)
 public:
  // Degrees of the first tilt, and the wobble's length in seconds.
  float tilt = 14.0f;
  float wobbleTime = 0.9f;
  // The squash's extreme, as a factor of the prop's own scale (x, y).
  engine::Vector2 squash{1.18f, 0.82f};

  // Runs once, before the first frame: dresses every standing prop of the grid.
  void Start() override;
  // The props made touchable so far.
  const std::vector<engine::Ref<engine::GameObject>>& props() const { return _props; }

  // Dresses one prop object (its sprite gives the collider's box).
  void MakeTouchable(engine::GameObject& prop);
  // The same for an upright pivot whose picture is a child drawn at a slant (the menu's
  // islands lean their props back towards the camera): the box encloses the slanted picture,
  // and the wobble turns the pivot, so the picture keeps its slant.
  void MakeTouchable(engine::GameObject& pivot, engine::GameObject& picture);

 private:
  void AddWobble(engine::GameObject& prop);
  engine::ParticleSystem* PuffTemplate();
  engine::Ref<engine::ParticleSystem> _puff;
  std::vector<engine::Ref<engine::GameObject>> _props;
};

}  // namespace vardeno::brookmere
