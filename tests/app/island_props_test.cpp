// The island's standing props, touched through the real input path.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/scene_registry.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/island_touchables.h"
#include "game/puzzle/sea_boat.h"
#include "tests/support/game_scenes_test.h"
#include "toolkit/input/touch_covfefe.h"

using namespace engine;
using vardeno::brookmere::IslandTouchables;
using vardeno::brookmere::SeaBoat;
using vardeno::tools::ExtTouchCovfefe;
using vardeno::tools::TouchCovfefe;

namespace {

// Loads the island scene and checks two kinds of moving scenery over counted frames. The prop test
// aims a scripted finger through the main camera and follows the wobble and the particles from
// touch to rest and on to a second touch. The boat test sends no input: it samples the boat's
// position and its bobbing child as time passes.
class IslandPropsTest : public testsupport::GameScenesTest {};

TEST_F(IslandPropsTest, ATouchedPropWobblesAndPuffsOncePerTouch) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Island"));
  Frames(3);
  auto* props = FindObjectOfType<IslandTouchables>();
  ASSERT_NE(props, nullptr);
  ASSERT_FALSE(props->props().empty());

  // The prop nearest the camera along its own ray: nothing stands in front of it.
  GameObject* prop = props->props().front().Get();
  ASSERT_NE(prop, nullptr);
  Vector3 centre = prop->GetComponent<BoxCollider>()->bounds().center;
  Vector3 screen = Camera::main()->WorldToScreenPoint(centre);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(screen), hit));
  // Another object may stand in front of the prop first aimed at, so the test goes on with
  // whatever the ray hits, as that is what a finger at this point would reach.
  prop = hit.gameObject();
  auto* wobble = prop->GetComponent<ExtTouchCovfefe>();
  ASSERT_NE(wobble, nullptr);
  // Taken before the touch, as the angle the wobble must leave and later return to.
  const float rest = prop->transform().eulerAngles().z;

  ScriptedInput hold;  // one finger held on the prop for half a second
  hold.Press(0, {screen.x, screen.y}, 30, 0);
  hold.Play();
  Frames(3);
  EXPECT_TRUE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
  EXPECT_NE(prop->transform().eulerAngles().z, rest);
  ParticleSystem* puff = ExtTouchCovfefe::cachedFx().begin()->second.Get();
  ASSERT_NE(puff, nullptr);
  const int puffed = puff->particleCount();
  EXPECT_EQ(puffed, 9);

  Frames(20);  // still held: no second reaction
  // Particles may have died by now, so fewer is fine; a second puff would push the count above the
  // first.
  EXPECT_LE(puff->particleCount(), puffed);
  Frames(60);
  // 83 frames after the press began, well past the release at about frame 30.
  EXPECT_FALSE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
  EXPECT_NEAR(prop->transform().eulerAngles().z, rest, 1e-3f);

  ScriptedInput tap;  // a new touch reacts again
  tap.Tap(0, {screen.x, screen.y}, 0);
  tap.Play();
  Frames(3);
  EXPECT_TRUE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
}

TEST_F(IslandPropsTest, TheBoatDriftsAlongItsCurveThereAndBackBobbingOnTheWaves) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Island"));
  Frames(3);
  auto* boat = FindObjectOfType<SeaBoat>();
  ASSERT_NE(boat, nullptr);
  Transform* bob = boat->transform().Find("Bob");
  ASSERT_NE(bob, nullptr);
  const float start = boat->transform().position().x;
  // The extremes start far outside the real range, so the first sample replaces both.
  float lowest = 1e9f, highest = -1e9f, roll = 0;
  for (int i = 0; i < 240; ++i) {  // four seconds: out on its way east, bobbing all along
    Frames(1);
    lowest = std::min(lowest, bob->localPosition().y);
    highest = std::max(highest, bob->localPosition().y);
    float z = bob->localEulerAngles().z;
    // Euler angles may read as 0 to 360, so a lean of -6 can come back as 354; 354 - 360 = -6,
    // whose size is 6.
    roll = std::max(roll, std::fabs(z > 180 ? z - 360 : z));
  }
  EXPECT_GT(boat->transform().position().x, start + 0.5f);
  EXPECT_NEAR(lowest, 0, 0.01f);
  EXPECT_NEAR(highest, 0.05f, 0.01f);
  EXPECT_NEAR(roll, 6, 0.5f);
  // Past the end of its way it turns back, facing west.
  Frames(static_cast<int>(boat->travelTime * 60) - 240 + 60);
  // The 240 frames already run were subtracted, so the boat is now about a second past its travel
  // time. With a travelTime of 10 that is 600 - 240 + 60 = 420 more frames, 660 in all.
  const float back = boat->progress();
  const float x = boat->transform().position().x;
  Frames(30);
  EXPECT_LT(boat->progress(), back);
  EXPECT_LT(boat->transform().position().x, x);
  EXPECT_TRUE(boat->transform().Find("Bob/Sprite")->gameObject().GetComponent<SpriteRenderer>()->flipX);
}

}  // namespace
