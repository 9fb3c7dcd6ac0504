// Hints on every shipped level, imported by the game's own code: from many random drawn
// paths (seeded), the hint's step keeps the path winnable or takes it back to where it is,
// and following hints alone from there wins; from the start, hints alone win by a shortest path.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/core.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/puzzle/rules/hint.h"
#include "game/puzzle/rules/path_rules.h"
#include "game/puzzle/rules/solver.h"
#include "game/tiles/level_import_settings.h"
#include "tests/support/engine_test.h"

namespace {

namespace bm = vardeno::brookmere;
namespace rules = bm::rules;
namespace fs = std::filesystem;

constexpr int PREFIXES_PER_LEVEL = 32;

class ShippedHints : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
    ASSERT_TRUE(settings);
    levels = bm::ImportRuleLevels(fs::path(BM_CONTENT_DIR) / "resources" / "Levels", *settings);
    ASSERT_GE(levels.size(), 7u);
  }
  std::vector<bm::NamedRuleLevel> levels;
};

// Draws the hint's cells, or takes back what it says; false when the hint shows nothing
// that can be done (no hint, or a cell the drawing rules refuse).
bool Apply(const rules::Hint& hint, rules::Path& path) {
  switch (hint.kind) {
    case rules::EHint::Follow:
      for (rules::CellPos c : hint.cells)
        if (path.Step(c) != rules::EDrawStep::Forward) return false;
      return !hint.cells.empty();
    case rules::EHint::TakeBack:
      for (int32_t i = 0; i < hint.takeBack; ++i) {
        if (path.cells().size() < 2) return false;
        path.Step(path.cells()[path.cells().size() - 2]);
      }
      return hint.takeBack > 0;
    default: return false;
  }
}

// Follows hints until one says to play; every one must show cells to draw. Returns whether
// the path then wins as the walk judges it.
testing::AssertionResult FollowToWin(rules::Path& path, const rules::RuleLevel& level) {
  for (int guard = 0; guard < 200; ++guard) {
    const rules::Hint hint = rules::HintFor(level, path.cells());
    if (hint.kind == rules::EHint::Play) {
      if (path.Judge().statut == bm::EGameStatut::Win) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "told to play a path that does not win";
    }
    if (hint.kind != rules::EHint::Follow)
      return testing::AssertionFailure() << "a hint after a hint's step was not a step forward (kind "
                                         << static_cast<int>(hint.kind) << ")";
    if (!Apply(hint, path)) return testing::AssertionFailure() << "a hint's cell cannot be drawn";
  }
  return testing::AssertionFailure() << "hints never led to a win";
}

TEST_F(ShippedHints, HintsAloneWinEveryLevelByAShortestPath) {
  for (const bm::NamedRuleLevel& l : levels) {
    SCOPED_TRACE(l.name);
    rules::Path path(l.level);
    EXPECT_TRUE(FollowToWin(path, l.level));
    const rules::Solution s = rules::Solve(l.level);
    EXPECT_EQ(path.cells().size(), s.moves.size() + 1);
  }
}

TEST_F(ShippedHints, AHintStepFromAnyDrawnPathLeadsToAWin) {
  std::mt19937 random(17);
  int takenBack = 0;
  for (const bm::NamedRuleLevel& l : levels) {
    SCOPED_TRACE(l.name);
    for (int n = 0; n < PREFIXES_PER_LEVEL; ++n) {
      // A random walk the drawing rules allow, of random length, stopping where it is stuck.
      rules::Path path(l.level);
      const int length = std::uniform_int_distribution<int>(0, 30)(random);
      for (int i = 0, tries = 0; i < length && tries < 200; ++tries) {
        static constexpr rules::CellPos STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        const rules::CellPos s = STEPS[std::uniform_int_distribution<int>(0, 3)(random)];
        const rules::CellPos target{path.head().x + s.x, path.head().y + s.y};
        if (path.cells().size() >= 2 && path.cells()[path.cells().size() - 2] == target) continue;
        if (path.Step(target) == rules::EDrawStep::Forward) ++i;
      }
      const std::vector<rules::CellPos> drawn = path.cells();
      const rules::Hint hint = rules::HintFor(l.level, drawn);
      SCOPED_TRACE("drawn " + std::to_string(drawn.size()) + " cells, hint kind " + std::to_string(static_cast<int>(hint.kind)));
      if (hint.kind == rules::EHint::Play) {
        EXPECT_EQ(path.Judge().statut, bm::EGameStatut::Win);
        continue;
      }
      ASSERT_TRUE(Apply(hint, path));
      if (hint.kind == rules::EHint::TakeBack) {
        ++takenBack;
        // What is kept is the drawn path's own beginning.
        ASSERT_EQ(path.cells(), std::vector<rules::CellPos>(drawn.begin(), drawn.end() - hint.takeBack));
      }
      ASSERT_TRUE(FollowToWin(path, l.level));
    }
  }
  EXPECT_GT(takenBack, 0) << "some random paths must have needed taking back";
}

}  // namespace
