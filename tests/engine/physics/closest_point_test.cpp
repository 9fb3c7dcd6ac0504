/*
 * Checks the closest point, bounds and point overlap of box colliders that are moved, turned,
 * scaled or off centre. Each test places boxes through the fixture and compares the answer with
 * one worked out from half sizes and diagonals. Results that pass through a rotation are compared
 * within a small tolerance.
 */
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

constexpr float TOLERANCE = 1e-4f;

class ClosestPointTest : public testsupport::EngineTest {
 protected:
  static BoxCollider* Box(Vector3 position, Vector3 size, Vector3 euler = {0, 0, 0}) {
    GameObject* g = GameObject::Create("box");
    g->transform().SetPosition(position);
    g->transform().SetEulerAngles(euler);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, TOLERANCE);
  EXPECT_NEAR(a.y, b.y, TOLERANCE);
  EXPECT_NEAR(a.z, b.z, TOLERANCE);
}

TEST_F(ClosestPointTest, PointInsideIsItself) {
  BoxCollider* box = Box({1, 2, 3}, {2, 2, 2}, {10, 20, 30});
  // About 0.37 from the centre, less than the half size of 1, so it is inside however the box is
  // turned. The exact comparison requires the point back unchanged, without rounding from a trip
  // through local space.
  Vector3 inside(1.3f, 2.1f, 2.8f);
  EXPECT_EQ(box->ClosestPoint(inside), inside);
}

TEST_F(ClosestPointTest, PointOutsideLandsOnTheSurface) {
  BoxCollider* box = Box({0, 0, 10}, {2, 4, 2});
  ExpectNear(box->ClosestPoint({5, 0, 10}), {1, 0, 10});
  ExpectNear(box->ClosestPoint({5, 9, 0}), {1, 2, 9});  // a corner
}

TEST_F(ClosestPointTest, TurnedBoxMeetsThePointAtItsCorner) {
  BoxCollider* box = Box({0, 0, 0}, {2, 2, 2}, {0, 45, 0});
  // Half the diagonal of a 2 by 2 square, which is how far a corner reaches along x after a 45
  // degree turn.
  float r = std::sqrt(2.0f);
  ExpectNear(box->ClosestPoint({5, 0, 0}), {r, 0, 0});
  ExpectNear(box->ClosestPoint({5, 3, 0}), {r, 1, 0});
}

TEST_F(ClosestPointTest, CentreAndScaleMoveTheShape) {
  BoxCollider* box = Box({0, 0, 0}, {1, 1, 1});
  box->center = {0, 0, 2};
  // Scale stretches the half width from 0.5 to 2, while the centre stays at z = 2.
  box->transform().SetLocalScale({4, 1, 1});
  ExpectNear(box->ClosestPoint({10, 0, 2}), {2, 0, 2});
}

TEST_F(ClosestPointTest, BoundsEncloseTheTurnedBox) {
  BoxCollider* box = Box({1, 0, 0}, {2, 2, 2}, {0, 45, 0});
  Bounds b = box->bounds();
  float r = std::sqrt(2.0f);
  ExpectNear(b.center, {1, 0, 0});
  ExpectNear(b.extents, {r, 1, r});
}

TEST_F(ClosestPointTest, OverlapPointFindsTheBoxesAroundIt) {
  Box({0, 0, 0}, {2, 2, 2});
  BoxCollider* turned = Box({2, 0, 0}, {2, 2, 2}, {0, 45, 0});
  EXPECT_EQ(Physics::OverlapPoint({0.95f, 0, 0}).size(), 2u);  // inside both (the turned one reaches x = 0.59)
  // The turned box reaches x = 2 + 1.414 = 3.414 and the other ends at 1.
  auto only = Physics::OverlapPoint({3.3f, 0, 0});
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0], turned);
}

}  // namespace
