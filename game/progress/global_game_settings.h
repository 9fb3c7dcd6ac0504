#pragma once
// The catalogue of the game: the worlds in menu order (world ID = index), and three player
// flags kept on it while the game runs. The flags are overwritten when the player save is
// made or loaded and reach the disk only with the save.
//
// JSON (resource "GlobalGameSettings", file content/resources/GlobalGameSettings.json):
//   { "worlds": ["Catalogue/World_01", { ...an inline WorldConfiguration... }, ...],
//     "wasIntroductionDisplayed": false, "wasEndingDisplayed": false, "isTimbreDisable": false }
// A world is a WorldConfiguration resource path or the configuration itself. At most
// MAX_WORLDS worlds: the save's member names hold the world ID as one digit.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "game/progress/world_configuration.h"

namespace vardeno::brookmere::data {

class GlobalGameSettings : public engine::Asset {
  ENGINE_ASSET(GlobalGameSettings)

  static constexpr const char* RESOURCE_NAME = "GlobalGameSettings";
  static constexpr int MAX_WORLDS = 10;

  std::vector<engine::Ref<WorldConfiguration>> worlds;
  bool wasIntroductionDisplayed = false;
  bool wasEndingDisplayed = false;
  // The house-ads stamp is off; only carried by the save.
  bool isTimbreDisable = false;

  void Read(const nlohmann::json& data) override;

  int32_t worldCount() const { return static_cast<int32_t>(worlds.size()); }
  // None out of range.
  WorldConfiguration* world(int32_t worldID) const;
  const WorldConfiguration::Level* level(int32_t worldID, int32_t levelID) const;

  // The catalogue, loaded by name on first use or once the held one is destroyed; an empty
  // one (and an error in the log) when the game has none.
  static GlobalGameSettings* instance();
  // Uses this catalogue from now on (tests, the save tool's --catalogue).
  static void SetInstance(GlobalGameSettings* settings);
};

}  // namespace vardeno::brookmere::data
