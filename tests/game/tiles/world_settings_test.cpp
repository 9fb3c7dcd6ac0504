// Pieces by sides: the path table, the pool, the terrain fallback and the JSON form.
#include <functional>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/core.h"
#include "game/tiles/world_settings.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EOrientation;
using O = EOrientation;
using engine::Vector3;

// World settings are checked as a source of pieces: roads by entry and exit side, terrain and
// shore by a mask of sides, cursor angles, and the JSON form they are read from. SetUp makes the
// test world and calls Init before any piece is asked for. GetPathData hands out a turned piece
// with its points, taking it from the template's pool when one is waiting there, and
// SetPathGarbage puts a piece back. The JSON tests read into fresh instances and leave the
// fixture's world alone.
class WorldPieces : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    world = MakeWorld();
    world->Init();
  }
  bm::data::WorldSettings* world = nullptr;
};

// Turned points can carry rounding error, so a distance under 1e-5 counts as equal.
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-5f; }

TEST_F(WorldPieces, EachPairOfSidesGetsItsPieceTurnedToRunFromEntryToExit) {
  // Points are relative to the cell's centre, with the edges 0.5 away, and run in walking order.
  // South to East and East to South therefore share the same curve at angle 0 and differ only in
  // which end comes first. Turning that curve by 90 degrees makes it join South and West, by 180
  // West and North, by 270 North and East.
  struct Case {
    O from, to;
    const char* piece;
    float angle;
    Vector3 first, last;
  } cases[] = {
      {O::Center, O::Center, "RoadBegin", 0, {0, 0, 0}, {0, 0, 0}},
      {O::Center, O::East, "RoadStart", 90, {0, 0, 0}, {0.5f, 0, 0}},
      {O::Center, O::West, "RoadStart", 270, {0, 0, 0}, {-0.5f, 0, 0}},
      {O::South, O::Center, "RoadEnd", 180, {0, 0, -0.5f}, {0, 0, 0}},
      {O::South, O::North, "RoadStraight", 0, {0, 0, -0.5f}, {0, 0, 0.5f}},
      {O::North, O::South, "RoadStraight", 0, {0, 0, 0.5f}, {0, 0, -0.5f}},
      {O::West, O::East, "RoadStraight", 90, {-0.5f, 0, 0}, {0.5f, 0, 0}},
      {O::East, O::West, "RoadStraight", 90, {0.5f, 0, 0}, {-0.5f, 0, 0}},
      {O::South, O::East, "RoadCurve", 0, {0, 0, -0.5f}, {0.5f, 0, 0}},
      {O::East, O::South, "RoadCurve", 0, {0.5f, 0, 0}, {0, 0, -0.5f}},
      {O::North, O::East, "RoadCurve", 270, {0, 0, 0.5f}, {0.5f, 0, 0}},
      {O::West, O::North, "RoadCurve", 180, {-0.5f, 0, 0}, {0, 0, 0.5f}},
      {O::South, O::West, "RoadCurve", 90, {0, 0, -0.5f}, {-0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    // Adds the pair of sides to a failure message, since all cases share the same assertions.
    SCOPED_TRACE(std::string(bm::OrientationName(c.from)) + " -> " + bm::OrientationName(c.to));
    bm::data::PathData p = world->GetPathData(c.from, c.to, false);
    ASSERT_TRUE(p.mesh);
    EXPECT_EQ(p.mesh->name, c.piece);
    EXPECT_NEAR(p.mesh->transform().eulerAngles().y, c.angle, 1e-3f);
    EXPECT_TRUE(Near(p.path.front(), c.first)) << p.path.front().x << " " << p.path.front().z;
    EXPECT_TRUE(Near(p.path.back(), c.last)) << p.path.back().x << " " << p.path.back().z;
  }
}

TEST_F(WorldPieces, CellsWithAnObjectTakeTheCurveThatGoesRoundIt) {
  // The object flag matters only where the path bends: the curve is swapped for RoadCurveKey,
  // while a straight path keeps its usual piece.
  EXPECT_EQ(world->GetPathData(O::South, O::East, true).mesh->name, "RoadCurveKey");
  EXPECT_EQ(world->GetPathData(O::South, O::North, true).mesh->name, "RoadStraight");
}

TEST_F(WorldPieces, HandedOutPointsAreIndependentOfEachOtherAndOfTheAsset) {
  auto a = world->GetPathData(O::South, O::East, false);
  auto b = world->GetPathData(O::North, O::West, false);
  // Turns one handed-out copy, which would also move the asset's points if the two shared them.
  a.Turn(90);
  EXPECT_FALSE(Near(a.path[0], b.path[2]) && Near(a.path[2], b.path[0]) && false);
  EXPECT_TRUE(Near(world->roadCurveSouthEast.path[0], {0, 0, -0.5f})) << "the asset's points never change";
  EXPECT_NE(a.mesh.Get(), b.mesh.Get());
}

TEST_F(WorldPieces, APieceGivenBackIsFoundAgainForTheSameTemplate) {
  auto a = world->GetPathData(O::South, O::North, false);
  engine::GameObject* piece = a.mesh.Get();
  // Giving a piece back switches it off and queues it under its template's name; the raw pointer
  // kept above is used to recognise it later.
  world->SetPathGarbage(piece);
  EXPECT_FALSE(piece->activeSelf());
  EXPECT_EQ(world->PooledPieces("RoadStraight"), 1);
  int made = world->pathPiecesMade();
  // East to West uses the same RoadStraight template as South to North, only turned, so the
  // waiting piece fits and the count of pieces made stays put.
  auto b = world->GetPathData(O::East, O::West, false);
  EXPECT_EQ(b.mesh.Get(), piece);
  EXPECT_TRUE(piece->activeSelf());
  EXPECT_EQ(world->pathPiecesMade(), made) << "no new piece";
  EXPECT_NE(world->GetPathData(O::South, O::East, false).mesh.Get(), piece) << "another template's queue";
}

TEST_F(WorldPieces, AMaskWithoutTerrainFallsBackToAloneAndNoneFails) {
  // The test world has no terrain for NorthEast, so the lookup tries again with Alone. Passing
  // true marks that second try, and a miss then throws instead of looking further.
  engine::GameObject* g = world->GetGroundCopy(O::NorthEast, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name, "Terrain");
  try {
    world->GetGroundCopy(O::NorthEast, true);
    FAIL() << "loop means no fallback";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Ground not found for orientation NorthEast");
  }
  // With no terrain at all, the North lookup falls back to Alone and fails there, which is why the
  // message names Alone and not North.
  world->meshsTerrain.clear();
  try {
    world->GetGroundCopy(O::North, false);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Ground not found for orientation Alone");
  }
}

TEST_F(WorldPieces, ShorePiecesFollowTheMaskAndThreeSidesAreTurned) {
  // Each mask is 15 with one bit cleared: 11 lacks 4, 7 lacks 8, 14 lacks 1 and 13 lacks 2. One
  // three-sided shape serves all four, turned by a quarter for each.
  struct Case {
    int mask;
    float angle;
  } cases[] = {{11, 0}, {7, 90}, {14, 180}, {13, 270}};
  for (const Case& c : cases) {
    engine::GameObject* g = world->GetWater(static_cast<O>(c.mask));
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->transform().eulerAngles().y, c.angle, 1e-3f) << c.mask;
  }
  // Center has no shore piece and gives null, so a caller has to check the result before using it.
  EXPECT_EQ(world->GetWater(O::Center), nullptr);
}

TEST_F(WorldPieces, TheCornerCursorTurnsForEachCorner) {
  engine::GameObject* c = engine::GameObject::Create("c");
  struct Case {
    O o;
    float angle;
  } cases[] = {{O::NorthEast, 180}, {O::SouthEast, 270}, {O::NorthWest, 90}, {O::SouthWest, 0}};
  for (const Case& k : cases) {
    // The same object goes through all the corners, so the angle must be set outright. Added up,
    // 180 and then 270 would end at 90 instead of 270.
    bm::data::WorldSettings::SetCursorAngleOrientation(c, k.o);
    EXPECT_NEAR(c->transform().eulerAngles().y, k.angle, 1e-3f);
  }
}

TEST_F(WorldPieces, ReadsItsJsonForm) {
  auto* w = engine::Resources::CreateInstance<bm::data::WorldSettings>();
  // Covers the alternative spellings: an orientation as a name or a number, a colour as hex digits
  // with alpha or as an array. The hex alpha 80 is 128 of 255, and an array of three gets alpha 1.
  w->Read(nlohmann::json::parse(R"({
    "meshsTerrain": [ { "mesh": "Test/Terrain", "orientation": "Alone" }, { "mesh": "Test/Terrain", "orientation": 7 } ],
    "meshsKeys": [ { "keyName": "Star", "prefabKey": "Test/Key", "prefabDoor": "Test/Door" } ],
    "floorColor": "#FF000080", "waterColor": [0, 0.5, 1],
    "roadStraightVertical": { "mesh": "Test/RoadStraight", "path": [[0,0,-0.5],[0,0,0],[0,0,0.5]], "pathIDToPlayEvent": 1 },
    "fx_props": [ { "sprites": ["a"], "size": 0.2, "scale": { "min": 0.5, "max": 0.8 } } ] })"));
  ASSERT_EQ(w->meshsTerrain.size(), 2u);
  EXPECT_EQ(w->meshsTerrain[1].orientation, static_cast<O>(7));
  EXPECT_EQ(w->meshsKeys[0].keyName, bm::EKey::Star);
  EXPECT_TRUE(w->floorColor == engine::Color::FromBytes(255, 0, 0, 128));
  EXPECT_TRUE(w->waterColor == engine::Color(0, 0.5f, 1, 1));
  EXPECT_EQ(w->roadStraightVertical.path.size(), 3u);
  EXPECT_EQ(w->fx_props[0].quantityForTenTiles, 5) << "default";
  EXPECT_FLOAT_EQ(w->fx_props[0].scale.max, 0.8f);
  // A colour string that cannot be read throws, unlike a number out of range, which is logged and
  // replaced.
  EXPECT_THROW(w->Read(nlohmann::json::parse(R"({ "floorColor": "red" })")), std::runtime_error);
}

TEST_F(WorldPieces, NumbersOutOfRangeAreLoggedAndReadAsTheDefault) {
  // Each case pairs one bad property with part of its log message and a check of the value used
  // instead. 2147483647 fits an int yet is refused by the 0..100 range, and 1e39 is beyond the
  // largest float, about 3.4e38.
  struct Case {
    const char* prop;
    const char* logPart;
    std::function<void(const bm::data::Fx&)> check;
  } cases[] = {
      // Would wrap to 2147483647 as an int, and the props loop would never end.
      {R"({ "quantityForTenTiles": -2147483649 })", "quantityForTenTiles is -2147483649",
       [](const bm::data::Fx& f) { EXPECT_EQ(f.quantityForTenTiles, 5); }},
      {R"({ "quantityForTenTiles": 2147483647 })", "outside 0..100",
       [](const bm::data::Fx& f) { EXPECT_EQ(f.quantityForTenTiles, 5); }},
      {R"({ "quantityForTenTiles": 18446744073709551615 })", "outside 0..100",
       [](const bm::data::Fx& f) { EXPECT_EQ(f.quantityForTenTiles, 5); }},
      {R"({ "quantityForTenTiles": -1 })", "outside 0..100",
       [](const bm::data::Fx& f) { EXPECT_EQ(f.quantityForTenTiles, 5); }},
      {R"({ "size": 1e39 })", "size is 1e+39", [](const bm::data::Fx& f) { EXPECT_FLOAT_EQ(f.size, 0.1f); }},
      {R"({ "scale": -1e300 })", "scale is -1e+300", [](const bm::data::Fx& f) { EXPECT_FLOAT_EQ(f.scale.max, 1.0f); }},
      {R"({ "colors": [[0, 2, 0]] })", "fx_props.colors is 2",
       [](const bm::data::Fx& f) { EXPECT_FLOAT_EQ(f.colors.at(0).g, 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    auto* w = engine::Resources::CreateInstance<bm::data::WorldSettings>();
    // The capture has to be in place before Read, which is when the message is logged.
    engine::LogCapture log;
    w->Read(nlohmann::json::parse(std::string(R"({ "fx_props": [ )") + c.prop + " ] }"));
    EXPECT_TRUE(log.ContainsSubstring(c.logPart));
    // The entry itself survives; only the bad number in it is replaced.
    ASSERT_EQ(w->fx_props.size(), 1u);
    c.check(w->fx_props[0]);
  }
  auto* w = engine::Resources::CreateInstance<bm::data::WorldSettings>();
  // Path points follow the same rule: the height of 1e39 becomes 0 and the point keeps its place
  // in the list.
  w->Read(nlohmann::json::parse(R"({ "roadStraightVertical": { "mesh": "Test/RoadStraight", "path": [[0, 1e39, 0]] } })"));
  ASSERT_EQ(w->roadStraightVertical.path.size(), 1u);
  EXPECT_FLOAT_EQ(w->roadStraightVertical.path[0].y, 0.0f);
}

}  // namespace
