// The cell contract of ground tiles: links, points, judgement, checkerboard.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/ground.h"
#include "game/tiles/start.h"
#include "game/tiles/water.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EGameStatut;
using bm::EOrientation;
using engine::Vector3;

// Ground cells are checked on small maps: their path piece and points, the verdict at the end of a
// walk, floor materials and props. Start has to come first, because it builds the map and the
// controller that the tests read through pm, and tweakWorld only counts when set before it. Some
// tests then link a single cell by hand with UpdatePathFrom and UpdatePathTo, while others send
// arrow presses through Moves and look at what the controller did to the cells.
class GroundTile : public PuzzleTest {};

TEST_F(GroundTile, EndingTheExitLeavesTheCellLinkedAndClearingTheEntryUnlinksIt) {
  Start({"~~~~~", "~S..~", "~~~~~"});
  bm::tile::Ground* g = pm->map()->GetGround(2, 1);
  g->UpdatePathFrom(EOrientation::West);
  g->UpdatePathTo(EOrientation::East);
  // Center as the exit means the path stops here: the entry from the west remains, so the straight
  // piece gives way to an end piece at 270 degrees.
  g->UpdatePathTo(EOrientation::Center);
  EXPECT_TRUE(g->isPathLinked());
  ASSERT_TRUE(g->pathData().mesh);
  EXPECT_EQ(g->pathData().mesh->name, "RoadEnd") << "the end piece turned toward its entry";
  EXPECT_NEAR(g->pathData().mesh->transform().eulerAngles().y, 270, 1e-3f);
  // With the exit already at Center, clearing the entry leaves no side in use, so the link, the
  // piece and the path size all go.
  g->UpdatePathFrom(EOrientation::Center);
  EXPECT_FALSE(g->isPathLinked());
  EXPECT_FALSE(g->pathData().mesh);
  EXPECT_EQ(g->GetPathSize(), 0);
}

TEST_F(GroundTile, ClearingTheEntryKeepsACellThatIsStillLeft) {
  Start({"~~~~~", "~S..~", "~~~~~"});
  bm::tile::Ground* g = pm->map()->GetGround(2, 1);
  // Only the exit is set here, so the cell stays linked through its east side after the entry is
  // cleared.
  g->UpdatePathTo(EOrientation::East);
  g->UpdatePathFrom(EOrientation::Center);
  EXPECT_TRUE(g->isPathLinked());
  EXPECT_FALSE(g->IsWalkable()) << "a cell the path leaves cannot be entered again";
}

TEST_F(GroundTile, SetPathSharesTheJoinedPointOnce) {
  Start({"~~~~~", "~S..~", "~~~~~"});
  bm::tile::Ground* g = pm->map()->GetGround(2, 1);
  g->UpdatePathFrom(EOrientation::West);
  g->UpdatePathTo(EOrientation::East);
  bm::GargabeList<Vector3> path;
  g->SetPath(path);
  EXPECT_EQ(path.Count(), 3) << "an empty list takes every point";
  EXPECT_EQ(g->GetPathSize(), 2);
  bm::GargabeList<Vector3> joined;
  // Seeds the list with the middle of the cell's west edge, where its own path begins. One point
  // plus three would make four, but the shared one is dropped, giving three.
  joined.Add(pm->map()->CoordonateToWorldPosition(2, 1) + Vector3(-0.5f, 0, 0));
  g->SetPath(joined);
  EXPECT_EQ(joined.Count(), 3) << "the first point equals the list's last and is skipped";
}

TEST_F(GroundTile, TheJudgementLosesOnAnErrorOrOnDoorsLeftAtTheEnd) {
  Start({"~~~~", "~S.~", "~~~~"});
  bm::tile::Ground* g = pm->map()->GetGround(2, 1);
  // An error loses whether or not the walk is at its last cell. Without one, a remaining door
  // loses only at the last cell: one door with last false gives Continue, with last true Lose.
  struct Case {
    bool error;
    int doors;
    bool last;
    EGameStatut expected;
  } cases[] = {{true, 0, true, EGameStatut::Lose},   {true, 0, false, EGameStatut::Lose},
               {false, 1, true, EGameStatut::Lose},  {false, 1, false, EGameStatut::Continue},
               {false, 0, true, EGameStatut::Win},   {false, 0, false, EGameStatut::Continue}};
  for (const Case& c : cases) {
    bm::GameStatut s;
    s.error = c.error;
    s.doorsRemaining = c.doors;
    EXPECT_EQ(g->GameStatutIfEndNow(s, c.last), c.expected) << c.error << c.doors << c.last;
  }
}

TEST_F(GroundTile, TheStartIsWalkableUntilThePathLeavesItAndShowsItsPieceAfterAReset) {
  Start({"~~~~", "~S.~", "~~~~"});
  auto* start = dynamic_cast<bm::tile::Start*>(pm->map()->GetTile(1, 1));
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->IsWalkable());
  EXPECT_EQ(start->pathData().mesh->name, "RoadBegin");
  // The step east gives the start an exit, which swaps the lone RoadBegin for RoadStart and closes
  // the cell. The reset below has to undo both while keeping the start linked.
  Moves("R");
  EXPECT_FALSE(start->IsWalkable());
  EXPECT_EQ(start->pathData().mesh->name, "RoadStart");
  pm->ResetLevelDraw();
  EXPECT_TRUE(start->IsWalkable());
  EXPECT_TRUE(start->isPathLinked());
  EXPECT_EQ(start->pathData().mesh->name, "RoadBegin");
}

