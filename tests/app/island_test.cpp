// The first island of the game binary, played through the real input path.
#include <string>

#include "app/scene_registry.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "game/puzzle/puzzle_manager.h"
#include "tests/support/game_scenes_test.h"

using namespace engine;
using vardeno::brookmere::EGameStatut;
using vardeno::brookmere::PuzzleManager;

namespace {

class IslandTest : public testsupport::GameScenesTest {};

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
