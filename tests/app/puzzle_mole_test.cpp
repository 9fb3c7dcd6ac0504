// The moles of the shipped door art: on every world's doors, shown in a level with a door,
// and pressed through the real input path (the touch layer).
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "game/progress/puzzle_settings.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/mole.h"
#include "game/tiles/world_settings.h"
#include "tests/support/game_scenes_test.h"

using namespace engine;
namespace bm = vardeno::brookmere;

namespace {

// Tests here load a level with PlayLevelWithADoor, step it with RunUntil and press with TapOn, so
// each of them works on whatever scene is currently active.
class PuzzleMoleTest : public testsupport::GameScenesTest {
 protected:
  void TearDown() override {
    // The scene setup outlives the fixture object, so it is emptied here to keep the chosen single
    // level out of later tests.
    bm::GameSceneSetup() = {};
    testsupport::GameScenesTest::TearDown();
  }

  // Single-level play of the first world's second level: a key and its door.
  bm::PuzzleManager* PlayLevelWithADoor() {
    std::filesystem::path file = Resources::FindFile("Levels/World_01/Level_02.png", {""});
    std::string error;
    std::shared_ptr<Texture2D> image = file.empty() ? nullptr : Texture2D::FromFile(file, &error);
    // A null image covers both a file that was not found and one that would not load; in the first
    // case the error text is empty.
    if (!image) {
      ADD_FAILURE() << "no level image: " << error;
      return nullptr;
    }
    image->name = "Level_02";
    // Starting from an empty setup leaves the fields not assigned below at their defaults. All of
    // it is filled in before the load is requested.
    bm::GameSceneSetup() = {};
    bm::GameSceneSetup().singleLevel = image;
    bm::GameSceneSetup().singleWorld = Resources::Load<bm::data::WorldSettings>("Worlds/World_01_Settings");
    bm::data::PuzzleSettings::isFromSingleLevel = true;
    SceneManager::LoadSceneAsync(bm::GAME_SCENE);
    // The load is asynchronous, so frames have to pass before the manager's instance is read.
    Frames(3);
    return bm::PuzzleManager::instance;
  }

  template <class Pred>
  bool RunUntil(Pred done, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frames. With a
    // limit of 30, at most 30 frames run and the last check comes after the thirtieth.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  static bool InState(Animator* a, const char* state) { return a->GetCurrentAnimatorStateInfo(0).IsName(state); }

  // A finger tap where the mole stands, checked to reach the mole first.
  static void TapOn(GameObject& mole) {
    // The collider's centre is projected to the screen and a ray is cast back through that same
    // point. A failed assertion only leaves this helper: no tap is sent, and the calling test
    // carries on.
    Vector3 screen = Camera::main()->WorldToScreenPoint(mole.GetComponent<BoxCollider>()->bounds().center);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(screen), hit));
    ASSERT_EQ(hit.gameObject(), &mole) << "something stands in front of the mole";
    ScriptedInput tap;
    // The last argument makes this a finger rather than a mouse tap. Callers must run frames after
    // Play for the press to be handled.
    tap.Tap(0, {screen.x, screen.y}, 0);
    tap.Play();
  }
};

TEST_F(PuzzleMoleTest, EveryWorldsDoorsHaveAMoleWithItsAnimationsAndAGradient) {
  const char* worlds[] = {"World_01_Settings", "World_02_Settings", "World_03_Settings", "World_04_Settings",
                          "World_05_Settings"};
  for (const char* name : worlds) {
    auto* world = Resources::Load<bm::data::WorldSettings>(std::string("Worlds/") + name);
    ASSERT_NE(world, nullptr) << name;
    ASSERT_FALSE(world->meshsKeys.empty()) << name;
    for (const bm::data::TileKey& k : world->meshsKeys) {
      GameObject* door = world->GetDoor(k.keyName);
      ASSERT_NE(door, nullptr) << name;
      auto* hole = door->GetComponent<bm::KeyDoorToWorldColor>();
      ASSERT_NE(hole, nullptr) << door->name;
      hole->ApplyColor(Color::White());  // finds its parts
      ASSERT_TRUE(hole->mole && hole->gradient) << name << " " << door->name;
      EXPECT_FALSE(hole->mole->activeSelf()) << "hidden until shown";
      EXPECT_FALSE(hole->gradient->activeSelf());
      ASSERT_NE(hole->mole->GetComponent<bm::Mole>(), nullptr);
      ASSERT_NE(hole->mole->GetComponent<BoxCollider>(), nullptr) << "it is pressed through its collider";
      auto* animator = hole->mole->GetComponent<Animator>();
      ASSERT_NE(animator, nullptr);
      AnimatorController* controller = animator->runtimeAnimatorController.Get();
      ASSERT_NE(controller, nullptr) << "the mole's controller did not load";
      // Lookups give an index, and 0 is a valid one, so found means zero or more.
      for (const char* state : {"Mole_Out", "Mole_Laugh"}) EXPECT_GE(controller->FindState(0, state), 0) << state;
      for (const char* trigger : {"Touch", "Abort"}) EXPECT_GE(controller->FindParameter(trigger), 0) << trigger;
      Destroy(door);
    }
  }
}

TEST_F(PuzzleMoleTest, AShowingMoleTakesAPressThroughTheTouchLayerOnlyOnceItIsOutThenLeaves) {
  bm::PuzzleManager* pm = PlayLevelWithADoor();
  ASSERT_NE(pm, nullptr);
  ASSERT_FALSE(pm->molesHole().empty());
  // Equal bounds fix the wait at 0.1 seconds, about 6 frames at 60 a second and well within the 30
  // allowed below. They must be set before SetNextTimingMole picks the time.
  pm->timeMinBeforeAppear = pm->timeMaxBeforeAppear = 0.1f;
  pm->SetNextTimingMole();
  ASSERT_TRUE(RunUntil([&] { return pm->currentMole() != nullptr; }, 30));
  bm::KeyDoorToWorldColor* hole = pm->currentMole();
  GameObject* mole = hole->mole.Get();
  ASSERT_NE(mole, nullptr);
  EXPECT_TRUE(mole->activeSelf());
  EXPECT_TRUE(hole->gradient->activeSelf());
  Frames(1);
  auto* animator = mole->GetComponent<Animator>();
  ASSERT_TRUE(InState(animator, "Mole_In"));

  TapOn(*mole);  // still popping out: not yet
  // Without these frames the check below would pass merely because the tap had not been handled
  // yet.
  Frames(3);
  EXPECT_FALSE(InState(animator, "Mole_Hit"));

  ASSERT_TRUE(RunUntil([&] { return InState(animator, "Mole_Out"); }, 60));
  TapOn(*mole);
  Frames(3);
  EXPECT_TRUE(InState(animator, "Mole_Hit")) << "the press reached the mole and set Touch";

  // Taken while the mole is still showing, so the time that brought this mole out is already past.
  // If that was 0.5 and this reads 1.5, a leftover 0.5 fails the last check and only a newly set
  // time passes.
  const float before = static_cast<float>(Time::time());
  ASSERT_TRUE(RunUntil([&] { return !mole->activeSelf(); }, 90)) << "the mole's animation ends by hiding it";
  EXPECT_FALSE(hole->gradient->activeSelf());
  EXPECT_EQ(pm->currentMole(), nullptr);
  EXPECT_GE(pm->nextTimingMoleAppear(), before) << "the next mole is timed from its leaving";
}

}  // namespace
