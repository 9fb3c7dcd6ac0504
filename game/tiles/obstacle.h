#pragma once
// A cell with an obstacle piece on it: never walkable, never on a path.
#include "game/tiles/ground.h"

namespace vardeno::brookmere::tile {

class Obstacle : public Ground {
 public:
  explicit Obstacle(int index) : _index(index) {}
  const char* KindName() const override { return "Obstacle"; }
  bool IsWalkable() override { return false; }
  // Fails with "Obstacle don't have a path".
  void SetPath(GargabeList<engine::Vector3>& path) override;
  void InitAssets() override;
  // The ground's InitAssets with the obstacle floor colour (for derived tiles).
  void InitAsGround();
  int index() const { return _index; }

 protected:
  int32_t _index;
};

}  // namespace vardeno::brookmere::tile
