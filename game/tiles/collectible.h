#pragma once
// Base of the tiles with something to pick up or open; ResetFloor puts back what a walk took.
#include "game/tiles/ground.h"

namespace vardeno::brookmere::tile {

class Collectible : public Ground {
 public:
  const char* KindName() const override { return "Collectible"; }
  bool IsCollectible() const override { return true; }
  virtual void ResetFloor() {}
};

// Carries the shape and colour that keys and doors compare.
class KeyColor : public Collectible {
 public:
  KeyColor(EKey key, const engine::Color& c) : eKey(key), color(c) {}
  const char* KindName() const override { return "KeyColor"; }
  EKey eKey;
  engine::Color color;
};

}  // namespace vardeno::brookmere::tile
