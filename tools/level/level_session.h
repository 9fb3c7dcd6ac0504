#pragma once
// What the level commands share: reading their arguments, loading the colour table, the
// world and the level image, and building the puzzle scene around the real controller.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/puzzle_scene.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere::tools {

inline constexpr const char* DEFAULT_WORLD = "World_01_Settings";

// Positional words and "--name value" options.
struct CommandLine {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::string error;
  static CommandLine Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued);
  std::string Option(const std::string& name, const std::string& fallback = {}) const;
};

struct LevelFiles {
  std::shared_ptr<engine::Texture2D> image;
  data::LevelImportSettings* settings = nullptr;
  data::WorldSettings* world = nullptr;
};

// Loads the image and the colour table (and the world when asked); on failure prints why
// and gives none.
std::optional<LevelFiles> LoadLevelFiles(const std::string& imagePath, const std::string& worldName, bool needWorld);

using brookmere::PuzzleScene;

// The camera, the sea and the puzzle controller, woken on the level. Input must be installed.
PuzzleScene BuildPuzzleScene(const LevelFiles& files);

// Arrow presses U D L R through the engine's input, one gesture each, spaced past the
// puzzle's repeat delay. False for another letter.
bool PressArrows(const std::string& moves);
bool ValidMoves(const std::string& moves);
void RunFrames(int frames);

// "(x, y)".
std::string CellText(engine::Vector2Int c);

}  // namespace vardeno::brookmere::tools
