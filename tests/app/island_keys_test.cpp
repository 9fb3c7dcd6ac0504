// The start scene's key bindings, through the real input path.
#include <string>

#include "app/scene_registry.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "game/puzzle/puzzle_manager.h"
#include "tests/support/game_scenes_test.h"

using namespace engine;
using vardeno::brookmere::EGameState;
using vardeno::brookmere::PuzzleManager;

namespace {

// Loads the island, presses the right arrow to draw a step and then Return, and watches the
// puzzle's state to see that Return starts the walk.
class IslandKeysTest : public testsupport::GameScenesTest {};

TEST_F(IslandKeysTest, ReturnPlaysTheDrawnPathLikeSpace) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Island"));
  Frames(3);
  auto* puzzle = FindObjectOfType<PuzzleManager>();
  ASSERT_NE(puzzle, nullptr);
  ScriptedInput script;
  script.KeyPress(0, EKeyCode::RightArrow);
  script.KeyPress(20, EKeyCode::Return);
  script.Play();
  Frames(20);
  // Still idle after the arrow, so the Play state seen below comes from Return, scripted for frame
  // 20.
  EXPECT_EQ(puzzle->gameState(), EGameState::Idle);
  bool played = false;
  // Checked frame by frame, stopping at the first Play.
  for (int i = 0; i < 10 && !played; ++i) {
    Frames(1);
    played = puzzle->gameState() == EGameState::Play;
  }
  EXPECT_TRUE(played);
}

}  // namespace
