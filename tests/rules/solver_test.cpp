// The solver on small text maps: shortest wins, gift and friend, counts, and levels that
// cannot be won. Every shortest path it gives is checked with the drawing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzle/rules/path_rules.h"
#include "game/puzzle/rules/solver.h"

namespace rules = vardeno::brookmere::rules;
using vardeno::brookmere::EGameStatut;

namespace {

struct SolveCase {
  const char* name;
  std::vector<std::string> map;
  bool solved;
  size_t shortest;
  bool tresor;
  bool friend_;
};

// Every winning path, counted by drawing each one with the drawing rules.
int64_t CountWinsByDrawing(rules::Path& path) {
  int64_t wins = 0;
  const rules::CellPos head = path.head();
  for (rules::CellPos step : {rules::CellPos{0, 1}, rules::CellPos{0, -1}, rules::CellPos{-1, 0}, rules::CellPos{1, 0}}) {
    const rules::CellPos target{head.x + step.x, head.y + step.y};
    // Pointing at the cell before the head would take the path back.
    if (path.cells().size() >= 2 && path.cells()[path.cells().size() - 2] == target) continue;
    if (path.Step(target) != rules::EDrawStep::Forward) continue;
    if (path.Judge().statut == EGameStatut::Win) ++wins;
    wins += CountWinsByDrawing(path);
    path.Step(head);
  }
  return wins;
}

class SolveTable : public testing::TestWithParam<SolveCase> {};

TEST_P(SolveTable, ShortestGiftFriendAndCount) {
  const SolveCase& c = GetParam();
  rules::RuleLevel level;
  std::string error;
  ASSERT_TRUE(rules::ParseTextLevel(c.map, &level, &error)) << error;
  rules::SolveOptions options;
  options.countCap = 100000;
  rules::Solution s = rules::Solve(level, options);
  ASSERT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.solved, c.solved);
  if (!c.solved) return;
  EXPECT_EQ(s.moves.size(), c.shortest) << s.moves;
  EXPECT_EQ(s.tresorPossible, c.tresor);
  EXPECT_EQ(s.friendPossible, c.friend_);
  rules::Path all(level);
  EXPECT_TRUE(s.countComplete);
  EXPECT_EQ(s.solutionCount, CountWinsByDrawing(all));
  for (const std::string& moves : {s.moves, s.tresorMoves, s.friendMoves}) {
    if (moves.empty()) continue;
    rules::Path path(level);
    ASSERT_TRUE(path.Moves(moves.c_str()));
    EXPECT_EQ(path.cells().size(), moves.size() + 1) << moves << ": every move must draw";
    EXPECT_EQ(path.Judge().statut, EGameStatut::Win) << moves;
  }
  rules::Path shortest(level);
  shortest.Moves(s.moves.c_str());
  bool tresorTaken = s.tresorMoves.empty(), friendMet = s.friendMoves.empty();
  if (!tresorTaken) {
    rules::Path p(level);
    p.Moves(s.tresorMoves.c_str());
    tresorTaken = p.saves().back().tresor;
  }
  if (!friendMet) {
    rules::Path p(level);
    p.Moves(s.friendMoves.c_str());
    friendMet = p.saves().back().friend_;
  }
  EXPECT_TRUE(tresorTaken);
  EXPECT_TRUE(friendMet);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SolveTable,
    testing::Values(
        // One step wins a level without doors.
        SolveCase{"NoDoors", {"S..", "..."}, true, 1, false, false},
        SolveCase{"KeyThenDoor", {"SaA."}, true, 2, false, false},
        SolveCase{"TwoPairsInARow", {"SaAbB"}, true, 4, false, false},
        SolveCase{"DoorBeforeKeyCannotBeWon", {"SA.a"}, false, 0, false, false},
        SolveCase{"WalledIn", {"S#.", "^~A", "..a"}, false, 0, false, false},
        // The friend must be met before the key; the gift is on a branch.
        SolveCase{"FriendFirst", {"SFa.A", "...T."}, true, 4, true, true},
        SolveCase{"FriendOnlyBehindTheKey", {"SaAT", "~F~~"}, true, 2, true, false},
        // The short way to the door passes the wrong key: around the pond instead.
        SolveCase{"AroundTheWrongKey", {"S.b.A", ".~~~.", "a...."}, true, 8, false, false},
        // Going back over the drawn path is not allowed: the dead-end key cannot be fetched.
        SolveCase{"DeadEndKey", {"~a~", "S.A"}, false, 0, false, false},
        SolveCase{"OpenField", {"S....", ".....", ".a...", "....A"}, true, 7, false, false}),
    [](const testing::TestParamInfo<SolveCase>& i) { return std::string(i.param.name); });

TEST(RulesSolver, RefusesLevelsTooBigToSearch) {
  rules::RuleLevel level(20, 20);
  for (auto& c : level.cells) c.kind = rules::ECell::Ground;
  level.start = {0, 0};
  level.Set({0, 0}, rules::Cell{rules::ECell::Start});
  rules::Solution s = rules::Solve(level);
  EXPECT_FALSE(s.solved);
  EXPECT_FALSE(s.error.empty());
}

}  // namespace

namespace {

TEST(RulesSolver, GivesUpWithinItsBudgetOnAnOpenIslandThatCannotBeWon) {
  // The key sits at the end of a one-cell pocket: taking it means coming back over the
  // pocket's mouth, which no path may do, but every path over the open field looks hopeful.
  std::vector<std::string> rows(10, std::string(12, '.'));
  rows[0] = "S..........A";
  rows[8] = "~~~~~~~~~~~.";
  rows[9] = "~~~~~~~~~~~a";
  rows[9][10] = '~';
  rules::RuleLevel level;
  std::string error;
  ASSERT_TRUE(rules::ParseTextLevel(rows, &level, &error)) << error;
  rules::SolveOptions options;
  options.searchBudget = 5000;
  rules::Solution s = rules::Solve(level, options);
  EXPECT_FALSE(s.solved);
  EXPECT_NE(s.error.find("gave up"), std::string::npos) << s.error;
}

TEST(RulesSolver, ContinuationsStopOnceTheirTotalBudgetIsSpent) {
  // The same island: once a question has used up the total, every later one gives up at
  // once, even one that would be found in a few steps.
  std::vector<std::string> rows(10, std::string(12, '.'));
  rows[0] = "S.........aA";
  rows[5][5] = 'b';
  rows[9][11] = 'B';
  rules::RuleLevel level;
  std::string error;
  ASSERT_TRUE(rules::ParseTextLevel(rows, &level, &error)) << error;
  const std::vector<rules::CellPos> start{level.start};
  std::string moves;
  rules::ContinuationSearch unlimited(level);
  ASSERT_EQ(unlimited.Shortest(start, &moves), rules::EContinuation::Found);
  rules::ContinuationSearch search(level, 0, 3);
  EXPECT_EQ(search.Shortest(start, &moves), rules::EContinuation::OverBudget);
  rules::Path wrong(level);
  ASSERT_TRUE(wrong.Moves("D"));
  EXPECT_EQ(search.Shortest(wrong.cells(), &moves), rules::EContinuation::OverBudget);
  rules::ContinuationSearch roomy(level, 0, 100000);
  EXPECT_EQ(roomy.Shortest(start, &moves), rules::EContinuation::Found);
  EXPECT_EQ(roomy.Shortest(wrong.cells(), &moves), rules::EContinuation::Found);
}

}  // namespace
