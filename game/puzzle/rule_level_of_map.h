#pragma once
// The imported grid as the rules see it: one cell kind per tile, keys and doors with their
// shape and colour. Tools and the solver read levels through the game's own import this way.
#include "game/puzzle/map_data.h"
#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere {

rules::RuleLevel RuleLevelOf(const MapData& map);

}  // namespace vardeno::brookmere
