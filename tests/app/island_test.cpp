// The first island of the game binary, played through the real input path.
#include <string>

#include "app/scene_registry.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "game/puzzle/puzzle_manager.h"
#include "tests/support/engine_test.h"

using namespace engine;
using vardeno::brookmere::EGameStatut;
using vardeno::brookmere::PuzzleManager;

namespace {

class IslandTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlatformConfig config;
    config.headless = true;
    std::string error;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
    brookmere::app::RegisterAll();
  }
  void TearDown() override {
    Platform::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(IslandTest, TheFirstIslandIsPlayableAndWonByWalkingEast) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Island"));
  Frames(3);
  auto* puzzle = FindObjectOfType<PuzzleManager>();
  ASSERT_NE(puzzle, nullptr);
  std::string last;
  puzzle->onEventJudged = [&](const auto&, EGameStatut s) { last = s == EGameStatut::Win ? "Win" : s == EGameStatut::Lose ? "Lose" : "Continue"; };

  // Five steps east, each a separate press, then Space to walk.
  ScriptedInput script;
  int frame = 0;
  for (int i = 0; i < 5; ++i, frame += 20) script.KeyPress(frame, EKeyCode::RightArrow);
  script.KeyPress(frame + 20, EKeyCode::Space);
  script.Play();
  for (int i = 0; i < 60 * 20 && last != "Win" && last != "Lose"; ++i) Frames(1);
  EXPECT_EQ(last, "Win");
}

}  // namespace
