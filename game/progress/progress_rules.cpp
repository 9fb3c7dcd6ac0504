#include "game/progress/progress_rules.h"

#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/tiles/costume_settings.h"

namespace vardeno::brookmere::data::progress {

void RecordPuzzleSetUp(int32_t world) {
  PlayerSave::ResetLastLevelWin();
  PlayerSave::SetWorldPlayed(world);
}

bool RecordLevelWon(int32_t world, int32_t level, bool friendCollected, bool tresorCollected) {
  if (friendCollected) PlayerSave::SetFriendCollected(world, level);
  bool saved = PlayerSave::SetLevelStatus(world, level, EStatus::Complet);
  if (tresorCollected) {
    CostumeSettings::UnlockCostume(world, level);
    PlayerSave::SetGiftCollected(world, level);
  }
  return saved;
}

EAfterWin RecordAfterWin(int32_t world, int32_t level, bool* saved) {
  bool ok = true;
  EAfterWin next = EAfterWin::Menu;
  if (level + 1 < PlayerSave::LevelCount(world)) {
    ok = PlayerSave::SetLevelStatus(world, level + 1, EStatus::Available);
    next = EAfterWin::NextLevel;
  } else {
    ok = PlayerSave::SetNewWorldStatus(world, EStatus::Complet);
    PlayerSave::SetWorldComplet(world);
    bool everyWorld = true;
    for (int32_t k = 0; k < PlayerSave::WorldCount(); ++k)
      if (PlayerSave::GetWorldStatus(k) != EStatus::Complet) everyWorld = false;
    GlobalGameSettings* catalogue = GlobalGameSettings::instance();
    if (everyWorld && !catalogue->wasEndingDisplayed) {
      catalogue->wasEndingDisplayed = true;
      next = EAfterWin::Ending;
    }
  }
  if (saved) *saved = ok;
  return next;
}

}  // namespace vardeno::brookmere::data::progress
