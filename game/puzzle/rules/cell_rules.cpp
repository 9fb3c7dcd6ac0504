/*
 * Applies the puzzle's rules to a walk state, in place. ApplyCell picks the effect by cell kind,
 * the effects update the key, doors and flags, and Judge turns the state into a verdict. A broken
 * rule only sets error, which nothing here clears, so it outlasts later correct moves.
 */
#include "game/puzzle/rules/cell_rules.h"

namespace vardeno::brookmere::rules {

const char* CellName(ECell kind) {
  switch (kind) {
    case ECell::Water: return "Water";
    case ECell::Ground: return "Ground";
    case ECell::Start: return "Start";
    case ECell::Obstacle: return "Obstacle";
    case ECell::Hill: return "Hill";
    case ECell::Key: return "Key";
    case ECell::Door: return "Door";
    case ECell::Tresor: return "Tresor";
    case ECell::Friend: return "Friend";
  }
  return "?";
}

// The new key replaces the old one, so later doors are matched against the new key.
void TakeKey(GameStatut& save, EKey shape, const Rgba& colour) {
  // Only one key can be carried: a second one breaks the rule but is still taken.
  if (save.haveKey) save.error = true;
  save.haveKey = true;
  save.key = shape;
  save.keyColor = colour;
}

// Shape and colour must both match. Opening uses up the key, taking doorsRemaining from 2 to 1,
// say; a mismatch leaves key and count as they were.
void OpenDoor(GameStatut& save, EKey shape, const Rgba& colour) {
  if (save.haveKey && save.key == shape && save.keyColor == colour) {
    save.haveKey = false;
    save.doorsRemaining -= 1;
  } else {
    save.error = true;
  }
}

void TakeTresor(GameStatut& save) { save.tresor = true; }

void MeetFriend(GameStatut& save) {
  // A friend will not join a hero whose hands are full.
  if (save.haveKey)
    save.error = true;
  else
    save.friend_ = true;
}

void ApplyCell(const Cell& cell, GameStatut& save) {
  switch (cell.kind) {
    case ECell::Key: TakeKey(save, cell.shape, cell.colour); break;
    case ECell::Door: OpenDoor(save, cell.shape, cell.colour); break;
    case ECell::Tresor: TakeTresor(save); break;
    case ECell::Friend: MeetFriend(save); break;
    default: break;
  }
}

// Error is tested first, so it loses even on the last event. Treasure and friend do not affect the
// verdict.
EGameStatut Judge(const GameStatut& save, bool isLastEvent) {
  if (save.error) return EGameStatut::Lose;
  if (!isLastEvent) return EGameStatut::Continue;
  return save.doorsRemaining != 0 ? EGameStatut::Lose : EGameStatut::Win;
}

}  // namespace vardeno::brookmere::rules
