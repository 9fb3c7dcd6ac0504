#pragma once
// Hints for a child who is stuck: what to draw next, worked out by the solver from the path
// drawn so far, never read from a stored answer. A hint never shows a wrong step: the cells
// it shows keep the path winnable, and when the path can no longer win it says how many
// cells to take back, down to the longest beginning of the path that still can.
#include <cstdint>
#include <string>
#include <vector>

#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere::rules {

// How many cells of the way ahead a hint shows at most.
inline constexpr int32_t HINT_CELLS = 3;

enum class EHint : uint8_t {
  Follow,    // draw `cells` next, in order, from the head
  TakeBack,  // take `takeBack` cells back from the head first
  Play,      // the path wins as drawn: start the walk
  None,      // the level cannot be won (or searched) from its start: nothing to show
};

struct Hint {
  EHint kind = EHint::None;
  // Follow: the next cells of a shortest winning continuation (up to HINT_CELLS).
  std::vector<CellPos> cells;
  // TakeBack: cells to remove from the head of the drawn path.
  int32_t takeBack = 0;
  // None: why (the level cannot be searched, or cannot be won).
  std::string error;
};

// The hint for `path`, the drawn cells from the start cell to the head (as Path::cells()
// gives them). Cells after the first one the drawing rules would refuse count as cells to
// take back. The puzzle's hint control calls this with RuleLevelOf(map) and the path's cells.
// Its searches are bounded (see hint.cpp): a few milliseconds on the shipped levels, about
// 15 at worst, on a long wrong path on World_03/Level_12.
Hint HintFor(const RuleLevel& level, const std::vector<CellPos>& path);

}  // namespace vardeno::brookmere::rules
