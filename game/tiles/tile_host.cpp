/*
 * Defines the two host pointers, null until something sets them.
 */
#include "game/tiles/tile_host.h"

namespace vardeno::brookmere::tile {

ITileGrid* ITileGrid::current = nullptr;
ITilePuzzle* ITilePuzzle::current = nullptr;

}  // namespace vardeno::brookmere::tile
