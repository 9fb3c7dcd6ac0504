#pragma once
// The objects around one puzzle: the main camera, the sea and the puzzle controller, woken
// on a level. Used by the game's island scene and by the level tool.
#include <functional>
#include <memory>
#include <string>

#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/world_settings.h"

namespace vardeno::tools {
class SoundEmitter;
}

namespace vardeno::brookmere {

struct PuzzleScene {
  PuzzleManager* puzzle = nullptr;
  engine::GameObject* camera = nullptr;
};

// A sound recipe of a bank clip, played by name through a SoundEmitter.
struct SoundRecipe {
  const char* name;
  const char* bank;
  const char* clip;
};
// Adds a SoundEmitter with these recipes to the object (recipes whose bank is missing are left out).
vardeno::tools::SoundEmitter* AddSounds(engine::GameObject* object, std::initializer_list<SoundRecipe> recipes);

// Builds in the scene under construction (or the active one). The input layer must be installed.
PuzzleScene BuildPuzzleScene(const std::shared_ptr<engine::Texture2D>& level, data::LevelImportSettings* settings,
                             data::WorldSettings* world,
                             std::function<void(const std::string&)> onUnplayable = nullptr);

}  // namespace vardeno::brookmere
