#pragma once
// One piece of shore: a run of touching land cells with the same water mask.
#include "engine/core/math.h"
#include "game/tiles/orientation.h"

namespace vardeno::brookmere {

struct WaterRim {
  EOrientation orientation = EOrientation::Center;
  engine::Vector2 position{0, 0};
  engine::Vector2 positions{0, 0};
  float size = 1;

  WaterRim() = default;
  WaterRim(EOrientation o, engine::Vector2 p) : orientation(o), position(p), positions(p), size(1) {}
  void UpdatePosition() { position = positions / size; }
};

}  // namespace vardeno::brookmere
