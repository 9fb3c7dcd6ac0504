// Hints on small maps, checked against every path the drawing rules allow: a hint shows the
// first cells of a shortest win, asks to take back exactly down to the longest beginning
// that can still win, and says to play a path that wins as drawn.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/puzzle/rules/hint.h"
#include "game/puzzle/rules/path_rules.h"

namespace rules = vardeno::brookmere::rules;
using vardeno::brookmere::EGameStatut;

namespace {

constexpr int NO_WIN = std::numeric_limits<int>::max();
constexpr rules::CellPos STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// The fewest cells still to draw for a win from the path as it is (0: it wins now), found
// by drawing every continuation; NO_WIN when none wins.
int FewestToWin(rules::Path& path) {
  if (path.cells().size() > 1 && path.Judge().statut == EGameStatut::Win) return 0;
  int best = NO_WIN;
  const rules::CellPos head = path.head();
  for (rules::CellPos s : STEPS) {
    const rules::CellPos target{head.x + s.x, head.y + s.y};
    if (path.cells().size() >= 2 && path.cells()[path.cells().size() - 2] == target) continue;
    if (path.Step(target) != rules::EDrawStep::Forward) continue;
    // A broken rule cannot be mended further on.
    if (!path.saves().back().error) {
      int rest = FewestToWin(path);
      if (rest != NO_WIN) best = std::min(best, rest + 1);
    }
    path.Step(head);
  }
  return best;
}

int FewestToWin(const rules::RuleLevel& level, const std::vector<rules::CellPos>& cells) {
  rules::Path path(level);
  for (size_t i = 1; i < cells.size(); ++i) path.Step(cells[i]);
  if (path.cells() != cells) return NO_WIN;
  for (const auto& s : path.saves())
    if (s.error) return NO_WIN;
  return FewestToWin(path);
}

// Calls `visit` with every path the drawing rules allow on the level.
void EveryPath(const rules::RuleLevel& level, const std::function<void(const std::vector<rules::CellPos>&)>& visit) {
  rules::Path path(level);
  std::function<void()> grow = [&] {
    visit(path.cells());
    const rules::CellPos head = path.head();
    for (rules::CellPos s : STEPS) {
      const rules::CellPos target{head.x + s.x, head.y + s.y};
      if (path.cells().size() >= 2 && path.cells()[path.cells().size() - 2] == target) continue;
      if (path.Step(target) != rules::EDrawStep::Forward) continue;
      grow();
      path.Step(head);
    }
  };
  grow();
}

rules::RuleLevel Level(const std::vector<std::string>& map) {
  rules::RuleLevel level;
  std::string error;
  EXPECT_TRUE(rules::ParseTextLevel(map, &level, &error)) << error;
  return level;
}

std::string Describe(const std::vector<rules::CellPos>& cells) {
  std::string out;
  for (auto c : cells) out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  return out;
}

class HintOnEveryPath : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HintOnEveryPath, AgreesWithDrawingEveryContinuation) {
  const rules::RuleLevel level = Level(GetParam());
  int paths = 0;
  EveryPath(level, [&](const std::vector<rules::CellPos>& cells) {
    SCOPED_TRACE(Describe(cells));
    ++paths;
    const rules::Hint hint = rules::HintFor(level, cells);
    const int fewest = FewestToWin(level, cells);
    if (fewest == 0) {
      EXPECT_EQ(hint.kind, rules::EHint::Play);
    } else if (fewest != NO_WIN) {
      ASSERT_EQ(hint.kind, rules::EHint::Follow);
      ASSERT_FALSE(hint.cells.empty());
      EXPECT_LE(hint.cells.size(), static_cast<size_t>(rules::HINT_CELLS));
      // The shown cells are the start of a shortest win: drawing them leaves exactly that
      // many fewer cells to draw.
      std::vector<rules::CellPos> after = cells;
      after.insert(after.end(), hint.cells.begin(), hint.cells.end());
      EXPECT_EQ(FewestToWin(level, after), fewest - static_cast<int>(hint.cells.size()));
    } else {
      ASSERT_EQ(hint.kind, rules::EHint::TakeBack);
      ASSERT_GT(hint.takeBack, 0);
      ASSERT_LT(hint.takeBack, static_cast<int32_t>(cells.size()));
      const std::vector<rules::CellPos> kept(cells.begin(), cells.end() - hint.takeBack);
      EXPECT_NE(FewestToWin(level, kept), NO_WIN) << "taking back must leave a path that can win";
      const std::vector<rules::CellPos> oneMore(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(kept.size()) + 1);
      EXPECT_EQ(FewestToWin(level, oneMore), NO_WIN) << "no more than needed is taken back";
    }
  });
  EXPECT_GT(paths, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HintOnEveryPath,
    testing::Values(std::vector<std::string>{"S..", "..."},
                    std::vector<std::string>{"S.b.A", ".~~~.", "a...."},
                    std::vector<std::string>{"SFa.A", "...T."},
                    std::vector<std::string>{"S.a.", ".#..", "..A.", "b..B"},
                    std::vector<std::string>{"..a.", "S.A.", "..^.", ".b.B"},
                    // Doors at the necks of pockets a path cannot come back out of.
                    std::vector<std::string>{"b.~a.", "S.B.A", "..~.."},
                    std::vector<std::string>{"S..b.", "..~..", "a.A.B"}));

TEST(RulesHint, CellsRefusedByTheDrawingRulesAreTakenBack) {
  const rules::RuleLevel level = Level({"S.aA"});
  struct Case {
    const char* name;
    std::vector<rules::CellPos> path;
    rules::EHint kind;
    int32_t takeBack;
  };
  const std::vector<Case> cases = {
      {"EmptyPathIsTheStart", {}, rules::EHint::Follow, 0},
      {"JumpOverACell", {{0, 0}, {2, 0}}, rules::EHint::TakeBack, 1},
      {"StepIntoWater", {{0, 0}, {1, 0}, {1, 1}}, rules::EHint::TakeBack, 1},
      {"CellTwice", {{0, 0}, {1, 0}, {0, 0}, {1, 0}}, rules::EHint::TakeBack, 2},
      {"WinsAsDrawn", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, rules::EHint::Play, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rules::Hint hint = rules::HintFor(level, c.path);
    EXPECT_EQ(hint.kind, c.kind);
    EXPECT_EQ(hint.takeBack, c.takeBack);
  }
  const rules::Hint first = rules::HintFor(level, {});
  EXPECT_EQ(first.cells, (std::vector<rules::CellPos>{{1, 0}, {2, 0}, {3, 0}}));
}

TEST(RulesHint, NothingToShowOnALevelThatCannotBeWon) {
  for (const auto& map : {std::vector<std::string>{"SA.a"}, std::vector<std::string>{"~a~", "S.A"}}) {
    const rules::RuleLevel level = Level(map);
    const rules::Hint hint = rules::HintFor(level, {level.start});
    EXPECT_EQ(hint.kind, rules::EHint::None);
    EXPECT_FALSE(hint.error.empty());
  }
}

}  // namespace
