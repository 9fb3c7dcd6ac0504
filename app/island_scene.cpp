/*
 * Builds a playable island from one level image and two settings resources, and registers that
 * builder under a scene name. Registration loads nothing: the work waits until the scene is built,
 * when BuildIsland gathers its three inputs and hands them to BuildPuzzleScene.
 */
#include "app/island_scene.h"

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "game/puzzle/puzzle_scene.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/world_settings.h"

namespace brookmere::app {

namespace {

constexpr const char* LEVEL_IMAGE = "Levels/World_01/Level_01.png";
constexpr const char* WORLD = "Worlds/World_01_Settings";

void BuildIsland(engine::Scene&) {
  using namespace vardeno::brookmere;
  std::filesystem::path file = engine::Resources::FindFile(LEVEL_IMAGE, {""});
  std::string error;
  std::shared_ptr<engine::Texture2D> image = file.empty() ? nullptr : engine::Texture2D::FromFile(file, &error);
  auto* settings = engine::Resources::Load<data::LevelImportSettings>(data::LevelImportSettings::RESOURCE_PATH);
  auto* world = engine::Resources::Load<data::WorldSettings>(WORLD);
  // If one of the three is missing, this builder adds nothing to the scene; the log line gains a
  // reason only when FromFile gave one.
  if (!image || !settings || !world) {
    engine::Log::Error(std::string("Island: cannot load ") + LEVEL_IMAGE + (error.empty() ? "" : ": " + error));
    return;
  }
  image->name = file.stem().string();
  image->filterMode = engine::EFilterMode::Point;
  BuildPuzzleScene(image, settings, world);
}

}  // namespace

void RegisterIslandScene() { RegisterIslandSceneAs("Island"); }

void RegisterIslandSceneAs(const std::string& name) {
  if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::Register(name, BuildIsland);
}

}  // namespace brookmere::app
