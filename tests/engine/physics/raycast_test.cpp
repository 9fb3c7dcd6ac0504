/*
 * Checks 3D raycasts against boxes: order of hits, hit geometry, and the filters by distance,
 * activity, layer and trigger. The geometry is a table of cases, each building one box and naming
 * the ray, distance and normal expected. The remaining tests set up a small scene, cast along a
 * simple axis and compare the names of the colliders hit, in order. Activity, layers and query
 * settings are changed between casts within a test, so the order of its steps matters.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

constexpr float TOLERANCE = 1e-4f;

// A free function so that the case builders further down, which are lambdas outside any fixture,
// can use it too. The fixture's Box only forwards to it.
BoxCollider* MakeBox(const char* name, Vector3 position, Vector3 size = {1, 1, 1}) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(position);
  auto* box = g->AddComponent<BoxCollider>();
  box->size = size;
  return box;
}

class RaycastTest : public testsupport::EngineTest {
 protected:
  static BoxCollider* Box(const char* name, Vector3 position, Vector3 size = {1, 1, 1}) {
    return MakeBox(name, position, size);
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->name());
    return out;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, TOLERANCE) << what;
  EXPECT_NEAR(a.y, b.y, TOLERANCE) << what;
  EXPECT_NEAR(a.z, b.z, TOLERANCE) << what;
}

TEST_F(RaycastTest, EveryHitComesBackNearestFirst) {
  Box("far", {0, 0, 15});
  Box("near", {0, 0, 5});
  Box("middle", {0, 0, 10});
  Box("beside", {3, 0, 10});
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far"}));
  // Distances run to the near face and not to the centre: 5 - 0.5 = 4.5.
  EXPECT_FLOAT_EQ(hits[0].distance, 4.5f);
  EXPECT_FLOAT_EQ(hits[2].distance, 14.5f);
  ExpectNear(hits[1].point, {0, 0, 9.5f}, "point");
  ExpectNear(hits[1].normal, {0, 0, -1}, "normal");
  EXPECT_EQ(hits[1].transform(), &hits[1].collider->transform());

  RaycastHit nearest;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), nearest));
  EXPECT_EQ(nearest.collider->name(), "near");
}

// The box is made by a function and not stored, because the cases are created before any test
// runs, while objects must belong to the test that uses them. The ray direction has to be of unit
// length for the distance to match GetPoint.
struct ShapeCase {
  const char* name;
  std::function<void()> build;  // makes one box named "box"
  Ray ray;
  float distance;
  Vector3 normal;
};

// GoogleTest finds this by its name and argument type and uses it to show the case by name in its
// output, in place of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BoxShapeTest : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

// Distance, point and normal are checked separately, since a wrong transform can leave one of them
// right. The closest point then ties the ray test to the collider's own idea of its surface.
TEST_P(BoxShapeTest, HitsTheTransformedBox) {
  GetParam().build();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(GetParam().ray, hit));
  EXPECT_NEAR(hit.distance, GetParam().distance, TOLERANCE);
  ExpectNear(hit.point, GetParam().ray.GetPoint(GetParam().distance), "point");
  ExpectNear(hit.normal, GetParam().normal, "normal");
  // The point lies on the box's surface.
  ExpectNear(hit.collider->ClosestPoint(hit.point), hit.point, "on surface");
}

// Sine and cosine of 45 degrees, so (S, 0, -S) has unit length.
const float S = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxShapeTest,
    ::testing::Values(
        ShapeCase{"LongBoxTurnedUpright",
                  [] {
                    // The length of 4 leaves the z axis, where the half size becomes 0.5, so the
                    // hit is at 10 - 0.5 = 9.5. Without the turn it would be at 8.
                    auto* b = MakeBox("box", {0, 0, 10}, {1, 1, 4});
                    b->transform().SetEulerAngles({90, 0, 0});  // its length now points up
                  },
                  Ray({0, 0, 0}, {0, 0, 1}), 9.5f, {0, 0, -1}},
        ShapeCase{"StretchedByScale",
                  [] { MakeBox("box", {0, 0, 10})->transform().SetLocalScale({1, 1, 6}); },
                  Ray({0, 0, 0}, {0, 0, 1}), 7.0f, {0, 0, -1}},
        ShapeCase{"ScaledParent",
                  [] {
                    GameObject* parent = GameObject::Create("parent");
                    // The parent's scale doubles both the offset and the box: the centre moves
                    // from 5 to 10 and the half size from 0.5 to 1, so the hit is at 9.
                    parent->transform().SetLocalScale({2, 2, 2});
                    GameObject* child = GameObject::Create("box", &parent->transform());
                    child->transform().SetLocalPosition({0, 0, 5});
                    child->AddComponent<BoxCollider>();
                  },
                  Ray({0, 0, 0}, {0, 0, 1}), 9.0f, {0, 0, -1}},
        ShapeCase{"OffCentreInLocalSpace",
                  [] {
                    auto* b = MakeBox("box", {0, 0, 10});
                    // The turn carries this offset to world +x, putting the centre at (1, 0, 10).
                    // The ray therefore runs along x = 1, where it would miss a box left at x = 0.
                    b->center = {0, 0, 1};
                    b->transform().SetEulerAngles({0, 90, 0});  // local +z turns to world +x
                  },
                  Ray({1, 0, 0}, {0, 0, 1}), 9.5f, {0, 0, -1}},
        ShapeCase{"ScaledThenTurned",
                  [] {
                    auto* b = MakeBox("box", {0, 0, 0});
                    // The scale acts along the box's own x axis before the turn, giving a half
                    // length of 1 along the ray. Starting 10 away, the ray travels 9.
                    b->transform().SetLocalScale({2, 1, 1});
                    b->transform().SetEulerAngles({0, 45, 0});  // local +x points to (S, 0, -S)
                  },
                  Ray(Vector3(-10 * S, 0, 10 * S), {S, 0, -S}), 9.0f, {-S, 0, S}},
        ShapeCase{"TurnedFaceSeenFromAbove",
                  [] {
                    auto* b = MakeBox("box", {0, 0, 0}, {2, 2, 2});
                    // The tilted top face crosses x = 0 at a height of 1 / cos 30, about 1.155, so
                    // the ray from 10 travels about 8.845. The normal tilts with the face to
                    // (-0.5, 0.866, 0).
                    b->transform().SetEulerAngles({0, 0, 30});
                  },
                  Ray({0, 10, 0}, {0, -1, 0}), 10.0f - 1.0f / std::cos(30 * DEG2RAD),
                  {-std::sin(30 * DEG2RAD), std::cos(30 * DEG2RAD), 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, MissesCountForNothing) {
  Box("box", {0, 0, 10});
  struct Case {
    const char* what;
    Ray ray;
    float maxDistance;
  };
  // The box spans 9.5 to 10.5 along z and 0.5 to each side. So x = 0.6 passes beside it and a
  // length of 9.4 ends in front of it. A ray that starts inside finds nothing, unlike the default
  // in 2D.
  for (const Case& c : {
           Case{"pointing away", Ray({0, 0, 0}, {0, 0, -1}), Physics::INFINITE_DISTANCE},
           Case{"passing beside", Ray({0.6f, 0, 0}, {0, 0, 1}), Physics::INFINITE_DISTANCE},
           Case{"too short", Ray({0, 0, 0}, {0, 0, 1}), 9.4f},
           Case{"starting inside", Ray({0, 0, 10}, {0, 0, 1}), Physics::INFINITE_DISTANCE},
       })
    EXPECT_TRUE(Physics::RaycastAll(c.ray, c.maxDistance).empty()) << c.what;
  EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 9.5f).size(), 1u);  // the limit itself reaches
  EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 0}}).empty());           // no direction
}

TEST_F(RaycastTest, OnlyEnabledCollidersOnActiveObjectsAnswer) {
  BoxCollider* box = Box("box", {0, 0, 10});
  Ray ray({0, 0, 0}, {0, 0, 1});
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(ray));
  RaycastHit hit;
  // The collider's own raycast follows the enabled flag just as the scene query does.
  EXPECT_FALSE(box->Raycast(ray, hit, 100));
  box->SetEnabled(true);
  EXPECT_TRUE(box->Raycast(ray, hit, 100));

  GameObject* parent = GameObject::Create("parent");
  // The parent sits at the origin without turn or scale, so the box stays in the ray's path. Only
  // the parent's active state can then change the result.
  box->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray));
  parent->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(ray));

  Destroy(parent);
  EXPECT_TRUE(Physics::Raycast(ray));  // still alive until the frame's updates are over
  Frames(1);
  EXPECT_FALSE(Physics::Raycast(ray));
}

TEST_F(RaycastTest, TemplatesAndInactiveCopiesAreNotHit) {
  BoxCollider* box = Box("box", {0, 0, 10});
  box->gameObject().SetActive(false);
  // A copy of an inactive object starts inactive too, so neither can be hit until the copy is
  // switched on.
  GameObject* copy = Instantiate(box->gameObject());
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  copy->SetActive(true);
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 1u);
  // Compared by address, to tell the copy from the object it was made from.
  EXPECT_EQ(&hits[0].collider->gameObject(), copy);
}

TEST_F(RaycastTest, LayerMasksChooseWhatIsHit) {
  Box("default", {0, 0, 5});
  Box("water", {0, 0, 10})->gameObject().layer = 4;
  Box("ignored", {0, 0, 15})->gameObject().layer = Physics::IGNORE_RAYCAST_LAYER;
  Ray ray({0, 0, 0}, {0, 0, 1});
  // Without a mask the ignore layer is left out, while other layers such as 4 are included.
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"default", "water"}));
  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::INFINITE_DISTANCE, Physics::ALL_LAYERS)),
            (std::vector<std::string>{"default", "water", "ignored"}));
  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::INFINITE_DISTANCE, 1 << 4)), (std::vector<std::string>{"water"}));
  // A given mask replaces the default instead of narrowing it, so everything except layer 4
  // includes the ignored box.
  EXPECT_EQ(Names(Physics::RaycastAll(ray, Physics::INFINITE_DISTANCE, ~(1 << 4))),
            (std::vector<std::string>{"default", "ignored"}));
}

TEST_F(RaycastTest, TriggersAreHitUnlessSwitchedOff) {
  Box("trigger", {0, 0, 5})->isTrigger = true;
  Box("solid", {0, 0, 10});
  Ray ray({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"trigger", "solid"}));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"solid"}));
  // The trigger setting is shared by all queries and outlives the call that changed it. Resetting
  // the engine brings back the default of hitting triggers.
  Engine::Instance().Reset();
  EXPECT_TRUE(Physics::queriesHitTriggers());
}

}  // namespace
