#pragma once
// One world of the catalogue: its levels in play order (level ID = index), its look, where its
// island stands on the menu map and the island templates the menu builds it from.
//
// JSON (e.g. resource "Catalogue/World_01", or inline in the catalogue's "worlds"):
//   { "levels": [ { "level": "Levels/World_01/Level_01",
//                   "friend": "SecondaryCharacters/Ecureuil",
//                   "costume": { "panoplieName": "pirate", "part": "Head" } }, ... ],
//     "worldSettings": "Worlds/World_01_Settings",
//     "position": [0, 0, 0],
//     "worldPrefab": "Menu/World_01",
//     "levelPrefab": ["Menu/LevelIsland_1", "Menu/LevelIsland_2"] }
// "level" is an image resource path; "friend" (may be left out) and the prefabs are template
// paths (see game/tiles/template_ref.h); a "costume" left out or named "default" gives no gift.
// A world has at least one level.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "game/progress/resource_refs.h"
#include "game/progress/ui_island.h"
#include "game/tiles/costume_settings.h"
#include "game/tiles/template_ref.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere::data {

class WorldConfiguration : public engine::Asset {
  ENGINE_ASSET(WorldConfiguration)

  struct Level {
    // The level image.
    ImageRef level;
    // The friend met in this level (the template's name is the friend's name); no path and
    // no object: the level has no friend. (`friend` is a keyword here.)
    TemplateRef friend_;
    // The piece the level's gift gives.
    CostumeSettings::PanopliePart costume;

    bool hasFriend() const { return !friend_.path.empty() || friend_.Get() != nullptr; }
    // The template's object name, or the last part of its path when it is not built.
    std::string FriendName() const;
  };

  std::vector<Level> levels;
  AssetRef<WorldSettings> worldSettings;
  // Where the world's island stands on the menu map.
  engine::Vector3 position{0, 0, 0};
  // A template whose root carries a UI_Island.
  TemplateRef worldPrefab;
  // Templates whose roots carry a UI_IslandLevel; the menu picks one per level.
  std::vector<TemplateRef> levelPrefab;

  void Read(const nlohmann::json& data) override;

  int32_t levelCount() const { return static_cast<int32_t>(levels.size()); }
  // None out of range.
  const Level* level(int32_t levelID) const;
  UI_Island* WorldIsland() const;
  UI_IslandLevel* LevelIsland(size_t prefabIndex) const;
};

}  // namespace vardeno::brookmere::data
