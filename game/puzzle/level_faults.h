#pragma once
// Faults of a level image that the import lets through as empty cells or ignores: colours
// the table does not name (one step off is enough), grey or half-transparent pixels, legend
// entries that name no shape or that no pair uses, and a missing or doubled start.
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/tiles/level_import_settings.h"

namespace vardeno::brookmere {

struct LevelFault {
  int x = 0;
  int y = 0;
  std::string what;
};

std::vector<LevelFault> FindLevelFaults(const engine::Texture2D& image, const data::LevelImportSettings& settings);

}  // namespace vardeno::brookmere
