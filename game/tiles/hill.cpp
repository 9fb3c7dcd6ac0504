/*
 * Sets up a hill as a raised obstacle whose block also serves as the object on the floor.
 */
#include "game/tiles/hill.h"

#include <stdexcept>

namespace vardeno::brookmere::tile {

void Hill::SetPath(GargabeList<engine::Vector3>&) { throw std::logic_error("Hill don't have a path"); }

void Hill::InitAssets() {
  EOrientation water = adjacentMask;
  // The base picks its terrain by adjacentMask, so the hill's mask stands in until the block is
  // built.
  adjacentMask = adjacentHillMask;
  Obstacle::InitAssets();
  engine::GameObject* block = _ground.Get();
  if (block) {
    data::WorldSettings* world = World();
    const float height = world ? world->hillHeight : data::WorldSettings::DEFAULT_HILL_HEIGHT;
    block->transform().SetLocalPosition(block->transform().localPosition() + engine::Vector3(0, height, 0));
    size_t bracket = block->name.rfind(']');
    // Skips the bracket and two spaces: "[2:3]  Rock" becomes "[2:3]  Hill Rock".
    if (bracket != std::string::npos) block->name.insert(std::min(block->name.size(), bracket + 3), "Hill ");
  }
  // Put back before InitAsGround runs.
  adjacentMask = water;
  _onFloor = block;
  InitAsGround();
}

}  // namespace vardeno::brookmere::tile
