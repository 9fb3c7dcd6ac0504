// Grid geometry, masks, links, events and the shore pieces.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/puzzle/destination_event.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/ground.h"
#include "game/tiles/hill.h"
#include "game/tiles/key.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EOrientation;
using bm::MapData;
using engine::Vector2Int;

// Builds maps without a puzzle controller: each is painted, imported and given its masks before a
// test looks at it. Cells are (x, y) with y = 0 on the bottom row, and the legend adds one column
// on the right.
class MapGrid : public testsupport::EngineTest {
 protected:
  std::unique_ptr<MapData> Load(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend = {}) {
    auto tex = Paint(rows, legend);
    auto map = std::make_unique<MapData>(tex->width(), tex->height(), nullptr);
    EXPECT_TRUE(map->LoadLevel(*tex, *settings));
    map->ComputeMaskAll();
    return map;
  }
  // The table is made after the fixture's reset, which drops every asset made before it.
  void SetUp() override {
    EngineTest::SetUp();
    settings = MakeImportSettings();
  }
  bm::data::LevelImportSettings* settings = nullptr;
};

TEST_F(MapGrid, MasksCountTheGridEdgeEmptyCellsAndTheLegendAsWater) {
  auto m = Load({"~..", "S.."});
  // A mask names the sides that meet water. Cell (0, 0) has the ~ above it and the grid edge to
  // its west and south, hence all three sides.
  EXPECT_EQ(m->GetGround(0, 0)->adjacentMask, EOrientation::NorthWest | EOrientation::South);
  EXPECT_EQ(m->GetGround(1, 0)->adjacentMask, EOrientation::South);
  EXPECT_EQ(m->GetGround(2, 0)->adjacentMask, EOrientation::SouthEast) << "the legend column is water to the east";
  EXPECT_EQ(m->GetGround(1, 1)->adjacentMask, EOrientation::NorthWest);
  EXPECT_EQ(m->GetAdjacentMask({2, 1}), EOrientation::NorthEast);
  // The legend column holds no ground, so asking for its mask throws, while the two questions
  // below answer false even for cells outside the grid.
  EXPECT_THROW(m->GetAdjacentMask({3, 1}), std::runtime_error);
  EXPECT_FALSE(m->IsGround(-1, 0));
  EXPECT_FALSE(m->IsWalkable(0, 5));
}

TEST_F(MapGrid, AOneCellIslandIsAloneAndASurroundedCellIsCenter) {
  // Eight rows put the start at (2, 5), with land all round it, and the single cell of the second
  // island at (2, 1).
  auto m = Load({"~~~~~", "~...~", "~.S.~", "~...~", "~~~~~", "~~~~~", "~~.~~", "~~~~~"});
  EXPECT_EQ(m->GetGround(2, 5)->adjacentMask, EOrientation::Center);
  EXPECT_EQ(m->GetGround(2, 1)->adjacentMask, EOrientation::Alone);
}

TEST_F(MapGrid, HillMasksJoinNeighbouringHills) {
  auto m = Load({"S^^.", "...^"});
  auto hill = [&](int x, int y) { return dynamic_cast<bm::tile::Hill*>(m->GetTile(x, y))->adjacentHillMask; };
  // Here a side is named when no hill lies there. The hill at (1, 1) has a neighbour only to the
  // east, so the other three sides are set.
  EXPECT_EQ(hill(1, 1), EOrientation::North | EOrientation::South | EOrientation::West);
  EXPECT_EQ(hill(2, 1), EOrientation::North | EOrientation::South | EOrientation::East);
  // The hill at (2, 1) touches this one only across a corner, which does not join them.
  EXPECT_EQ(hill(3, 0), EOrientation::Alone);
}

TEST_F(MapGrid, CameraXIsTheMiddleOfTheIslandAndZSitsBackByTheCameraPitch) {
  struct Case {
    std::string row;
    float x;
  } cases[] = {{"~~S...~", 3.5f}, {"~S...~~", 2.5f}, {"~S..~~~", 2.0f}};
  // The middle is taken over the land, not the image: in the first row land runs from x = 2 to x =
  // 5, giving 3.5.
  for (const Case& c : cases) {
    auto m = Load({c.row});
    engine::GameObject* cam = engine::GameObject::Create("cam");
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetEulerAngles({45, 0, 0});
    engine::Vector3 p = m->ComputeCameraPosition(cam->transform());
    EXPECT_FLOAT_EQ(p.x, c.x) << c.row;
    EXPECT_FLOAT_EQ(p.y, 10);
    // At height 10 and a pitch of 45 degrees the view meets the ground 10 ahead. Sitting back by
    // that and 2 more from row 0 gives z = -12, while the height stays as it was.
    EXPECT_NEAR(p.z, 0 - 10 * std::tan(45 * engine::DEG2RAD) - 2, 1e-4f);
  }
}

