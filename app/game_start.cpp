/*
 * Turns command line options into a chosen puzzle and into scripted or recorded input.
 * PreparePuzzleStart checks what was asked for and stores it where the puzzle scene's settings are
 * kept, and StartInputOptions starts the script and the recorder. Both return false with a message
 * that names the option at fault.
 */
#include "app/game_start.h"

#include <filesystem>

#include "engine/core/core.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/render/texture.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/puzzle_settings.h"
#include "game/puzzle/game_scene.h"
#include "game/tiles/world_settings.h"

namespace brookmere::app {

namespace bm = vardeno::brookmere;

// A catalogue world wins over a level file when both are given. With neither, it succeeds and
// leaves useTransition false.
bool PreparePuzzleStart(const Options& o, bool* useTransition, std::string* error) {
  *useTransition = false;
  if (o.playWorld >= 0) {
    auto* catalogue = bm::data::GlobalGameSettings::instance();
    const bm::data::WorldConfiguration* world = catalogue->world(o.playWorld);
    if (!world) {
      *error = "--play: the catalogue has no world " + std::to_string(o.playWorld) + " (it has " +
               std::to_string(catalogue->worldCount()) + ")";
      return false;
    }
    // World and level are both checked before anything is selected, so a bad number leaves the
    // stored choice as it was.
    if (!world->level(o.playLevel)) {
      *error = "--play: world " + std::to_string(o.playWorld) + " has no level " + std::to_string(o.playLevel) +
               " (it has " + std::to_string(world->levelCount()) + ")";
      return false;
    }
    // As the menu does once the introduction has been seen.
    bm::data::PuzzleSettings::SelectWorld(o.playWorld);
    bm::data::PuzzleSettings::SelectLevel(o.playWorld, o.playLevel);
    *useTransition = true;
  } else if (!o.levelFile.empty()) {
    std::string why;
    std::shared_ptr<engine::Texture2D> image = engine::Texture2D::FromFile(o.levelFile, &why);
    if (!image) {
      *error = "--level: cannot read " + o.levelFile + (why.empty() ? "" : ": " + why);
      return false;
    }
    // The file name without folder or extension: levels/pond.png gives pond.
    image->name = std::filesystem::path(o.levelFile).stem().string();
    // Point filtering keeps neighbouring pixels of the level image from blending.
    image->filterMode = engine::EFilterMode::Point;
    bm::GameSceneSource& source = bm::GameSceneSetup();
    source.singleLevel = image;
    if (!o.levelWorld.empty()) {
      source.singleWorld = engine::Resources::Load<bm::data::WorldSettings>("Worlds/" + o.levelWorld);
      if (!source.singleWorld) {
        *error = "--world: no world settings named '" + o.levelWorld + "'";
        return false;
      }
    }
    // Set only once the image and any named world have loaded.
    bm::data::PuzzleSettings::isFromSingleLevel = true;
    *useTransition = true;
  }
  return true;
}

bool StartInputOptions(const Options& o, std::unique_ptr<engine::InputRecorder>* recorder, std::string* error) {
  if (!o.inputScript.empty()) {
    std::string why;
    std::optional<engine::ScriptedInput> script = engine::ScriptedInput::Load(o.inputScript, &why);
    if (!script) {
      *error = "--input: " + o.inputScript + ": " + why;
      return false;
    }
    script->Play();
  }
  if (!o.recordFile.empty()) {
    *recorder = std::make_unique<engine::InputRecorder>();
    // The caller owns the recorder even when Start fails; without a record file the pointer is
    // left untouched.
    if (!(*recorder)->Start(o.recordFile)) {
      *error = "--record: cannot write " + o.recordFile;
      return false;
    }
  }
  return true;
}

}  // namespace brookmere::app
