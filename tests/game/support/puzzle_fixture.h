#pragma once
// A small world made in code for the puzzle tests: a colour table, level images painted
// from text maps, a world with plain pieces, a hero and two friends whose animations send
// their sync events, a camera, and the puzzle controller on top.
//
// Map characters: ~ water, . ground, , path colour, S start, # obstacle, ^ hill, T treasure,
// F friend, a-f / A-F key / door of pairs 0-5, w / W the world pair, ? an unnamed colour.
// Rows run from north (first) to south; the legend column is added at the east edge.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/render/texture.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/world_settings.h"
#include "tests/support/engine_test.h"

namespace puzzletest {

namespace bm = vardeno::brookmere;

bm::data::LevelImportSettings* MakeImportSettings();
// The level image of a map; empty legend when none is given.
std::shared_ptr<engine::Texture2D> Paint(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend = {},
                                         const std::string& name = "Test_Level");
bm::data::WorldSettings* MakeWorld();
// Registers the templates the world and the controller use (idempotent).
void RegisterTemplates();

class PuzzleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the scene for the map and wakes the controller.
  bm::PuzzleManager* Start(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend = {},
                           const std::vector<std::string>& collectedFriends = {});
  // One arrow press per letter U D L R, each its own gesture, spaced past the repeat delay.
  void Moves(const std::string& moves);
  void PressKey(engine::EKeyCode key);
  // Presses the mouse over the first cell, moves through the others one frame each, releases.
  void DragCells(const std::vector<engine::Vector2Int>& cells);
  engine::Vector2 ScreenPointOf(engine::Vector2 cell) const;
  // Runs frames until the walk is over (or the limit); returns the frames run.
  int PlayToEnd(int maxFrames = 60 * 60);
  std::vector<engine::Vector2Int> PathCells() const;

  // Applied to the world before the controller wakes.
  std::function<void(bm::data::WorldSettings&)> tweakWorld;
  bm::PuzzleManager* pm = nullptr;
  bm::data::WorldSettings* world = nullptr;
  bm::data::LevelImportSettings* settings = nullptr;
  std::vector<std::pair<engine::Vector2Int, bm::EGameStatut>> judged;
};

}  // namespace puzzletest
