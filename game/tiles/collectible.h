#pragma once
// Base of the tiles with something to pick up or open; ResetFloor puts back what a walk took.
#include "game/tiles/ground.h"

namespace vardeno::brookmere::tile {

class Collectible : public Ground {
 public:
  const char* KindName() const override { return "Collectible"; }
  bool IsCollectible() const override { return true; }
  virtual void ResetFloor() {}

 protected:
  // The hero's pick-up up to its sync point: "Idle" on the followers, "PickUp" on the hero, then
  // the wait for the animation's sync event. *end receives the time the pick-up animation ends,
  // noted before the wait; it stays negative when there is no hero.
  static engine::Routine PickUpToSync(double* end);
  // The rest of the pick-up animation, until end (nothing when it is already past).
  static engine::Routine PickUpRest(double end);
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
