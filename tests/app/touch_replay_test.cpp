// A session with two fingers touching props is recorded, replayed in a fresh engine and
// rendered offscreen: the replay draws the same frames.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/island_touchables.h"
#include "game/tiles/templates/art_sprites.h"
#include "tests/support/engine_test.h"

using namespace engine;
using vardeno::brookmere::IslandTouchables;

namespace {

// Frame numbers counted from the start of Shoot, in rising order because Shoot runs only the
// difference between neighbours. The entry at index 1, frame 20, is also the one compared with the
// untouched meadow at the end of the test.
constexpr int SHOTS[] = {8, 20, 34};

class TouchReplayTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture goes first and the platform comes up on top of it; TearDown undoes the two
    // in the opposite order. A failed assertion here keeps the test body from running.
    EngineTest::SetUp();
    PlatformConfig config;
    config.width = 320;
    config.height = 200;
    config.msaaSamples = 0;
    config.vsync = false;
    config.audio = false;
    std::string error;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
  }
  void TearDown() override {
    Platform::Shutdown();
    EngineTest::TearDown();
  }

  // Three flowers in a row in front of the camera, dressed as the island's props are.
  static std::vector<Vector2> Meadow() {
    // A fixed seed gives each meadow the same random numbers, so the runs can differ only through
    // their touches.
    Random::InitState(11);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0.4f, -4});
    cam->AddComponent<Camera>();
    auto* touchables = GameObject::Create("Meadow")->AddComponent<IslandTouchables>();
    std::vector<Vector2> screen;
    const char* art[] = {"Flower_Pink", "Flower_Yellow", "Flower_Blue"};
    for (int i = 0; i < 3; ++i) {
      GameObject* flower = GameObject::Create(std::string("Flower ") + art[i]);
      flower->transform().SetPosition({-1.2f + 1.2f * static_cast<float>(i), 0, 0});
      flower->transform().SetLocalScale({3, 3, 3});
      flower->AddComponent<SpriteRenderer>()->sprite =
          vardeno::brookmere::art::GetSprite(std::string("Art/World_01/Props/") + art[i]);
      touchables->MakeTouchable(*flower);
      // The point lies 0.15 above the flower's origin and is projected through the main camera, so
      // the camera must already exist and carry its tag. The results are the screen positions the
      // scripted fingers aim at.
      Vector3 s = Camera::main()->WorldToScreenPoint(flower->transform().position() + Vector3(0, 0.15f, 0));
      screen.emplace_back(s.x, s.y);
    }
    return screen;
  }

  // Runs the frames of the session and writes the shots; returns their bytes.
  std::vector<std::string> Shoot(const std::string& label) {
    std::vector<std::string> shots;
    int frame = 0;
    for (int shot : SHOTS) {
      // Runs only the frames still missing: 8, then 12, then 14 for the shots at 8, 20 and 34.
      Frames(shot - frame);
      frame = shot;
      auto file = Storage::PersistentDataPath() / (label + "-" + std::to_string(shot) + ".png");
      std::string error;
      EXPECT_TRUE(Platform::SaveScreenshot(file.string(), &error)) << error;
      std::ifstream in(file, std::ios::binary);
      // The whole PNG is kept as bytes. A file that could not be opened gives an empty string,
      // which the test rejects separately, since two empty shots would compare equal.
      shots.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return shots;
  }
};

TEST_F(TouchReplayTest, ARecordedSessionWithTwoFingersReplaysToTheSameFrames) {
  std::filesystem::create_directories(Storage::PersistentDataPath());
  const auto session = Storage::PersistentDataPath() / "fingers.txt";
  std::vector<std::string> recorded;
  {
    std::vector<Vector2> at = Meadow();
    // The replay and the untouched run also wait two frames before Shoot, so all three sessions
    // begin at the same age of the scene.
    Frames(2);
    InputRecorder recorder;
    // The recorder starts before the script plays, so the first tap falls inside the recording.
    ASSERT_TRUE(recorder.Start(session));
    ScriptedInput fingers;
    fingers.Tap(2, at[0], 0);              // finger 0 taps the first flower...
    fingers.Press(6, at[2], 14, 1);        // ...finger 1 holds the third...
    fingers.Drag(9, {at[1], at[1] + Vector2(30, 4)}, 3, 0);  // ...while finger 0 presses the second and slides off
    fingers.Play();
    recorded = Shoot("recorded");
    recorder.Stop();
    ASSERT_GE(recorder.timeline().events().size(), 7u);
  }

  // The recorder and the script went out of scope with the block above, so neither outlives the
  // engine state it worked with. Meadow then seeds the generator again, and the fingers come from
  // the file alone.
  Engine::Instance().Reset();
  Meadow();
  Frames(2);
  std::string error;
  auto loaded = ScriptedInput::Load(session, &error);
  ASSERT_TRUE(loaded) << error;
  loaded->Play();
  const std::vector<std::string> replayed = Shoot("replayed");
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_FALSE(recorded[i].empty());
    // Comparing inside EXPECT_TRUE keeps binary PNG data out of the failure message, which names
    // the frame instead.
    EXPECT_TRUE(replayed[i] == recorded[i]) << "frame " << SHOTS[i] << " differs";
  }

  // The touches show: without them the meadow stands still.
  Engine::Instance().Reset();
  Meadow();
  Frames(2);
  const std::vector<std::string> untouched = Shoot("untouched");
  // By frame 20 all three gestures, scripted for frames 2, 6 and 9, have begun.
  EXPECT_FALSE(untouched[1] == recorded[1]);
}

}  // namespace
