// Drawing orders from positions.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/sprite_order.h"
#include "tests/support/engine_test.h"

namespace {

using vardeno::brookmere::DynamicSpriteGroup;
using vardeno::brookmere::SimpleSpriteOrder;
using vardeno::brookmere::SimpleSpriteOrderSettings;

// Positions are turned into sorting orders, first by the formula on a settings object alone, then
// through the components that write the order to a group or a sprite. The component tests compare
// with the static GetOrder, so they do not depend on the values it uses. Component fields are set
// before the first Frames call.
class SpriteOrder : public testsupport::EngineTest {};

TEST_F(SpriteOrder, TheOrderIsTheRoundedCoordinateAlongTheAxisTimesTheScale) {
  SimpleSpriteOrderSettings s;
  s.computeAlongAxis = 2;
  s.spriteOrderByUnit = 10;
  s.computeAlongDirection = -1;
  EXPECT_EQ(s.Order({5, 7, 1.25f}), -12) << "-12.5 rounds to the even -12";
  s.computeAlongAxis = 0;
  s.computeAlongDirection = 1;
  // 0.35 times 10 is 3.5, which goes to 4, the even neighbour.
  EXPECT_EQ(s.Order({0.35f, 0, 0}), 4);
  engine::LogCapture log;
  // Valid axes are 0 to 2; any other logs a message and yields order 0 rather than reading past
  // the vector.
  s.computeAlongAxis = 3;
  EXPECT_EQ(s.Order({1, 1, 1}), 0);
  EXPECT_TRUE(log.Contains("SpriteOrderSettings: Axis not recognize"));
}

TEST_F(SpriteOrder, AStaticGroupTakesItsOrderOnceAndGoes) {
  engine::GameObject* g = engine::GameObject::Create("door");
  g->transform().SetPosition({0, 0, 2});
  auto* group = g->AddComponent<engine::SortingGroup>();
  auto* d = g->AddComponent<DynamicSpriteGroup>();
  d->isDynamic = false;
  Frames(2);
  EXPECT_EQ(group->sortingOrder, SimpleSpriteOrderSettings::GetOrder({0, 0, 2}));
  EXPECT_EQ(g->GetComponent<DynamicSpriteGroup>(), nullptr);
}

TEST_F(SpriteOrder, ADynamicSpriteFollowsItsPlaceAndKeepsItsAuthoredOffset) {
  engine::GameObject* g = engine::GameObject::Create("hero");
  auto* sprite = g->AddComponent<engine::SpriteRenderer>();
  // The authored 3 must be remembered apart from the current order. Adding to the current order
  // each frame would make the value drift.
  sprite->sortingOrder = 3;
  auto* o = g->AddComponent<SimpleSpriteOrder>();
  o->isDynamic = true;
  Frames(1);
  EXPECT_EQ(sprite->sortingOrder, 3 + SimpleSpriteOrderSettings::GetOrder({0, 0, 0}));
  g->transform().SetPosition({0, 0, -1.5f});
  Frames(1);
  EXPECT_EQ(sprite->sortingOrder, 3 + SimpleSpriteOrderSettings::GetOrder({0, 0, -1.5f}));
}

}  // namespace
