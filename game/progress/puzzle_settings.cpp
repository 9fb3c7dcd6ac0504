/*
 * Holds which world and level are being played, and the game speed, for the menu and the puzzle
 * scene to share. The menu calls SelectWorld and then SelectLevel; SelectWorldStart goes straight
 * to a first level. CurrentLevel then looks the level up in the chosen configuration.
 */
#include "game/progress/puzzle_settings.h"

#include "engine/core/time.h"
#include "game/progress/global_game_settings.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::brookmere::data {

namespace {
// A test or tool that resets the engine starts a new run: the selection goes with it.
[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] { PuzzleSettings::Clear(); }), true);
}  // namespace

void PuzzleSettings::SetSpeedNormal() {
  _speedIsFast = false;
  engine::Time::SetTimeScale(1.0f);
}

void PuzzleSettings::SetSpeedUp() {
  _speedIsFast = true;
  engine::Time::SetTimeScale(FAST_TIME_SCALE);
}

void PuzzleSettings::SelectWorld(int32_t worldID) {
  isFromSingleLevel = false;
  isUsingSave = false;
  currentWorld = worldID;
  currentLevel = -1;
  configuration = GlobalGameSettings::instance()->world(worldID);
}

void PuzzleSettings::SelectLevel(int32_t worldID, int32_t levelID) {
  // The configuration is not touched, so SelectWorld must have set it for the same world before.
  isFromSingleLevel = false;
  currentLevel = levelID;
  currentWorld = worldID;
}

void PuzzleSettings::SelectWorldStart(WorldConfiguration* world) {
  configuration = world;
  isFromSingleLevel = false;
  currentLevel = 0;
}

const WorldConfiguration::Level* PuzzleSettings::CurrentLevel() {
  // A scene opened by itself ignores any configuration, even one that is set.
  if (isFromSingleLevel) return nullptr;
  WorldConfiguration* world = configuration.Get();
  return world ? world->level(currentLevel) : nullptr;
}

void PuzzleSettings::Clear() {
  isFromSingleLevel = true;
  isUsingSave = false;
  configuration = nullptr;
  currentWorld = 0;
  currentLevel = 0;
  _speedIsFast = false;
}

}  // namespace vardeno::brookmere::data
