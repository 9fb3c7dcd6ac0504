/*
 * Registers the puzzle scene and builds it from the shared GameSceneSource and the level
 * selection. BuildGame picks the inputs, has the puzzle built, then attaches the panel, the hint
 * control and the close-up camera. A failure on the way goes to Unplayable, which calls the
 * source's handler, quits with a status or returns to the menu.
 */
#include "game/puzzle/game_scene.h"

#include "engine/core/core.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/close_up_camera.h"
#include "game/puzzle/hint_control.h"
#include "game/puzzle/puzzle_scene.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/world_settings.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere {

namespace {

constexpr const char* DEFAULT_WORLD = "Worlds/World_01_Settings";
// Stays 2 after a failed single-level start until ResetGameSceneExitStatus clears it.
int exitStatus = 0;

// Scene requests made while the transition still loads this scene would be dropped.
engine::Routine LoadWhenFree(std::string scene) {
  // The name is a by-value parameter, so the coroutine keeps its own copy across this wait. With
  // no transition the wait ends at once and nothing is loaded below.
  co_await engine::WaitUntil{[] {
    tools::Transition* t = tools::Transition::Instance();
    return !t || !t->loading();
  }};
  if (!engine::SceneManager::IsRegistered(scene)) {
    engine::Log::Error("Game: no scene named '" + scene + "' to go back to");
    co_return;
  }
  if (tools::Transition* t = tools::Transition::Instance()) t->LoadSceneByName_Transition(scene);
}

void Unplayable(const std::string& reason) {
  GameSceneSource& source = GameSceneSetup();
  engine::Log::Error("Level cannot be played: " + reason);
  // A handler replaces both defaults: exitStatus is left as it was and no scene is requested.
  if (source.onUnplayable) {
    source.onUnplayable(reason);
  } else if (data::PuzzleSettings::isFromSingleLevel) {
    exitStatus = 2;
    engine::Engine::Instance().RequestQuit();
  } else {
    // The wait runs in a held coroutine because this can be called while the scene is still being
    // built.
    tools::CoroutineHolder::HoldCoroutine(LoadWhenFree(MENU_SCENE));
  }
}

void BuildGame(engine::Scene&) {
  GameSceneSource& source = GameSceneSetup();
  auto* settings = source.importSettings ? source.importSettings
                                         : engine::Resources::Load<data::LevelImportSettings>(
                                               data::LevelImportSettings::RESOURCE_PATH);
  if (!settings) return Unplayable("no colour table");
  std::shared_ptr<engine::Texture2D> image;
  data::WorldSettings* world = nullptr;
  // In world play image and world stay null here and are passed on that way.
  if (data::PuzzleSettings::isFromSingleLevel) {
    image = source.singleLevel;
    world = source.singleWorld ? source.singleWorld : engine::Resources::Load<data::WorldSettings>(DEFAULT_WORLD);
    if (!image) return Unplayable("no level image was given for single-level play");
    if (!world) return Unplayable("no world settings for single-level play");
  }
  // In world play the controller takes the image and world of the selection when it wakes.
  PuzzleScene scene = BuildPuzzleScene(image, settings, world, Unplayable);
  // The panel comes first because the hint control is built on puzzle->ui. With no puzzle, all
  // three steps are skipped.
  if (scene.puzzle) scene.puzzle->ui = BuildUILink(scene.puzzle);
  if (scene.puzzle) BuildHintControl(scene.puzzle->ui.Get(), scene.puzzle);
  if (scene.puzzle) scene.puzzle->gameObject().AddComponent<CloseUpCamera>()->puzzle = scene.puzzle;
}

}  // namespace

GameSceneSource& GameSceneSetup() {
  // Created on the first call and shared by every caller, so a field set for one load still holds
  // for the next.
  static GameSceneSource source;
  return source;
}

void RegisterGameScene() {
  if (!engine::SceneManager::IsRegistered(GAME_SCENE)) engine::SceneManager::Register(GAME_SCENE, BuildGame);
}

int GameSceneExitStatus() { return exitStatus; }
void ResetGameSceneExitStatus() { exitStatus = 0; }

}  // namespace vardeno::brookmere
