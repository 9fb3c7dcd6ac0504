#pragma once
// The order in which the puzzle records a level's set-up and its win in the player save.
// The meaning of the save file rests on it, so the puzzle flow and the save tool share it.
#include <cstdint>

namespace vardeno::brookmere::data::progress {

// What comes after a won level.
enum class EAfterWin : int32_t { NextLevel = 0, Menu = 1, Ending = 2 };

// A puzzle is set up: the last-win mark goes, the world is recorded as played.
void RecordPuzzleSetUp(int32_t world);
// The level is won: its friend when the walk collected it, its status Complet (saved), then
// its costume piece and gift when the walk took the treasure (saved with the next status).
// False when the save could not be written.
bool RecordLevelWon(int32_t world, int32_t level, bool friendCollected, bool tresorCollected);
// After the win: the next level becomes Available (saved), even when it was Complet; or,
// after the world's last level, the world becomes Complet (saved) and the last one won, and
// when every world is Complet for the first time the ending flag is set (in memory: it reaches
// the file with the next save). *saved (when given) is false when a save could not be written.
EAfterWin RecordAfterWin(int32_t world, int32_t level, bool* saved = nullptr);

// The whole win at once: what RecordLevelWon and then RecordAfterWin record, written in one
// save, so a game that stops right after the win never finds the next level locked or the
// gift lost. The ending flag is set after that save, as RecordAfterWin does.
EAfterWin RecordWin(int32_t world, int32_t level, bool friendCollected, bool tresorCollected, bool* saved = nullptr);

}  // namespace vardeno::brookmere::data::progress
