#pragma once
// The puzzle scene "2 - Game" as the game loads it: built from the level selection (world
// play) or from the level image given for single-level play, and the names of the scenes the
// puzzle moves on to.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace vardeno::brookmere {

namespace data {
class LevelImportSettings;
class WorldSettings;
}  // namespace data

inline constexpr const char* MENU_SCENE = "1 - Menu";
inline constexpr const char* GAME_SCENE = "2 - Game";
inline constexpr const char* INTRO_SCENE = "3 - Intro";
inline constexpr const char* END_SCENE = "4 - End";

struct GameSceneSource {
  // Single-level play: the level image and its world (the game's first world when none).
  std::shared_ptr<engine::Texture2D> singleLevel;
  data::WorldSettings* singleWorld = nullptr;
  // The colour table; the game's own when none.
  data::LevelImportSettings* importSettings = nullptr;
  // Told when the scene cannot be played (the reason); the default goes back to the menu in
  // world play and asks the game to quit with status 2 in single-level play.
  std::function<void(const std::string& reason)> onUnplayable;
};

// What the next load of "2 - Game" builds from (kept across loads).
GameSceneSource& GameSceneSetup();
// Registers "2 - Game" (idempotent).
void RegisterGameScene();
// Set when single-level play could not start: the status the game binary exits with.
int GameSceneExitStatus();
void ResetGameSceneExitStatus();

}  // namespace vardeno::brookmere
