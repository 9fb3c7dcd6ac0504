/*
 * Compares a camera's conversions between world, viewport and screen, and the rays it casts, with
 * points worked out by hand. The fixture fixes the screen size and builds cameras with round view
 * sizes, which the expected numbers depend on. The GL matrices are then held against those same
 * conversions, so a failure there is easiest to read once the conversion tests pass. The last
 * tests cover how the main camera is chosen and how cameras are ordered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

constexpr float EPS = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = EPS) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(200, 100);
  }
  // Both view sizes are set whatever the mode. At 90 degrees half the view's height equals the
  // distance, as tan 45 = 1; the orthographic view is 2 * 5 = 10 units high and, on this 2:1
  // screen, 20 wide.
  Camera* MakeCamera(const Vector3& position, const Vector3& euler, bool ortho = false) {
    GameObject* g = GameObject::Create("Camera");
    g->transform().SetPosition(position);
    g->transform().SetEulerAngles(euler);
    auto* c = g->AddComponent<Camera>();
    c->orthographic = ortho;
    c->fieldOfView = 90;
    c->orthographicSize = 5;
    return c;
  }
};

// A 90 degree vertical field of view on a 200 x 100 screen: at distance d the view is 2d high
// and 4d wide.
TEST_F(CameraTest, PerspectiveWorldToViewportAndScreen) {
  Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0});
  struct Case {
    Vector3 world, viewport;
  } cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},
      {{10, 5, 10}, {0.75f, 0.75f, 10}},
      {{-20, -10, 10}, {0, 0, 10}},
      {{20, 10, 10}, {1, 1, 10}},
      {{2, -1, 4}, {0.625f, 0.375f, 4}},
  };
  for (const Case& k : cases) {
    ExpectNear(c->WorldToViewportPoint(k.world), k.viewport);
    ExpectNear(c->WorldToScreenPoint(k.world), {k.viewport.x * 200, k.viewport.y * 100, k.viewport.z});
    // The way back needs the depth kept in z, which is a distance in world units and not a 0 to 1
    // value.
    ExpectNear(c->ViewportToWorldPoint(k.viewport), k.world);
  }
}

TEST_F(CameraTest, LeftHandedTurnsAndPitch) {
  // Looking east (+90 about y): north lies on the left, south on the right.
  Camera* east = MakeCamera({0, 0, 0}, {0, 90, 0});
  ExpectNear(east->WorldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10});
  // At distance 10 the view is 40 wide, so 5 units south is 5 / 40 = 0.125 right of the centre.
  ExpectNear(east->WorldToViewportPoint({10, 0, -5}), {0.625f, 0.5f, 10});
  ExpectNear(east->WorldToViewportPoint({10, 0, 5}), {0.375f, 0.5f, 10});
  // Looking straight down (+90 about x): north is at the top of the picture.
  Camera* down = MakeCamera({0, 10, 0}, {90, 0, 0});
  ExpectNear(down->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
  ExpectNear(down->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.75f, 10});
  ExpectNear(down->WorldToViewportPoint({10, 0, 0}), {0.75f, 0.5f, 10});
}

TEST_F(CameraTest, PerspectiveScreenPointToRay) {
  Camera* c = MakeCamera({1, 2, 3}, {0, 0, 0});
  Ray centre = c->ScreenPointToRay({100, 50, 0});
  ExpectNear(centre.origin, {1, 2, 3 + 0.3f});
  ExpectNear(centre.direction, {0, 0, 1});
  Ray corner = c->ScreenPointToRay({200, 100, 0});
  // The ray starts on the near plane, 0.3 ahead of the camera, not at the camera itself. There the
  // view's half height is 0.3 and its half width 0.6, which gives the corner's offsets.
  ExpectNear(corner.origin, {1 + 0.6f, 2 + 0.3f, 3 + 0.3f});
  ExpectNear(corner.direction, glm::normalize(Vector3(2, 1, 1)));
  // Every point of the ray projects back onto the same screen point.
  ExpectNear(c->WorldToScreenPoint(corner.GetPoint(7)), {200, 100, 0.3f + 7 / std::sqrt(6.0f)}, 1e-3f);
}

TEST_F(CameraTest, OrthographicConversionsAndRay) {
  Camera* c = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
  ExpectNear(c->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
  ExpectNear(c->WorldToViewportPoint({10, 5, 0}), {1, 1, 10});
  // Distance changes only z here: -5 / 20 + 0.5 = 0.25 and 2.5 / 10 + 0.5 = 0.75, though the point
  // is 30 away.
  ExpectNear(c->WorldToViewportPoint({-5, 2.5f, 20}), {0.25f, 0.75f, 30});
  ExpectNear(c->ScreenToWorldPoint({50, 25, 3}), {-5, -2.5f, -7});
  Ray r = c->ScreenPointToRay({50, 25, 0});
  ExpectNear(r.origin, {-5, -2.5f, -9.7f});
  ExpectNear(r.direction, {0, 0, 1});
}

TEST_F(CameraTest, ViewportRectAndTargetTextureSetPixelSize) {
  Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0});
  c->rect = Rect(0.5f, 0, 0.5f, 1);
  EXPECT_EQ(c->pixelWidth(), 100);
  EXPECT_EQ(c->pixelHeight(), 100);
  EXPECT_FLOAT_EQ(c->aspect(), 1.0f);
  // The camera covers the right half of the screen, pixels 100 to 200, so x = 150 is its middle:
  // (150 - 100) / 100 = 0.5.
  ExpectNear(c->ScreenToViewportPoint({150, 50, 2}), {0.5f, 0.5f, 2});
  ExpectNear(c->ViewportToScreenPoint({0, 1, 0}), {100, 100, 0});
  c->rect = Rect(0, 0, 1, 1);
  c->targetTexture = std::make_shared<RenderTexture>(64, 32);
  EXPECT_EQ(c->pixelWidth(), 64);
  EXPECT_EQ(c->pixelHeight(), 32);
}

// The GL matrices must agree with the conversions above: this is where the left-handed world
// meets GL's right-handed clip space.
TEST_F(CameraTest, GlMatricesAgreeWithViewportConversion) {
  for (bool ortho : {false, true}) {
    // Turned about all three axes and moved off the origin, so agreement does not rest on a view
    // lined up with the world.
    Camera* c = MakeCamera({3, 4, -6}, {25, -40, 10}, ortho);
    Matrix4x4 clip = c->projectionMatrix() * c->worldToCameraMatrix();
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(2, -1, 3), Vector3(-1, 5, 1)}) {
      Vector4 h = clip * Vector4(p, 1);
      // Dividing by w gives coordinates from -1 to 1; the checks halve them and add 0.5 to reach
      // the viewport's 0 to 1.
      Vector3 ndc = Vector3(h) / h.w;
      Vector3 v = c->WorldToViewportPoint(p);
      EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f) << (ortho ? "ortho" : "perspective");
      EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f) << (ortho ? "ortho" : "perspective");
      EXPECT_GT(v.z, 0);
      // A point in front of the camera lies between the clip planes in depth.
      EXPECT_GT(ndc.z, -1);
      EXPECT_LT(ndc.z, 1);
      ExpectNear(c->ViewportToWorldPoint(v), p, 1e-3f);
    }
    DestroyImmediate(&c->gameObject());
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), first);
  tagged->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  // A disabled camera loses its claim despite the tag, and an inactive object takes its camera out
  // too, so with both out there is no main camera.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->SetEnabled(true);
  EXPECT_EQ(Camera::main(), tagged);
}

TEST_F(CameraTest, AllCamerasDrawInDepthOrder) {
  Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0});
  a->depth = 1;
  b->depth = -1;
  c->depth = 1;
  // Lower depth comes first; a and c tie at 1 and keep the order they were made in.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

}  // namespace
