#pragma once
// Finds winning paths of a level with the rules the game plays by: the shortest one, whether
// the gift and the friend can be had on the way, how many distinct winning paths there are
// (up to a cap), and a difficulty figure.
#include <cstdint>
#include <string>

#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere::rules {

struct SolveOptions {
  // Winning paths are counted up to this many.
  int64_t countCap = 1000;
  // Paths tried while counting, at most (the count is then a lower bound).
  int64_t countBudget = 200000;
};

struct Solution {
  bool solved = false;
  // The shortest winning path as arrow letters U D L R from the start.
  std::string moves;
  // A winning path exists that takes the gift / meets the friend (false when the level has none).
  bool tresorPossible = false;
  bool friendPossible = false;
  std::string tresorMoves;
  std::string friendMoves;
  // Distinct winning paths, counted up to the cap; `countComplete` false when the cap or the
  // budget stopped the count.
  int64_t solutionCount = 0;
  bool countComplete = false;
  // Features of the level behind the difficulty figure.
  int32_t pairs = 0;
  int32_t deadEnds = 0;
  int32_t branchings = 0;
  double difficulty = 0;
  // Why the level could not be searched (too big), empty otherwise.
  std::string error;
};

Solution Solve(const RuleLevel& level, const SolveOptions& options = {});

}  // namespace vardeno::brookmere::rules
