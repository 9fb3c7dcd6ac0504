#pragma once
// Finds winning paths of a level with the rules the game plays by: the shortest one, whether
// the gift and the friend can be had on the way, how many distinct winning paths there are
// (up to a cap), and a difficulty figure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere::rules {

struct SolveOptions {
  // Only the shortest winning path (what a hint needs): no gift, friend or count.
  bool shortestOnly = false;
  // Winning paths are counted up to this many.
  int64_t countCap = 1000;
  // Paths tried while counting, at most (the count is then a lower bound).
  int64_t countBudget = 20000;
  // Partial paths examined by each shortest-path search, at most: open islands where the
  // estimate is poor would otherwise take unbounded time and memory.
  int64_t searchBudget = 200000;
  // The same for the searches of a winning path through the gift or the friend (answers
  // for the level's summary, not for hints).
  int64_t extraSearchBudget = 20000;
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
  // Why the level could not be searched (too big, or the search gave up), empty otherwise.
  std::string error;
  // A search for the gift or the friend gave up: its "possible" is unknown, not false.
  bool extraSearchGaveUp = false;
};

Solution Solve(const RuleLevel& level, const SolveOptions& options = {});

enum class EContinuation : uint8_t { Found, None, OverBudget };

// Shortest winning continuations of paths drawn on one level, with the same rules as Solve;
// the level's graph is made once for every path asked about. Each question prunes with what
// its own path has used up: doors and keys walled off, and pockets of the land the path
// could never come back out of.
class ContinuationSearch {
 public:
  // `budget`: search nodes expanded per question at most; `total`: over all questions asked
  // of this search, after which every question is OverBudget (0: no limit).
  explicit ContinuationSearch(const RuleLevel& level, int64_t budget = 0, int64_t total = 0);
  ~ContinuationSearch();
  ContinuationSearch(const ContinuationSearch&) = delete;
  ContinuationSearch& operator=(const ContinuationSearch&) = delete;

  // Why the level cannot be searched (too big, no start), empty otherwise.
  const std::string& error() const { return _error; }
  // How many leading cells of `drawn` form a path the drawing rules allow and that breaks no
  // rule: it starts on the start cell, steps to orthogonal passable neighbours, never repeats
  // a cell, carries one key at a time, opens doors with their key and meets friends with free
  // hands. 0 when even the first cell is not the start.
  size_t DrawablePrefix(const std::vector<CellPos>& drawn) const;
  // The arrow letters after the head of the shortest path that wins and begins with `drawn`
  // (empty when `drawn` wins already). None when no such path exists or `drawn` is not
  // drawable; OverBudget when the search gave up first.
  EContinuation Shortest(const std::vector<CellPos>& drawn, std::string* moves) const;

 private:
  struct Tables;
  std::unique_ptr<Tables> _tables;
  int64_t _budget;
  int64_t _total;
  mutable int64_t _spent = 0;
  std::string _error;
};

}  // namespace vardeno::brookmere::rules
