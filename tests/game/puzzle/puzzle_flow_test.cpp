// The parts of the puzzle's flow that drawing and walking lean on: state notifications,
// touches, presses over the interface, the camera framing.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EGameState;
using engine::EKeyCode;
using engine::Input;
using engine::InputEvent;
using engine::Vector2Int;
using V = std::vector<Vector2Int>;

// Seven by five cells with the start at (1, 2). The start is on the middle row, so its y is 2
// whether rows are counted from the top or the bottom.
const std::vector<std::string> FIELD = {"~~~~~~~", "~.....~", "~S....~", "~.....~", "~~~~~~~"};

class PuzzleFlow : public PuzzleTest {};

TEST_F(PuzzleFlow, EveryStateChangeIsAnnouncedBeforeItIsStoredButEndingIsNot) {
  Start(FIELD);
  std::vector<std::pair<EGameState, EGameState>> seen;  // announced value, state at that moment
  // The listener reads the stored state while it is being told the new one. Each pair therefore
  // holds the new value first and the old one second, which only works if the notice comes before
  // the store.
  pm->switchGameState.Add([&](EGameState s) { seen.emplace_back(s, pm->gameState()); });
  Moves("R");
  PressKey(EKeyCode::Space);
  PlayToEnd();
  // Asserted rather than expected, because the next lines index the first three entries.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(EGameState::Drawing, EGameState::Idle));
  EXPECT_EQ(seen[1], std::make_pair(EGameState::Idle, EGameState::Drawing));
  EXPECT_EQ(seen[2], std::make_pair(EGameState::Play, EGameState::Idle));
  // The last notice is still Play although the stored state has moved on to Ending, so a listener
  // cannot learn of a win through switchGameState.
  EXPECT_EQ(seen.back().first, EGameState::Play) << "the win's Ending is stored without a word";
  EXPECT_EQ(pm->gameState(), EGameState::Ending);
}

TEST_F(PuzzleFlow, AFingerDrawsLikeTheMouseOnATouchDevice) {
  // Both flags are set before Start, so the puzzle comes up on a device that has touch and no
  // mouse.
  Input::SetTouchSupported(true);
  Input::SetMousePresent(false);
  Start(FIELD);
  EXPECT_FALSE(Input::simulateMouseWithTouches()) << "the puzzle turns touches-as-mouse off";
  Input::QueueEvent(InputEvent::FingerDown(0, ScreenPointOf({1, 2})));
  Frames(1);
  // touchID holds the id of the finger that draws, here 0, and goes back to -1 once that finger is
  // lifted.
  EXPECT_EQ(pm->touchID, 0);
  for (Vector2Int c : {Vector2Int(2, 2), Vector2Int(3, 2), Vector2Int(3, 3)}) {
    // One frame for each cell, so that the controller sees the finger on every cell in turn
    // instead of only at the last place.
    Input::QueueEvent(InputEvent::FingerMove(0, ScreenPointOf(engine::Vector2(c))));
    Frames(1);
  }
  EXPECT_EQ(pm->gameState(), EGameState::Drawing) << "the gesture lasts while the finger is down";
  Input::QueueEvent(InputEvent::FingerUp(0, ScreenPointOf({3, 3})));
  Frames(2);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_EQ(pm->touchID, -1);
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}, {3, 2}, {3, 3}}));
}

TEST_F(PuzzleFlow, APressOverTheInterfaceDoesNotStartAGesture) {
  Start(FIELD);
  // Answers yes for every pointer at every place, so the whole drag counts as being over the
  // interface.
  Input::SetPointerOverUIQuery([](int, engine::Vector2) { return true; });
  DragCells({{1, 2}, {2, 2}, {3, 2}});
  EXPECT_TRUE(PathCells().empty());
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  Input::SetPointerOverUIQuery(nullptr);
  Moves("R");
  // One step gives two cells, because the start cell is part of the drawn path.
  EXPECT_EQ(PathCells().size(), 2u) << "arrow keys are not pointers";
}

TEST_F(PuzzleFlow, APressOnTheHerosFigureStartsThePathFromHisCell) {
  Start(FIELD);
  // His head is drawn over the row behind his cell.
  engine::Vector3 head = pm->zunka->transform().position() + engine::Vector3(0, 0.6f, 0);
  // Going through the camera gives the pixel where the head appears. Only x and y make up the
  // press; the depth is dropped.
  engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(head);
  engine::Vector2 press(s.x, s.y);
  // Checks the premise of the test: taken as a point on the ground, this pixel rounds to a cell
  // other than the hero's. If the camera or the figure changed so that both agreed, the rest would
  // prove nothing.
  ASSERT_NE(Vector2Int(engine::RoundToInt(pm->InputWorldPosition(press, false).x),
                       engine::RoundToInt(pm->InputWorldPosition(press, false).y)),
            pm->pathTail())
      << "the figure covers another cell";
  Input::QueueEvent(InputEvent::MouseMove(press));
  Input::QueueEvent(InputEvent::MouseDown(0, press));
  Frames(1);
  // A press on the hero's cell draws nothing by itself. His cell joins the path together with the
  // first step, which is why the list is empty here and holds two cells at the end.
  EXPECT_TRUE(PathCells().empty()) << "the press is on his own cell, not a step north";
  Input::QueueEvent(InputEvent::MouseMove(ScreenPointOf({2, 2})));
  Frames(1);
  Input::QueueEvent(InputEvent::MouseUp(0, ScreenPointOf({2, 2})));
  Frames(2);
  EXPECT_EQ(PathCells(), (V{{1, 2}, {2, 2}})) << "not through the row behind him";
}

