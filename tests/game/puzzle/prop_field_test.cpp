// Laying props asks a flat copy of the cells whether a place is free: it must answer as the
// tiles themselves do, and hand the tiles back what was laid, in order.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/prop_field.h"
#include "game/tiles/ground.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using engine::Vector2;
using engine::Vector3;

// TilesSay asks the tiles directly and serves as the reference answer; the tests hold PropField's
// answers against it on the same started level.
class PropFieldTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    engine::Resources::RegisterTemplate("Test/PropFieldRock", [] {
      engine::GameObject* g = engine::GameObject::Create("Rock");
      g->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.5f, 0.4f};
      return g;
    });
    // Start runs this on the freshly made world before the puzzle exists, so it must be set first.
    // Clearing the list drops the default obstacle, which has no collider, and leaves the rock as
    // the only choice.
    tweakWorld = [](bm::data::WorldSettings& w) {
      w.obstacles.clear();
      w.obstacles.emplace_back("Test/PropFieldRock");
      bm::data::Fx small;
      small.size = 0.1f;
      small.quantityForTenTiles = 0;  // laid by hand below
      bm::data::Fx big = small;
      big.size = 0.2f;
      w.fx_props = {small, big};
    };
    Start({"~~~~~~", "~S..#~", "~..#.~", "~....~", "~~~~~~"});
  }

  // What the tiles say: the cell and the eight round it, props and colliders.
  bool TilesSay(int x, int y, Vector2 local, Vector3 at, float size) const {
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) {
        const bm::tile::Ground* g = pm->map()->GetGround(x + i, y + j);
        // The subtraction restates the point from the neighbour's centre: {-0.45, 0} becomes
        // {0.55, 0} for the cell at i = -1. The collider check takes a world position and needs no
        // shift.
        if (g && (g->isOverlappingParticle(local - Vector2(static_cast<float>(i), static_cast<float>(j)), size, world->fx_props) ||
                  g->isOverlappingParticleCollider(at, size)))
          return true;
      }
    return false;
  }
};

TEST_F(PropFieldTest, AnswersAsTheTilesDoNearPropsAndCollidersOfTheCellAndItsNeighbours) {
  bm::MapData& map = *pm->map();
  struct Laid {
    int x, y, kind;
    Vector2 at;
  };
  // Some on the edges between cells, so that a neighbour's prop decides.
  const Laid laid[] = {{2, 2, 0, {0.45f, 0}}, {2, 2, 1, {-0.3f, 0.4f}}, {1, 2, 1, {0, -0.45f}}, {4, 3, 0, {-0.45f, 0.45f}}};
  for (const Laid& p : laid) {
    map.GetGround(p.x, p.y)->SetPropsSize(2);
    map.GetGround(p.x, p.y)->AddProps(p.kind, p.at);
  }
  // Built after the props are laid, because the field answers from its own copy of the tiles.
  bm::PropField field(map, world->fx_props);
  int taken = 0, free = 0;
  // A step of 0.0625 is exact in binary, so u and v reach both edges in 17 values: 17 * 17 * 2
  // sizes = 578 questions for each cell.
  for (int x = 0; x < map.width(); ++x)
    for (int y = 0; y < map.height(); ++y)
      for (float u = -0.5f; u <= 0.5f; u += 0.0625f)
        for (float v = -0.5f; v <= 0.5f; v += 0.0625f)
          for (float size : {0.1f, 0.2f}) {
            Vector2 local(u, v);
            Vector3 at = map.CoordonateToWorldPosition(x, y) + Vector3(u, 0, v);
            bool expected = TilesSay(x, y, local, at, size);
            ASSERT_EQ(field.IsOverlapping(x, y, local, at, size), expected)
                << "cell " << x << ";" << y << " at " << u << ";" << v << " size " << size;
            ++(expected ? taken : free);
          }
  // Without both counts the comparison could pass on answers that are all alike.
  EXPECT_GT(taken, 100) << "the props and the rocks' colliders take some places";
  EXPECT_GT(free, 100);
}

TEST_F(PropFieldTest, PropsAddedAreSeenAroundAndReachTheTilesInTheOrderLaid) {
  bm::MapData& map = *pm->map();
  bm::PropField field(map, world->fx_props);
  const Vector3 nextCell = map.CoordonateToWorldPosition(3, 3) + Vector3(-0.45f, 0, 0);
  // Asked before anything is laid, so the later true must come from an added prop. Seen from (3,
  // 3), the prop at 0.45 in (2, 3) lies at 0.45 - 1 = -0.55, only 0.1 from this point.
  EXPECT_FALSE(field.IsOverlapping(3, 3, {-0.45f, 0}, nextCell, 0.1f));
  // Visiting is what earns a cell its slots in WriteBack: (1, 3) gets two empty ones, while (4,
  // 3), never visited, gets none.
  field.Visit(2, 3);
  field.Add(2, 3, {0.45f, 0}, 1);
  field.Add(2, 3, {-0.2f, 0.1f}, 0);
  field.Add(2, 3, {0.1f, -0.3f}, 1);
  field.Visit(1, 3);  // tried, nothing laid
  EXPECT_TRUE(field.IsOverlapping(3, 3, {-0.45f, 0}, nextCell, 0.1f)) << "the prop of (2, 3) reaches over the edge";
  field.WriteBack(map, 2);
  const auto& props = map.GetGround(2, 3)->props();
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[0], (std::vector<Vector2>{{-0.2f, 0.1f}}));
  // The kinds were laid 1, 0, 1; each slot keeps the order of its own kind.
  EXPECT_EQ(props[1], (std::vector<Vector2>{{0.45f, 0}, {0.1f, -0.3f}}));
  EXPECT_TRUE(map.GetGround(1, 3)->hasProps()) << "a tried cell gets its slots";
  EXPECT_EQ(map.GetGround(1, 3)->props().size(), 2u);
  EXPECT_FALSE(map.GetGround(4, 3)->hasProps());
}

}  // namespace