TEST_F(GroundTile, FloorsAlternateLikeACheckerboardAndNamesCarryTheCell) {
  Start({"~~~~~", "~S..~", "~...~", "~~~~~"});
  // The material sits on the renderer of the ground object's first child, so the order of its
  // children matters here.
  auto floor = [&](int x, int y) {
    auto* g = pm->map()->GetGround(x, y);
    return g->groundObject()->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
  };
  // The sum of the coordinates decides the material: 2 + 2 = 4 is even and takes material_1, 3 + 2
  // = 5 is odd and takes material_2.
  EXPECT_EQ(floor(2, 2), pm->material_1);
  EXPECT_EQ(floor(3, 2), pm->material_2);
  EXPECT_EQ(floor(2, 1), pm->material_2);
  EXPECT_EQ(floor(1, 1), pm->material_1);
  EXPECT_EQ(pm->map()->GetGround(3, 1)->groundObject()->name, "[3:1]  Terrain");
}

TEST_F(GroundTile, APropCoveredByTwoPathPiecesStaysHiddenUntilBothAreGone) {
  // A quantity of zero keeps the world from laying props of its own, so the two added by hand
  // below are the only ones on the cell.
  tweakWorld = [](bm::data::WorldSettings& w) {
    bm::data::Fx upright;
    upright.size = 0.2f;
    upright.quantityForTenTiles = 0;
    bm::data::Fx flat = upright;
    flat.isHorizontalBuildboard = true;
    w.fx_props = {upright, flat};
  };
  Start({"~~~~~~", "~S...~", "~~~~~~"});
  bm::tile::Ground* g = pm->map()->GetGround(2, 1);
  // The slots are sized before they are filled: AddProps writes to index 0 and 1, and the index
  // also picks the entry of fx_props.
  g->SetPropsSize(2);
  g->AddProps(0, {0.45f, 0});  // on the edge shared with (3, 1)
  g->AddProps(1, {0.45f, 0.1f});
  g->SpawnParticles();
  ASSERT_EQ(g->propsRenderer().size(), 2u);
  auto visible = [&](int i) {
    return g->propsRenderer()[static_cast<size_t>(i)].renderer->GetComponent<engine::SpriteRenderer>()->enabled();
  };
  // The path runs from (1, 1) over (2, 1) to (3, 1), so both pieces touching the shared edge are
  // registered on the upright prop. Each L below steps back one cell and takes one of them away.
  Moves("RR");
  EXPECT_FALSE(visible(0));
  EXPECT_EQ(g->propsRenderer()[0].dependancies.size(), 2u);
  EXPECT_TRUE(visible(1)) << "flat props are never hidden";
  Moves("L");
  EXPECT_FALSE(visible(0)) << "the piece of (2, 1) still covers it";
  Moves("L");
  EXPECT_TRUE(visible(0));
}

TEST_F(GroundTile, ObstaclesAndHillsAreNeverWalkableAndRefusePaths) {
  Start({"~~~~~", "~S#^~", "~~~~~"});
  bm::GargabeList<Vector3> path;
  try {
    pm->map()->GetTile(2, 1)->SetPath(path);
    // Reached only if SetPath returns normally, so a missing exception fails the test instead of
    // passing unnoticed.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Obstacle don't have a path");
  }
  try {
    pm->map()->GetTile(3, 1)->SetPath(path);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Hill don't have a path");
  }
  bm::tile::Water w;
  try {
    w.SetPath(path);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Water don't have a path");
  }
  EXPECT_FALSE(pm->map()->IsWalkable(2, 1));
  EXPECT_FALSE(pm->map()->IsWalkable(3, 1));
  auto* hill = pm->map()->GetGround(3, 1);
  // Finding the text at position 0 makes this a prefix check; whatever follows "Hill " in the name
  // is left open.
  EXPECT_EQ(hill->onFloor()->name.find("[3:1]  Hill "), 0u) << hill->onFloor()->name;
  EXPECT_FLOAT_EQ(hill->onFloor()->transform().position().y, world->hillHeight) << "the block raised by the world's hill height";
}

// The props' cells come from a shuffle seeded by the level's names, not by the clock: a run
// whose frames took other real times (a window) decorates the level the same way.
TEST_F(GroundTile, PropsAreLaidTheSameWayWhateverTheRealTime) {
  tweakWorld = [](bm::data::WorldSettings& w) {
    bm::data::Fx prop;
    prop.size = 0.2f;
    prop.quantityForTenTiles = 4;
    w.fx_props = {prop};
  };
  const std::vector<std::string> map = {"~~~~~~~~", "~S.....~", "~......~", "~......~", "~~~~~~~~"};
  // Lists the props in a fixed cell order with their x and z, so comparing two lists covers their
  // number, their cells and their exact places.
  auto props = [&] {
    std::vector<std::string> out;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 5; ++y)
        if (bm::tile::Ground* g = pm->map()->GetGround(x, y))
          for (const auto& fx : g->propsRenderer()) {
            engine::Vector3 p = fx.renderer->transform().position();
            out.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.x) + " " +
                          std::to_string(p.z));
          }
    return out;
  };
  std::vector<std::vector<std::string>> runs;
  for (float frameTime : {1.0f / 60.0f, 0.0137f, 0.29f}) {
    // The framework has already run SetUp once, so each round tears down before setting up again.
    // The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    // Lets a different amount of time pass before the level is built: 23 frames come to about
    // 0.38, 0.32 and 6.67 seconds in the three runs.
    Frames(23, frameTime);
    Start(map);
    runs.push_back(props());
  }
  // Empty lists would compare equal and prove nothing, so the first run must have laid some props.
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

}  // namespace
