// The costume unlocks that come from progress: what the save's collected gifts unlock, and
// the gift of a level just won. They read the catalogue and the save, so they live with them.
#include "engine/core/log.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/tiles/costume_settings.h"

namespace vardeno::brookmere::data {

void CostumeSettings::LoadPlayerData() {
  std::vector<std::string> unlocked;
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  int32_t worlds = PlayerSave::WorldCount();
  for (int32_t k = 0; k < worlds; ++k) {
    int32_t levels = PlayerSave::LevelCount(k);
    for (int32_t i = 0; i < levels; ++i) {
      const WorldConfiguration::Level* level = catalogue->level(k, i);
      if (!level || !level->costume.isDefine()) continue;
      if (PlayerSave::IsGiftCollected(k, i)) {
        unlocked.push_back(level->costume.Key());
        LogCostume(level->costume, "unlocked");
      } else {
        LogCostume(level->costume, "locked");
      }
    }
  }
  if (const Panoplie* first = instance()->panoplie(0)) {
    for (EPart part : {EPart::Body, EPart::Head, EPart::Legs}) unlocked.push_back(PanopliePart{first->name, part}.Key());
  }
  _elementsUnlock = std::move(unlocked);
}

void CostumeSettings::UnlockCostume(int worldID, int levelID) {
  const WorldConfiguration::Level* level = GlobalGameSettings::instance()->level(worldID, levelID);
  if (!level) {
    engine::Log::Error("[Costume] no level " + std::to_string(levelID) + " in world " + std::to_string(worldID) +
                       " to unlock");
    return;
  }
  if (!_elementsUnlock) _elementsUnlock.emplace();
  _elementsUnlock->push_back(level->costume.Key());
  LogCostume(level->costume, "unlocked");
}

}  // namespace vardeno::brookmere::data
