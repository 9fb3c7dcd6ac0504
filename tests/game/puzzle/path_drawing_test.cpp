// Drawing through the real input path: arrow keys, the mouse and injected keys.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/tiles/ground.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EGameState;
using engine::EKeyCode;
using engine::Vector2;
using engine::Vector2Int;
using V = std::vector<Vector2Int>;

// Start at (1, 1) of a 6 × 3 island with water around.
const std::vector<std::string> FIELD = {"~~~~~~~", "~.....~", "~S....~", "~.#...~", "~~~~~~~"};

// Plays whole levels through queued input and reads the path back as cells. In FIELD land covers x
// 1 to 5 and y 1 to 3, counted from the bottom row, with the start at (1, 2) and the obstacle at
// (2, 1). The tail is the start and stays put; the head is the cell drawn last.
class PathDrawing : public PuzzleTest {};

TEST_F(PathDrawing, MovingOntoANeighbourAndBackLeavesAnEmptyPath) {
  Start(FIELD);
  Vector2Int start = pm->pathTail();
  EXPECT_EQ(start, Vector2Int(1, 2));
  Moves("R");
  EXPECT_EQ(pm->pathHead(), Vector2Int(2, 2));
  // The first step adds two events to the sentinel, one for the start cell and one for the cell
  // entered. Stepping back takes both away again.
  EXPECT_EQ(pm->destinationEvents().Count(), 3);
  EXPECT_EQ(pm->destination().Count(), 3);
  Moves("L");
  EXPECT_EQ(pm->pathHead(), start);
  EXPECT_EQ(pm->destinationEvents().Count(), 1) << "only the sentinel";
  EXPECT_EQ(pm->destinationEvents()[0].eventID, -1);
  EXPECT_EQ(pm->destination().Count(), 1) << "the start piece's last point is left over";
  EXPECT_EQ(pm->gameState(), EGameState::Idle) << "each key move is a gesture of its own";
  Moves("R");
  EXPECT_EQ(pm->destination().Count(), 3) << "the next step joins onto the left-over point";
}

TEST_F(PathDrawing, BackTrackingTakesTheHeadBackOneCellAtATime) {
  Start(FIELD);
  Moves("RR");
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}, {3, 2}}));
  // Counted while the head is at (3, 2), to show that stepping back also removes walking points
  // and not just the cell.
  auto pointsAt2 = pm->destination().Count();
  Moves("L");
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}}));
  EXPECT_LT(pm->destination().Count(), pointsAt2);
  // The cell given up must be free to draw again, and (2, 2) must lose its outgoing side, or the
  // path would still point at a cell it no longer has.
  EXPECT_TRUE(pm->map()->GetGround(3, 2)->IsWalkable());
  EXPECT_FALSE(pm->map()->GetGround(3, 2)->isPathLinked());
  EXPECT_EQ(pm->map()->GetGround(2, 2)->to(), bm::EOrientation::Center);
}

TEST_F(PathDrawing, RefusedCellsLeaveThePathAsItIs) {
  struct Case {
    const char* label;
    std::string moves;
    V expected;
  } cases[] = {
      {"water", "L", {}},
      {"obstacle", "RD", {{1, 2}, {2, 2}}},
      {"loop onto the start", "URDL", {{1, 2}, {1, 3}, {2, 3}, {2, 2}}},
      {"crossing itself", "RRULD", {{1, 2}, {2, 2}, {3, 2}, {3, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Start(FIELD);
    Moves(c.moves);
    EXPECT_EQ(PathCells(), c.expected);
    // Every case starts a level of its own, so the objects and assets of the last one are dropped
    // first.
    engine::Engine::Instance().Reset();
    engine::Resources::UnloadAll();
  }
}

TEST_F(PathDrawing, APathMayRunAlongsideItself) {
  Start(FIELD);
  Moves("RRUL");
  // The last cell (2, 3) lies right above (2, 2), which is already on the path. Touching a drawn
  // cell from the side is allowed; only entering it is not.
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}, {3, 2}, {3, 3}, {2, 3}}));
}

TEST_F(PathDrawing, KeysAndDoorsAreEnteredFreelyWhileDrawing) {
  Start({"~~~~~~", "~SaBb~", "~~~~~~"}, {bm::EKey::Circle, bm::EKey::Star});
  Moves("RRR");
  ASSERT_EQ(PathCells().size(), 4u);
  // Events run one ahead of cells because of the sentinel: ev[2] belongs to the key at (2, 1),
  // ev[3] to the door and ev[4] to the second key. The walk carries Circle to a door of shape
  // Star, which sets the error.
  const auto& ev = pm->destinationEvents();
  EXPECT_TRUE(ev[2].save.haveKey);
  EXPECT_TRUE(ev[3].save.error) << "a door of another pair: the error shows only in the events";
  EXPECT_TRUE(ev[4].save.error) << "the error stays";
}

