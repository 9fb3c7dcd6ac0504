#pragma once
// The imported grid as the rules see it: one cell kind per tile, keys and doors with their
// shape and colour. Tools and the solver read levels through the game's own import this way.
#include <filesystem>
#include <string>
#include <vector>

#include "game/puzzle/map_data.h"
#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere {

rules::RuleLevel RuleLevelOf(const MapData& map);

struct NamedRuleLevel {
  std::string name;  // "World_01/Level_01": folder and image name
  rules::RuleLevel level;
};

// Every level image (.png) under `folder`, imported with the game's own import and sorted
// by name; images that fail to read or import are left out.
std::vector<NamedRuleLevel> ImportRuleLevels(const std::filesystem::path& folder, const data::LevelImportSettings& settings);

}  // namespace vardeno::brookmere
