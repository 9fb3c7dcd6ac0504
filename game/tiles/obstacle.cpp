/*
 * Builds a ground cell, then sets the world's obstacle piece on it with its colliders and the
 * obstacle floor colour.
 */
#include "game/tiles/obstacle.h"

#include <stdexcept>

#include "game/tiles/tile_host.h"

namespace vardeno::brookmere::tile {

void Obstacle::SetPath(GargabeList<engine::Vector3>&) { throw std::logic_error("Obstacle don't have a path"); }

void Obstacle::InitAssets() {
  Ground::InitAssets();
  data::WorldSettings* world = World();
  // Without world settings or a ground object, the cell stays as Ground made it.
  if (!world || !_ground) return;
  engine::GameObject* piece = world->GetObstacle(_index, &_ground->transform());
  _onFloor = piece;
  AddCollidersOf(piece);
  SetFloorObstacle();
}

void Obstacle::InitAsGround() {
  Ground::InitAssets();
  SetFloorObstacle();
}

}  // namespace vardeno::brookmere::tile