TEST_F(PathDrawing, HoldingAnArrowRepeatsALittleOverEveryTenthOfASecond) {
  Start({"~~~~~~~~~~~~", "~S.........~", "~~~~~~~~~~~~"});
  // No key-up is queued until the end, so the arrow counts as held through all the frames between.
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::RightArrow));
  Frames(1);
  EXPECT_EQ(pm->pathHead(), Vector2Int(2, 1)) << "one cell at once";
  Frames(4);  // about 0.083 s held
  EXPECT_EQ(pm->pathHead(), Vector2Int(2, 1));
  Frames(3);  // past 0.1 s
  EXPECT_EQ(pm->pathHead(), Vector2Int(3, 1));
  // 16 frames in all, about 0.27 s: time for the first step and two repeats, not for a third.
  Frames(8);
  EXPECT_EQ(pm->pathHead(), Vector2Int(4, 1));
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(EKeyCode::RightArrow));
  Frames(1);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
}

TEST_F(PathDrawing, TwoArrowsHeldTogetherEachKeepTheirOwnRepeatDelay) {
  // Wide open land with the start in the lower left corner, so no step up or right is refused and
  // the number of cells depends on the delays alone.
  Start({"~~~~~~~~~~~~", "~..........~", "~..........~", "~..........~", "~..........~", "~..........~",
         "~..........~", "~S.........~", "~~~~~~~~~~~~"});
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::UpArrow));
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::RightArrow));
  Frames(6);  // 0.083 s: each key has been taken once
  // The start and one cell for each arrow; the next pair of repeats makes it five.
  EXPECT_EQ(PathCells().size(), 3u);
  Frames(5);  // 0.167 s: and once more each, a little after 0.1 s
  EXPECT_EQ(PathCells().size(), 5u) << "not a cell every frame";
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(EKeyCode::UpArrow));
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(EKeyCode::RightArrow));
  Frames(1);
}

TEST_F(PathDrawing, ADifferentArrowIsAcceptedAtOnce) {
  Start(FIELD);
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::RightArrow));
  Frames(1);
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(EKeyCode::RightArrow));
  // Up comes down one frame after Right was taken, far less than 0.1 s. The delay belongs to a
  // held key and must not hold back a new one.
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::UpArrow));
  Frames(1);
  EXPECT_EQ(pm->pathHead(), Vector2Int(2, 3));
}

TEST_F(PathDrawing, TheMouseDrawsThroughTheCellsItPassesAndBackTracks) {
  Start(FIELD);
  // The last point returns to the cell before the head, which takes (3, 3) back just as an arrow
  // key would.
  DragCells({{1, 2}, {2, 2}, {3, 2}, {3, 3}, {3, 2}});
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}, {3, 2}}));
  EXPECT_EQ(pm->gameState(), EGameState::Idle) << "the release ends the gesture";
  DragCells({{3, 2}, {4, 2}});
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}, {3, 2}, {4, 2}})) << "a new gesture goes on from the head";
}

TEST_F(PathDrawing, AJumpOfTwoCellsDrawsNothing) {
  Start(FIELD);
  // The pointer is never seen over (2, 2). A straight jump is not filled in, so the path stays at
  // the start.
  DragCells({{1, 2}, {3, 2}});
  EXPECT_TRUE(PathCells().empty());
}

TEST_F(PathDrawing, ADiagonalMoveGoesThroughTheCornerNearerThePointer) {
  Start(FIELD);
  // From the start (1, 2) to (2, 3): the pointer passes close to (1, 3), the corner A.
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({1, 2})));
  engine::Input::QueueEvent(engine::InputEvent::MouseDown(0, ScreenPointOf({1, 2})));
  Frames(1);
  // This point already lies in cell (2, 3), about 0.6 from the corner (1, 3) and 0.9 or more from
  // the other corner (2, 2), so the path goes through (1, 3).
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({1.6f, 2.9f})));
  Frames(1);
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2, 3})));
  Frames(1);
  engine::Input::QueueEvent(engine::InputEvent::MouseUp(0, ScreenPointOf({2, 3})));
  Frames(1);
  EXPECT_EQ(PathCells(), (V{{1, 2}, {1, 3}, {2, 3}}));
}

