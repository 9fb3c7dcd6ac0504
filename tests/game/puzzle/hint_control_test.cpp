// The puzzle's hint button played through pointer input: what the hand shows comes from the
// solver, the cells to take back are shown when the path went wrong, following the hints alone
// wins, and the button pulses after a while without progress.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/hint_switch.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/hint_control.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/puzzle/rules/solver.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EGameState;
using bm::EGameStatut;
using engine::Vector2Int;
namespace rules = vardeno::brookmere::rules;

// The key is up the left side, its door at the top right; the way right along the bottom is a
// dead end, so the first steps of the only win go up.
const std::vector<std::string> LEVEL = {
    "~~~~~~~",
    "~a...A~",
    "~.~~~.~",
    "~S...~~",
    "~~~~~~~",
};
const std::vector<bm::EKey> LEGEND = {bm::EKey::Circle};

class HintButton : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    Start(LEVEL, LEGEND);
    pm->ui = bm::BuildUILink(pm);
    hint = bm::BuildHintControl(pm->ui.Get(), pm);
    Frames(2);
  }
  void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name << " is hidden";
    engine::ScriptedInput s;
    s.Tap(0, button->GetComponent<engine::RectTransform>()->ScreenRect().center());
    s.Play();
    Frames(3);
  }
  bool Visible(const engine::Ref<engine::RectTransform>& r) const { return r && r->gameObject().activeInHierarchy(); }
  int Shown(const std::vector<engine::Ref<engine::RectTransform>>& marks) const {
    int n = 0;
    for (const auto& m : marks) n += Visible(m) ? 1 : 0;
    return n;
  }
  // The cell the solver's shortest win goes to first from the start.
  Vector2Int SolversFirstCell() const {
    const rules::Solution s = rules::Solve(bm::RuleLevelOf(*pm->map()));
    EXPECT_TRUE(s.solved);
    Vector2Int c = pm->pathTail();
    switch (s.moves.empty() ? 'R' : s.moves[0]) {
      case 'U': ++c.y; break;
      case 'D': --c.y; break;
      case 'L': --c.x; break;
      default: ++c.x; break;
    }
    return c;
  }
  EGameStatut LastJudgement() const { return judged.empty() ? EGameStatut::Continue : judged.back().second; }

  bm::HintControl* hint = nullptr;
};

TEST_F(HintButton, ATapShowsTheHandTracingTheSolversNextCells) {
  ASSERT_NE(hint, nullptr);
  Tap(hint->button);
  ASSERT_TRUE(hint->hintShown());
  ASSERT_EQ(hint->hint().kind, rules::EHint::Follow);
  const auto& traced = hint->tracedCells();
  ASSERT_EQ(traced.size(), 1u + rules::HINT_CELLS) << "the head, then three cells";
  EXPECT_EQ(traced[0], pm->pathTail());
  EXPECT_EQ(traced[1], SolversFirstCell());
  EXPECT_EQ(traced[1], Vector2Int(1, 2)) << "up, not along the dead end";
  EXPECT_TRUE(PathCells().empty()) << "a tap on the button draws nothing";

  // The hand travels over the island from the head towards the cells, which are ringed.
  Frames(20);
  EXPECT_TRUE(Visible(hint->hand));
  EXPECT_EQ(Shown(hint->stepMarks), rules::HINT_CELLS);
  EXPECT_EQ(Shown(hint->eraseMarks), 0);
  const float scale = pm->ui->GetComponent<engine::Canvas>()->scaleFactor();
  const engine::Vector2 hand = hint->hand->anchoredPosition * scale;
  const engine::Vector2 from = ScreenPointOf(engine::Vector2(traced[0])), to = ScreenPointOf(engine::Vector2(traced[1]));
  EXPECT_LT(glm::length(hand - from) + glm::length(to - hand), glm::length(to - from) + 1.0f)
      << "the fingertip lies between the head and the first cell";

  // Drawing the first cell answers the hint.
  Moves("U");
  EXPECT_FALSE(hint->hintShown());
  EXPECT_FALSE(Visible(hint->hand));
  EXPECT_EQ(Shown(hint->stepMarks), 0);
}

TEST_F(HintButton, AfterAWrongWayTheHandGoesBackOverTheCellsToTakeBack) {
  Moves("RRR");
  ASSERT_EQ(PathCells().size(), 4u);
  Tap(hint->button);
  ASSERT_EQ(hint->hint().kind, rules::EHint::TakeBack);
  EXPECT_EQ(hint->hint().takeBack, 3);
  EXPECT_EQ(hint->tracedCells(), (std::vector<Vector2Int>{{4, 1}, {3, 1}, {2, 1}, {1, 1}}));
  Frames(5);
  EXPECT_EQ(Shown(hint->eraseMarks), 3);
  EXPECT_EQ(Shown(hint->stepMarks), 0);

  // The hint fades by itself after the hand went over the cells a few times.
  const float seconds = (3 * bm::HintControl::SECONDS_PER_CELL + 0.5f) * bm::HintControl::TRACES;
  Frames(static_cast<int>(seconds * 60) + 10);
  EXPECT_FALSE(hint->hintShown());
  EXPECT_EQ(Shown(hint->eraseMarks), 0);
}

TEST_F(HintButton, FollowingTheHintsAloneWinsTheLevel) {
  for (int guard = 0; guard < 20 && hint->hint().kind != rules::EHint::Play; ++guard) {
    Tap(hint->button);
    ASSERT_TRUE(hint->hintShown());
    if (hint->hint().kind == rules::EHint::Play) break;
    ASSERT_EQ(hint->hint().kind, rules::EHint::Follow);
    // The child draws with a finger from the head over the cells the hand showed.
    const std::vector<Vector2Int> cells = hint->tracedCells();
    DragCells(cells);
    ASSERT_EQ(PathCells().back(), cells.back());
  }
  ASSERT_EQ(hint->hint().kind, rules::EHint::Play);
  Frames(10);
  EXPECT_TRUE(Visible(hint->hand)) << "the hand points at the play button";
  Tap(pm->ui->Bt_Play);
  EXPECT_FALSE(hint->button->gameObject().activeInHierarchy()) << "no hint button during the walk";
  PlayToEnd();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
}

TEST_F(HintButton, PulsesAfterTwentySecondsWithoutANewCell) {
  const engine::Vector2 rest = hint->face->sizeDelta;
  Moves("U");
  Frames(60 * 19);
  EXPECT_FALSE(hint->pulsing());
  float largest = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    largest = std::max(largest, hint->face->sizeDelta.x);
  }
  EXPECT_TRUE(hint->pulsing());
  EXPECT_GT(largest, rest.x * 1.05f);
  EXPECT_LT(largest, rest.x * 1.1f) << "gently";
  EXPECT_EQ(hint->button->GetComponent<engine::RectTransform>()->sizeDelta, rest) << "the button's place stays";

  Moves("D");
  EXPECT_TRUE(hint->pulsing()) << "taking a cell back is no progress";
  Moves("U");
  EXPECT_FALSE(hint->pulsing()) << "a new cell is";
  EXPECT_EQ(hint->face->sizeDelta, rest);
}

TEST_F(HintButton, GrownUpsCanSwitchHintsOff) {
  EXPECT_TRUE(bm::data::HintSwitch::Enabled()) << "on when never chosen";
  bm::data::HintSwitch::SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(hint->button->gameObject().activeInHierarchy());
  engine::Preferences::Reload();
  EXPECT_FALSE(bm::data::HintSwitch::Enabled()) << "kept in the stored preferences";
  bm::data::HintSwitch::SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(hint->button->gameObject().activeInHierarchy());
}

}  // namespace
