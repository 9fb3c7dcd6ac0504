#pragma once
// The level selection, kept in process-wide statics so that it outlives scene changes: the
// menu writes it before it loads the puzzle scene, the puzzle reads it while it sets itself
// up and advances it when a level is won. Also the fast-play switch.
#include <cstdint>

#include "engine/core/object.h"
#include "game/progress/world_configuration.h"

namespace vardeno::brookmere::data {

class PuzzleSettings {
 public:
  static constexpr float FAST_TIME_SCALE = 1.75f;

  // The puzzle scene was opened by itself: it plays what the scene references and does not
  // consult the save for friends and gifts.
  static inline bool isFromSingleLevel = true;
  // Reserved; cleared by the menu, set by nothing.
  static inline bool isUsingSave = false;
  // The world being played: worlds[currentWorld] of the catalogue once the menu chose.
  static inline engine::Ref<WorldConfiguration> configuration;
  static inline int32_t currentWorld = 0;
  // -1 while the menu shows a world's levels and none is chosen yet.
  static inline int32_t currentLevel = 0;

  static bool IsNormalGameSpeed() { return !_speedIsFast; }
  // Normal speed: time scale 1.
  static void SetSpeedNormal();
  // Fast speed: everything timed by game time runs 1.75 times as fast.
  static void SetSpeedUp();

  // The menu opened a world's level list.
  static void SelectWorld(int32_t worldID);
  // The menu chose a level of the world it shows.
  static void SelectLevel(int32_t worldID, int32_t levelID);
  // A world start button was clicked: the world's first level (currentWorld is kept).
  static void SelectWorldStart(WorldConfiguration* world);
  // The level being played, or none (single-level play, nothing chosen, out of range).
  static const WorldConfiguration::Level* CurrentLevel();

  // Back to the start-up values (engine reset).
  static void Clear();

 private:
  static inline bool _speedIsFast = false;
};

}  // namespace vardeno::brookmere::data
