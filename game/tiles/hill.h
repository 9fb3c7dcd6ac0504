#pragma once
// A raised block carrying an obstacle, standing on a flat ground cell.
#include "game/tiles/obstacle.h"

namespace vardeno::brookmere::tile {

class Hill : public Obstacle {
 public:
  explicit Hill(int index) : Obstacle(index) {}
  const char* KindName() const override { return "Hill"; }
  bool IsWalkable() override { return false; }
  // Fails with "Hill don't have a path".
  void SetPath(GargabeList<engine::Vector3>& path) override;
  void InitAssets() override;

  EOrientation adjacentHillMask = EOrientation::Center;
};

}  // namespace vardeno::brookmere::tile
