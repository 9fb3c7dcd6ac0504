#pragma once
// The pieces a world is built from, as data: where its templates are registered, where its
// pictures are, and its obstacles. One asset per world under "Worlds/Pieces"; a new world
// is one of these, its settings asset and its drawings, with no new code.
//
// JSON (content/resources/Worlds/Pieces/World_NN.json):
//   {
//     "$type": "WorldPieces",
//     "root": "World_02/",            templates "World_02/Terrain/Center", ".../Road/Begin", ...
//     "art": "Art/World_02/",         pictures "Art/World_02/Keys/Key_Body", ...
//     "obstacles": [ { "name": "Rock", "scale": 0.9, "shadow": 0.85 }, ... ]
//   }
// The pictures a world needs: Water/Foam, Obstacles/<name>, Keys/Key_Body,
// Keys/Key_<Shape>_Plate, Keys/Door_Slab, Keys/Door_<Shape>_Hole, Gift/Gift, Gift/GiftOpen.
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace vardeno::brookmere::data {

class WorldPieces : public engine::Asset {
  ENGINE_ASSET(WorldPieces)

  static constexpr const char* FOLDER = "Worlds/Pieces";

  struct Obstacle {
    std::string name;
    // The picture's scale, and its shadow's.
    float scale = 0.9f;
    float shadow = 0.85f;
  };

  std::string root;
  std::string art;
  std::vector<Obstacle> obstacles;

  void Read(const nlohmann::json& data) override;
};

}  // namespace vardeno::brookmere::data
