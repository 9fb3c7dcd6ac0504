// The level image becomes tiles: legend, pairs, obstacles, start, and the failures.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/door.h"
#include "game/tiles/hill.h"
#include "game/tiles/key.h"
#include "game/tiles/obstacle.h"
#include "game/tiles/start.h"
#include "game/tiles/tresor.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EKey;
using bm::MapData;
using engine::LogCapture;

// Every test paints a small image from rows of characters and imports it with the same colour
// table. Rows are written top first while y counts up from the bottom, so in {"~#^T", "S.,F"} the
// S is cell (0, 0) and the ~ is cell (0, 1).
class LevelImport : public testsupport::EngineTest {
 protected:
  // The table is made after the fixture's reset, which drops every asset made before it.
  void SetUp() override {
    EngineTest::SetUp();
    settings = MakeImportSettings();
  }
  // Gives the map back even when the import stopped; a test that expects a stop must pass ok and
  // read it. The map takes its size from the image, which is one column wider than the rows
  // because the legend has a column of its own.
  std::unique_ptr<MapData> Load(const std::vector<std::string>& rows, const std::vector<EKey>& legend = {},
                                bool* ok = nullptr, const std::string& name = "Test_Level") {
    auto tex = Paint(rows, legend, name);
    auto map = std::make_unique<MapData>(tex->width(), tex->height(), nullptr);
    bool done = map->LoadLevel(*tex, *settings);
    if (ok) *ok = done;
    return map;
  }
  const char* Kind(const MapData& m, int x, int y) {
    auto* t = m.GetTile(x, y);
    // A cell without a tile gives a word instead of null, so the string comparisons always have
    // text to compare.
    return t ? t->KindName() : "empty";
  }
  bm::data::LevelImportSettings* settings = nullptr;
};

TEST_F(LevelImport, EveryPixelBecomesItsTileAndTheLegendColumnStaysEmpty) {
  auto m = Load({"~#^T", "S.,F"});
  ASSERT_EQ(m->width(), 5);
  ASSERT_EQ(m->height(), 2);
  EXPECT_STREQ(Kind(*m, 0, 1), "Water");
  EXPECT_STREQ(Kind(*m, 1, 1), "Obstacle");
  EXPECT_STREQ(Kind(*m, 2, 1), "Hill");
  EXPECT_STREQ(Kind(*m, 3, 1), "Tresor");
  EXPECT_STREQ(Kind(*m, 0, 0), "Start");
  EXPECT_STREQ(Kind(*m, 1, 0), "Ground");
  EXPECT_STREQ(Kind(*m, 2, 0), "Ground") << "the path colour is plain ground";
  EXPECT_STREQ(Kind(*m, 3, 0), "Friend");
  for (int y = 0; y < 2; ++y) EXPECT_STREQ(Kind(*m, 4, y), "empty");
  EXPECT_EQ(m->pathTail(), engine::Vector2Int(0, 0));
  // The map is 5 wide, but the limits end at x = 3, since the legend column at x = 4 holds no
  // tiles.
  auto l = m->limits();
  EXPECT_EQ(l.xMin, 0);
  EXPECT_EQ(l.yMin, 0);
  EXPECT_EQ(l.xMax, 3);
  EXPECT_EQ(l.yMax, 1) << "water does not widen the limits but the row's obstacle does";
}

TEST_F(LevelImport, AnUnnamedColourLeavesTheCellEmptyWithoutALogLine) {
  LogCapture log;
  auto m = Load({"S?."});
  EXPECT_STREQ(Kind(*m, 1, 0), "empty");
  EXPECT_FALSE(m->IsGround(1, 0));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelImport, APairMetFirstThroughItsDoorTakesTheNextLegendShape) {
  // Scan order is column by column from the left, bottom up: both pairs are first met through
  // their doors in column 1 (pair 0 at the bottom, then pair 1), their keys come later.
  auto m = Load({"SBab", ".A.."}, {EKey::Star, EKey::Oval});
  // The cast gives null for a tile of another kind, so the assertion below must come before any
  // field is read.
  auto* door1 = dynamic_cast<bm::tile::Door*>(m->GetTile(1, 1));
  auto* key0 = dynamic_cast<bm::tile::Key*>(m->GetTile(2, 1));
  auto* door0 = dynamic_cast<bm::tile::Door*>(m->GetTile(1, 0));
  auto* key1 = dynamic_cast<bm::tile::Key*>(m->GetTile(3, 1));
  ASSERT_TRUE(door1 && key0 && door0 && key1);
  EXPECT_EQ(door0->eKey, EKey::Star) << "pair 0's door at (1, 0) is met first";
  EXPECT_EQ(door1->eKey, EKey::Oval);
  EXPECT_EQ(key0->eKey, EKey::Star);
  EXPECT_EQ(key1->eKey, EKey::Oval);
  EXPECT_TRUE(door0->color == settings->keysPosition[0].key) << "both tiles of a pair carry the key colour";
  EXPECT_TRUE(key1->color == settings->keysPosition[1].key);
  // The list of doors follows the scan too: the bottom cell of column 1 comes before the one above
  // it.
  ASSERT_EQ(m->doorsQuantity(), 2);
  EXPECT_EQ(m->doors[0], door0);
  EXPECT_EQ(m->doors[1], door1);
}

