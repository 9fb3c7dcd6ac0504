#pragma once
// The hero's start cell: always linked, so it shows the path-beginning piece from the first
// frame; walkable only while no path leaves it.
#include "game/tiles/ground.h"

namespace vardeno::brookmere::tile {

class Start : public Ground {
 public:
  const char* KindName() const override { return "Start"; }
  void InitAssets() override;
  void ResetAssets() override;
  void UpdatePathTo(EOrientation to) override;
  void UpdatePathFrom(EOrientation from) override;
};

}  // namespace vardeno::brookmere::tile
