/*
 * Turns a puzzle's set-up and win into the matching writes on PlayerSave and tells the caller
 * where to go next. A win can be recorded in two steps, RecordLevelWon and then RecordAfterWin, or
 * at once by RecordWin, which gathers both into one batch. Both ways share RecordNext and, after a
 * world's last level, EndingOrMenu.
 */
#include "game/progress/progress_rules.h"

#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/tiles/costume_settings.h"

namespace vardeno::brookmere::data::progress {

void RecordPuzzleSetUp(int32_t world) {
  PlayerSave::ResetLastLevelWin();
  PlayerSave::SetWorldPlayed(world);
}

namespace {
// The next level, or the world's completion; the ending flag is left to the caller.
EAfterWin RecordNext(int32_t world, int32_t level, bool* saved) {
  bool ok = true;
  EAfterWin next = EAfterWin::Menu;
  // In a world of 5 levels, winning level 3 opens level 4, while winning level 4 completes the
  // world.
  if (level + 1 < PlayerSave::LevelCount(world)) {
    ok = PlayerSave::SetLevelStatus(world, level + 1, EStatus::Available);
    next = EAfterWin::NextLevel;
  } else {
    ok = PlayerSave::SetNewWorldStatus(world, EStatus::Complet);
    PlayerSave::SetWorldComplet(world);
  }
  if (saved) *saved = ok;
  return next;
}

// After the last level of a world: the ending when every world is complete for the first time.
EAfterWin EndingOrMenu() {
  // Relies on RecordNext having marked the current world first; otherwise the final world would
  // still count as open.
  for (int32_t k = 0; k < PlayerSave::WorldCount(); ++k)
    if (PlayerSave::GetWorldStatus(k) != EStatus::Complet) return EAfterWin::Menu;
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  if (catalogue->wasEndingDisplayed) return EAfterWin::Menu;
  catalogue->wasEndingDisplayed = true;
  return EAfterWin::Ending;
}
}  // namespace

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
  EAfterWin next = RecordNext(world, level, saved);
  return next == EAfterWin::Menu ? EndingOrMenu() : next;
}

EAfterWin RecordWin(int32_t world, int32_t level, bool friendCollected, bool tresorCollected, bool* saved) {
  EAfterWin next;
  bool ok;
  {
    PlayerSave::SaveBatch batch;
    RecordLevelWon(world, level, friendCollected, tresorCollected);
    // No outcome is asked for here, because inside the batch only Commit can tell whether the file
    // was written.
    next = RecordNext(world, level, nullptr);
    ok = batch.Commit();
  }
  if (saved) *saved = ok;
  return next == EAfterWin::Menu ? EndingOrMenu() : next;
}

}  // namespace vardeno::brookmere::data::progress
