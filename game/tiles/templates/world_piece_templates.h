#pragma once
// The pieces of a world, made from its WorldPieces data: terrain pieces for every water
// mask, the six path pieces, the shore pieces, the obstacles, the key and door of each
// shape, and the gift, registered as templates under the world's root ("World_01/...").
// Its settings asset names them.
#include "game/tiles/world_pieces.h"

namespace vardeno::brookmere::content {

void RegisterWorldPieceTemplates(const data::WorldPieces& pieces);
// Every world under WorldPieces::FOLDER.
void RegisterAllWorldPieceTemplates();

}  // namespace vardeno::brookmere::content