TEST_F(MapGrid, LinksArePlacedOnlyBetweenOrthogonalGroundNeighbours) {
  auto* world = MakeWorld();
  bm::data::WorldSettings::SetCurrent(world);
  // The world is made current and initialised before InitDraw, and this order should be kept in
  // new tests that draw.
  world->Init();
  auto m = Load({"S..", "~.."});
  m->InitDraw();
  engine::LogCapture log;
  m->UpdateMeshPath({0, 1}, {1, 1});
  EXPECT_TRUE(m->AreTilesLinked({0, 1}, {1, 1}));
  EXPECT_FALSE(m->AreTilesLinked({1, 1}, {0, 1})) << "the far end has no outgoing side";
  EXPECT_FALSE(m->AreTilesLinked({0, 1}, {0, 0}));
  // A diagonal step is not linked, only logged. The checks at the end show that it left the sides
  // of (1, 1) as they were.
  m->UpdateMeshPath({1, 1}, {2, 0});
  EXPECT_TRUE(log.Contains("Link zarb -> (1, 1) vers (2, 0)"));
  m->UpdateMeshPath({1, 0}, {0, 0});
  EXPECT_TRUE(log.Contains("Link zarb -> (1, 0) vers (0, 0)")) << "water is not ground";
  // The path enters (1, 1) from the west and has not left it, and Center stands for no outgoing
  // side.
  EXPECT_EQ(m->GetGround(1, 1)->from(), EOrientation::West);
  EXPECT_EQ(m->GetGround(1, 1)->to(), EOrientation::Center);
  bm::data::WorldSettings::SetCurrent(nullptr);
}

TEST_F(MapGrid, EventsCopyTheWalkStateThroughKeysAndDoors) {
  auto* world = MakeWorld();
  bm::data::WorldSettings::SetCurrent(world);
  world->Init();
  auto m = Load({"SaA."}, {bm::EKey::Rectangle});
  m->InitDraw();
  bm::GargabeList<bm::DestinationEvent> events;
  bm::DestinationEvent sentinel;
  sentinel.tileID = {0, 0};
  sentinel.save = bm::GameStatut::Initial(1);
  // Each update appends one event that starts from the state in the event before it, so the list
  // needs this first entry. It also sets one door to open, matching the single door in the level.
  events.Add(sentinel);
  m->UpdateEvent({1, 0}, events, 3);
  const bm::GameStatut& afterKey = events[1].save;
  EXPECT_TRUE(afterKey.haveKey);
  EXPECT_EQ(afterKey.key, bm::EKey::Rectangle);
  EXPECT_TRUE(afterKey.keyColor == settings->keysPosition[0].key);
  EXPECT_EQ(events[1].eventID, 3 + 0 - 0) << "an unlinked cell has no points: path length + event index - size";
  m->UpdateEvent({2, 0}, events, 3);
  // The door uses up the key and takes the count from 1 to 0. The shapes match, so no error is
  // set.
  EXPECT_FALSE(events[2].save.haveKey);
  EXPECT_EQ(events[2].save.doorsRemaining, 0);
  EXPECT_FALSE(events[2].save.error);
  m->UpdateEvent({3, 0}, events, 3);
  EXPECT_EQ(events[3].save.key, bm::EKey::Circle) << "no key carried: the copy's key is reset";
  EXPECT_TRUE(events[3].save.keyColor == engine::Color::Clear());
  EXPECT_EQ(events[0].save.key, static_cast<bm::EKey>(-1)) << "the initial state has no shape";
  bm::data::WorldSettings::SetCurrent(nullptr);
}

TEST_F(MapGrid, TouchingShoreCellsWithOneMaskBecomeOnePieceCentredOnTheRun) {
  auto* world = MakeWorld();
  bm::data::WorldSettings::SetCurrent(world);
  // Row y = 2 is the north shore; the land cell at (6, 3) breaks it into x 1..5 and x 7..9.
  auto m = Load({"~~~~~~.~~~~", "...........", "S..........", "~~~~~~~~~~~"});
  m->RimWater(*world);
  std::vector<bm::WaterRim> north;
  // The end cells x = 0 and x = 10 also meet water at the side, so their masks differ and they
  // belong to no plain north piece.
  for (const auto& r : m->rims())
    if (r.orientation == EOrientation::North) north.push_back(r);
  ASSERT_EQ(north.size(), 2u);
  EXPECT_FLOAT_EQ(north[0].size, 5);
  // A piece sits at the middle of its run: (1 + 5) / 2 = 3 for the first and (7 + 9) / 2 = 8 for
  // the second.
  EXPECT_FLOAT_EQ(north[0].position.x, 3);
  EXPECT_FLOAT_EQ(north[0].position.y, 2);
  EXPECT_FLOAT_EQ(north[1].size, 3);
  EXPECT_FLOAT_EQ(north[1].position.x, 8);
  ASSERT_NE(m->rimRoot(), nullptr);
  EXPECT_EQ(m->rimRoot()->name, "Rim Water");
  engine::GameObject* first = m->rimRoot()->children()[0].get();
  // Objects under the root follow the order of rims(), and each is stretched along its own z to
  // the length of its run.
  EXPECT_FLOAT_EQ(first->transform().localScale().z, m->rims()[0].size);
  bm::data::WorldSettings::SetCurrent(nullptr);
}

}  // namespace