TEST_F(LevelImport, TheWorldPairTakesThePlayingWorldsFloorColour) {
  auto* world = MakeWorld();
  // Two floor colours, each with a fresh import, show that the colour is read from the current
  // world at import and not kept from an earlier one. The shape still comes from the legend like
  // that of any other pair.
  for (auto floor : {engine::Color::FromBytes(10, 20, 30), engine::Color::FromBytes(200, 100, 0)}) {
    world->floorColor = floor;
    bm::data::WorldSettings::SetCurrent(world);
    auto m = Load({"SwW"}, {EKey::Square});
    auto* key = dynamic_cast<bm::tile::Key*>(m->GetTile(1, 0));
    auto* door = dynamic_cast<bm::tile::Door*>(m->GetTile(2, 0));
    ASSERT_TRUE(key && door);
    EXPECT_TRUE(key->color == floor);
    EXPECT_TRUE(door->color == floor);
    EXPECT_EQ(key->eKey, EKey::Square);
  }
  // The current world outlives the map, so it is cleared to keep it out of later tests.
  bm::data::WorldSettings::SetCurrent(nullptr);
}

TEST_F(LevelImport, WithoutALegendAKeylessLevelLoadsAndAKeyedOneStops) {
  bool ok = false;
  // No key or door asks for a shape here, so the empty legend is never touched.
  auto plain = Load({"S.."}, {}, &ok);
  EXPECT_TRUE(ok);
  LogCapture log;
  auto keyed = Load({"Sa."}, {}, &ok);
  EXPECT_FALSE(ok) << "taking a shape from the empty legend stops the import";
  EXPECT_TRUE(log.ContainsSubstring("Queue empty"));
}

TEST_F(LevelImport, ALegendPixelThatNamesNoShapeIsLoggedAndSkipped) {
  // Legend column, top down: Circle, an unknown colour, Diamon, then water.
  auto tex = Paint({"Sa", ".b", "..", ".."}, {EKey::Circle, EKey::Circle, EKey::Diamon});
  // The image is four high, so y = 3 is the top legend entry and y = 2 the second, a Circle until
  // now. That leaves Circle and Diamon, in this order, for the two pairs.
  tex->SetPixel(tex->width() - 1, 2, engine::Color::FromBytes(1, 2, 3));
  MapData m(tex->width(), tex->height(), nullptr);
  LogCapture log;
  ASSERT_TRUE(m.LoadLevel(*tex, *settings));
  EXPECT_TRUE(log.Contains("Import Settings wrong: pixel 2;2 is not an identify key shape"));
  auto* b = dynamic_cast<bm::tile::Key*>(m.GetTile(1, 2));
  auto* a = dynamic_cast<bm::tile::Key*>(m.GetTile(1, 3));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->eKey, EKey::Circle) << "pair 1, met first (lower row), takes the top legend entry";
  EXPECT_EQ(a->eKey, EKey::Diamon) << "the bad pixel was skipped";
}

TEST_F(LevelImport, ObstacleNumbersAreConsecutiveOverObstaclesAndHillsAndRepeatByName) {
  auto numbers = [&](const std::string& name) {
    auto m = Load({"S#^#"}, {}, nullptr, name);
    std::vector<int> n;
    // The cast to Obstacle must also succeed for the hill at x = 2, which is why the hill takes
    // part in the same numbering.
    for (int x = 1; x <= 3; ++x) n.push_back(dynamic_cast<bm::tile::Obstacle*>(m->GetTile(x, 0))->index());
    return n;
  };
  auto a = numbers("Level_A");
  EXPECT_EQ(a[1], a[0] + 1);
  EXPECT_EQ(a[2], a[0] + 2);
  // A second import under the same name must give the same three numbers, so they cannot come from
  // a counter that runs on between imports.
  EXPECT_EQ(numbers("Level_A"), a);
  EXPECT_GE(a[0], 1);
}

TEST_F(LevelImport, TheLastStartPixelInScanOrderIsTheStart) {
  // The two starts are (0, 1) and (1, 0). Column 0 is scanned first, so the one in column 1 is met
  // last and replaces the other.
  auto m = Load({"S.", ".S"});
  EXPECT_EQ(m->pathTail(), engine::Vector2Int(1, 0));
}

TEST_F(LevelImport, AOnePixelWideImageHasNoCells) {
  // Empty rows leave only the legend column, so the image is 1 wide and 2 high.
  auto m = Load({"", ""});
  EXPECT_EQ(m->width(), 1);
  EXPECT_EQ(m->GetTile(0, 0), nullptr);
  EXPECT_EQ(m->GetTile(0, 1), nullptr);
}

TEST_F(LevelImport, ColourLookupsFailWithTheirMessages) {
  engine::Color unknown = engine::Color::FromBytes(1, 2, 3);
  try {
    settings->FindShape(unknown);
    // Reached only when nothing was thrown; it fails the test and leaves it at once.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No a valid key");
  }
  try {
    settings->FindKeyDoorID(unknown);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No a valid color. No key or door link");
  }
  // The id of a pair is its index in keysPosition, and the door's colour leads to it as well as
  // the key's. The world pair is not in that list and has the id 1024.
  EXPECT_EQ(settings->FindKeyDoorID(settings->keysPosition[3].door), 3);
  EXPECT_EQ(settings->FindKeyDoorID(settings->keyworldColor.key), 1024);
  // Unlike the two lookups above, this question answers false for an unknown colour and does not
  // throw.
  EXPECT_FALSE(settings->IsObstacle(unknown));
}

}  // namespace