TEST_F(PuzzleFlow, TheWorldsIslandsAreLaidAroundTheLevelWithTheirFloorsPainted) {
  engine::Resources::RegisterTemplate("Test/Islet", [] {
    engine::GameObject* g = engine::GameObject::Create("Islet");
    g->AddComponent<engine::BoxCollider>()->size = {2, 2, 1};
    engine::GameObject* floor = engine::GameObject::Create("Floor", &g->transform());
    // The tag marks the part to be painted. The root has no renderer of its own, so the search in
    // children below ends at this one.
    floor->tag = "FloorToPaint";
    floor->AddComponent<engine::MeshRenderer>();
    return g;
  });
  tweakWorld = [](bm::data::WorldSettings& w) { w.prefabIslands.emplace_back("Test/Islet"); };
  Start(FIELD);
  int placed = 0;
  for (int k = 0; k < 5; ++k)
    if (engine::GameObject* islet = engine::GameObject::Find("Islet " + std::to_string(k))) {
      ++placed;
      EXPECT_FLOAT_EQ(islet->transform().position().y, -1);
      auto* floor = islet->GetComponentInChildren<engine::MeshRenderer>();
      ASSERT_TRUE(floor && floor->sharedMaterial());
      EXPECT_EQ(floor->sharedMaterial()->color(), world->floorColorCheckerboard_1);
    }
  // The slots are shuffled by the clock, so how many stay is not fixed.
  EXPECT_LE(placed, 5);
  // A copy that kept the template's plain name would be found here.
  EXPECT_EQ(engine::GameObject::Find("Islet"), nullptr) << "only numbered copies";
}

TEST_F(PuzzleFlow, TheCameraBacksOffUntilTheWholeIslandIsInView) {
  Start({"~~~~~~~~~~~~~~~~", "~..............~", "~..............~", "~S.............~", "~..............~",
         "~..............~", "~~~~~~~~~~~~~~~~"});
  engine::Camera* cam = engine::Camera::main();
  auto l = pm->map()->limits();
  // The points lie outside the island: one cell past each side, two past yMax and three past yMin.
  // The check thus covers a margin of water and not just the ground. A viewport value between 0
  // and 1 is on the screen.
  for (engine::Vector3 p : {pm->map()->CoordonateToWorldPositionUnsafe(l.xMin - 1, 3),
                            pm->map()->CoordonateToWorldPositionUnsafe(l.xMax + 1, 3),
                            pm->map()->CoordonateToWorldPositionUnsafe(8, l.yMax + 2),
                            pm->map()->CoordonateToWorldPositionUnsafe(8, l.yMin - 3)}) {
    engine::Vector3 v = cam->WorldToViewportPoint(p);
    EXPECT_GE(v.x, 0);
    EXPECT_LE(v.x, 1);
    EXPECT_GE(v.y, 0);
    EXPECT_LE(v.y, 1);
  }
  // The picture is 16 cells wide, from 0 to 15, and the ground runs from 1 to 14; both have their
  // middle at 7.5.
  EXPECT_FLOAT_EQ(cam->transform().position().x, 7.5f) << "centred on the island";
}

TEST_F(PuzzleFlow, AResizedScreenFramesTheIslandAgain) {
  Start({"~~~~~~~~~~~~~~~~", "~..............~", "~..............~", "~S.............~", "~..............~",
         "~..............~", "~~~~~~~~~~~~~~~~"});
  engine::Camera* cam = engine::Camera::main();
  auto l = pm->map()->limits();
  // Reads the camera afresh on each call, so the same check serves after either resize. The two
  // side points are enough, since it is the width that shrinks.
  auto inView = [&] {
    for (engine::Vector3 p : {pm->map()->CoordonateToWorldPositionUnsafe(l.xMin - 1, 3),
                              pm->map()->CoordonateToWorldPositionUnsafe(l.xMax + 1, 3)}) {
      engine::Vector3 v = cam->WorldToViewportPoint(p);
      if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
    }
    return true;
  };
  // A copy taken before the first resize; both later positions are measured against it.
  const engine::Vector3 framed = cam->transform().position();
  // The height stays at 600 while the width halves from the fixture's 800, so the aspect falls
  // from 1.33 to 0.67 and the camera has to back off to keep the sides in view.
  engine::Screen::SetResolution(400, 600);
  Frames(1);
  EXPECT_TRUE(inView()) << "a narrow window sees the whole island";
  EXPECT_LT(cam->transform().position().z, framed.z) << "from further back";
  engine::Screen::SetResolution(800, 600);
  Frames(1);
  EXPECT_TRUE(inView());
  // The framing must depend on the screen alone and not on where the camera stood before, or
  // repeated resizes would make it drift.
  EXPECT_NEAR(cam->transform().position().z, framed.z, 1e-3f) << "and closer again once wider";
}

}  // namespace