TEST_F(PathDrawing, ADiagonalWhoseChosenCornerIsRefusedDrawsNothing) {
  Start(FIELD);
  Moves("R");  // head (2, 2); the obstacle is at (2, 1)
  // Pressed low in the head cell, then straight onto (3, 1) near its west edge: the pointer
  // stays nearer the corner A = (2, 1), the obstacle, so nothing is drawn although B = (3, 2)
  // is free, and the release frame (same place) decides the same way.
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2, 1.62f})));
  // The ground point is lowered by 0.1, so 1.62 becomes 1.52, still just above the border at 1.5
  // and inside the head's cell.
  engine::Input::QueueEvent(engine::InputEvent::MouseDown(0, ScreenPointOf({2, 1.62f})));
  Frames(1);
  // About 0.7 from the obstacle's centre and more than 1 from (3, 2). The choice is made by
  // distance first; a refused corner does not make it fall back on the other.
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2.7f, 1.0f})));
  Frames(1);
  engine::Input::QueueEvent(engine::InputEvent::MouseUp(0, ScreenPointOf({2.7f, 1.0f})));
  Frames(1);
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}}));
}

TEST_F(PathDrawing, TheCursorMovesOnlyOnceThePointerIsWellInsideTheNeighbour) {
  Start(FIELD);
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2, 2})));
  engine::Input::QueueEvent(engine::InputEvent::MouseDown(0, ScreenPointOf({2, 2})));
  Frames(1);
  // The input's ground point is lowered by 0.1 in z: aim 0.1 higher to land where we mean.
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2.6f, 2.1f})));
  Frames(1);
  EXPECT_EQ(pm->cursor->transform().position().x, 2.0f) << "0.1 past the border: still the old cell";
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(ScreenPointOf({2.7f, 2.1f})));
  Frames(1);
  EXPECT_EQ(pm->cursor->transform().position().x, 3.0f) << "0.2 past: it moves";
  engine::Input::QueueEvent(engine::InputEvent::MouseUp(0, ScreenPointOf({2.7f, 2.1f})));
  Frames(1);
}

TEST_F(PathDrawing, TheCursorShowsOkRightAfterLeavingAWalkableCellThenKo) {
  Start(FIELD);
  // Two separate materials, because the checks compare which object is shown and the colours play
  // no part.
  pm->cursorOK = std::make_shared<engine::Material>("Unlit/Color");
  pm->cursorKO = std::make_shared<engine::Material>("Unlit/Color");
  auto material = [&] { return pm->cursor->GetComponent<engine::MeshRenderer>()->sharedMaterial(); };
  // The first cell is where the pointer is now and the second where it was before. The same
  // obstacle shows OK or KO depending on that second cell alone.
  pm->UpdateCursorPosition({2, 1}, {2, 2});
  EXPECT_TRUE(pm->cursor->activeSelf());
  EXPECT_EQ(material(), pm->cursorOK) << "the obstacle right after a walkable cell";
  pm->UpdateCursorPosition({2, 1}, {2, 1});
  EXPECT_EQ(material(), pm->cursorKO) << "the pointer stayed on the obstacle";
  pm->UpdateCursorPosition({1, 3}, {1, 3});
  EXPECT_FALSE(pm->cursor->activeSelf()) << "a corner of the island shows the corner cursor";
  EXPECT_TRUE(pm->cursorAngle->activeSelf());
  EXPECT_FLOAT_EQ(pm->cursorAngle->transform().eulerAngles().y, 90.0f) << "north-west corner";
  // Water hides both cursors, including the corner one left on by the call before.
  pm->UpdateCursorPosition({0, 0}, {1, 1});
  EXPECT_FALSE(pm->cursor->activeSelf()) << "no cursor over water";
  EXPECT_FALSE(pm->cursorAngle->activeSelf());
}

TEST_F(PathDrawing, BackspaceInIdleEmptiesThePathAndSpaceNeedsAStep) {
  Start(FIELD);
  // Only the start is drawn, so there is nothing to walk and the state must not leave Idle.
  pm->SetKey(EKeyCode::Space);
  Frames(2);
  EXPECT_EQ(pm->gameState(), EGameState::Idle) << "play with only the start drawn does nothing";
  Moves("RR");
  pm->SetKey(EKeyCode::Backspace);
  Frames(2);
  EXPECT_TRUE(PathCells().empty());
  // The start is kept when the path is emptied, so drawing can go on from it.
  EXPECT_EQ(pm->pathHead(), pm->pathTail());
}

}  // namespace
