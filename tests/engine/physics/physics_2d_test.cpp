/*
 * Checks 2D colliders against flat rays, camera rays, point overlaps and closest points. Boxes are
 * placed in 3D, but flat queries ignore z, while a camera ray meets each box in the plane of its
 * own z. Queries that return several hits are turned into lists of object names, so one comparison
 * covers both which boxes were hit and in what order. Every box therefore needs a name that is
 * distinct within its test.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

constexpr float TOLERANCE = 1e-4f;

class Physics2DTest : public testsupport::EngineTest {
 protected:
  static BoxCollider2D* Box(const char* name, Vector3 position, Vector2 size = {1, 1}) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = size;
    return box;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit2D& h : hits) out.push_back(h.collider->name());
    return out;
  }
};

void ExpectNear(const Vector2& a, const Vector2& b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, TOLERANCE) << what;
  EXPECT_NEAR(a.y, b.y, TOLERANCE) << what;
}

TEST_F(Physics2DTest, RaycastAllComesNearestFirst) {
  Box("far", {9, 0, 0});
  Box("near", {3, 0, 0});
  Box("middle", {6, 0, 7});  // z does not matter to a 2D ray
  Box("above", {6, 2, 0});
  // The direction has length 2, yet the distance to the near box is 3 - 0.5 = 2.5, so distances
  // are in world units and not in multiples of the direction.
  auto hits = Physics2D::RaycastAll({0, 0}, {2, 0});
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far"}));
  EXPECT_FLOAT_EQ(hits[0].distance, 2.5f);
  EXPECT_FLOAT_EQ(hits[2].distance, 8.5f);
  ExpectNear(hits[1].point, {5.5f, 0});
  ExpectNear(hits[1].normal, {-1, 0});
  // Just short of the nearest face at 2.5.
  EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}, 2.4f).empty());
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(Physics2DTest, TurnedAndScaledRectangles) {
  BoxCollider2D* box = Box("box", {5, 0, 0});
  box->offset = {0, 1};  // local up, which the turn makes world -x
  box->transform().SetEulerAngles({0, 0, 90});
  box->transform().SetLocalScale({1, 3, 1});
  // Local y spans 1 +- 0.5, scaled by 3: 1.5 to 4.5 below x = 5 once turned.
  RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {1, 0});
  // The box centre lies at x = 5 - 3 = 2 and the box spans 0.5 to 3.5, so a ray from -10 travels
  // 10.5.
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 10.5f, TOLERANCE);
  ExpectNear(hit.normal, {-1, 0}, "normal");
  Bounds b = box->bounds();
  EXPECT_NEAR(b.min().x, 0.5f, TOLERANCE);
  EXPECT_NEAR(b.max().x, 3.5f, TOLERANCE);
}

TEST_F(Physics2DTest, RayStartingInsideHitsAtItsOrigin) {
  Box("around", {0, 0, 0}, {4, 4});
  Box("ahead", {5, 0, 0});
  auto hits = Physics2D::RaycastAll({0.5f, 0.5f}, {1, 0});
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"around", "ahead"}));
  // A start inside counts as a hit at distance 0, with a normal that points back against the ray
  // because no face was crossed.
  EXPECT_EQ(hits[0].distance, 0);
  ExpectNear(hits[0].point, {0.5f, 0.5f});
  ExpectNear(hits[0].normal, {-1, 0});
  // With this off, the box around the origin is left out and the one ahead is still found.
  Physics2D::SetQueriesStartInColliders(false);
  EXPECT_EQ(Names(Physics2D::RaycastAll({0.5f, 0.5f}, {1, 0})), (std::vector<std::string>{"ahead"}));
}

TEST_F(Physics2DTest, CameraRayMeetsShapesInTheirPlanesNearestFirst) {
  Box("back", {0, 0, 5}, {2, 2});
  Box("front", {0, 0, 2}, {2, 2});
  Box("aside", {4, 0, 1});
  Ray ray({0.5f, 0.5f, -10}, {0, 0, 1});
  auto hits = Physics2D::GetRayIntersectionAll(ray);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"front", "back"}));
  // The ray starts at z = -10, so the planes at 2 and 5 are 12 and 15 away. The limit of 13 used
  // below falls between them.
  EXPECT_FLOAT_EQ(hits[0].distance, 12);
  EXPECT_FLOAT_EQ(hits[1].distance, 15);
  ExpectNear(hits[0].point, {0.5f, 0.5f});
  EXPECT_EQ(Names(Physics2D::GetRayIntersectionAll(ray, 13)), (std::vector<std::string>{"front"}));
  EXPECT_TRUE(Physics2D::GetRayIntersectionAll(Ray({0.5f, 0.5f, -10}, {0, 0, -1})).empty());

  // A slanted ray crosses each plane at a different place.
  auto slanted = Physics2D::GetRayIntersectionAll(Ray({4, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(Names(slanted), (std::vector<std::string>{"aside"}));
  // It starts at x = 4 on the plane of "aside" and reaches x = 0 at z = 5, inside "back". At z = 2
  // it is at x = 3, outside "front", which spans -1 to 1.
  Ray toBack({4, 0, 1}, {-4, 0, 4});
  EXPECT_EQ(Names(Physics2D::GetRayIntersectionAll(toBack)), (std::vector<std::string>{"aside", "back"}));
}

TEST_F(Physics2DTest, OverlapPointSkipsDisabledInactiveAndMaskedOut) {
  BoxCollider2D* a = Box("a", {0, 0, 0}, {2, 2});
  BoxCollider2D* b = Box("b", {0.5f, 0, 0}, {2, 2});
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), a);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0}).size(), 2u);
  // Stays disabled for the rest of the test, so from here on only b can answer.
  a->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), b);
  b->gameObject().layer = Physics::IGNORE_RAYCAST_LAYER;
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), nullptr);
  // The default mask leaves this layer out, but a mask that names it finds the box.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, 1 << Physics::IGNORE_RAYCAST_LAYER), b);
  b->gameObject().layer = 9;
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, ~(1 << 9)), nullptr);
  b->gameObject().SetActive(false);
  // All layers are allowed here, so only the inactive object can explain the empty result.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, Physics::ALL_LAYERS), nullptr);
  EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, 100, Physics::ALL_LAYERS).empty());
}

TEST_F(Physics2DTest, ClosestPoints) {
  BoxCollider2D* box = Box("box", {0, 0, 3}, {2, 2});
  EXPECT_EQ(box->ClosestPoint({0.25f, -0.5f}), Vector2(0.25f, -0.5f));
  ExpectNear(box->ClosestPoint({4, 0.5f}), {1, 0.5f});
  box->transform().SetEulerAngles({0, 0, 45});
  ExpectNear(box->ClosestPoint({5, 0}), {std::sqrt(2.0f), 0});
  // The flat shape keeps the object's z in its bounds.
  EXPECT_FLOAT_EQ(box->bounds().center.z, 3);
}

}  // namespace
