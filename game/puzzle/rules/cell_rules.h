#pragma once
// What each kind of cell of an imported level is, and what crossing it does to the walk
// state. The tiles answer the game's questions with these functions, and the solver
// explores paths with the same ones, so the two cannot disagree.
#include <cstdint>

#include "game/puzzle/rules/game_statut.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/puzzle/rules/rgba.h"

namespace vardeno::brookmere::rules {

enum class ECell : uint8_t { Water, Ground, Start, Obstacle, Hill, Key, Door, Tresor, Friend };

const char* CellName(ECell kind);

struct Cell {
  ECell kind = ECell::Water;
  // Keys and doors: the pair's shape and colour.
  EKey shape = EKey::Circle;
  Rgba colour;
  // Keys and doors: the pair's number in the level, for tools (-1 otherwise).
  int32_t pair = -1;
};

// Dry land: every cell but water (the path may point at it).
inline bool IsGround(ECell k) { return k != ECell::Water; }
// Dry land that a path may enter (obstacles and hills block it).
inline bool IsPassable(ECell k) { return IsGround(k) && k != ECell::Obstacle && k != ECell::Hill; }

// The effects of the cells that change the walk state.
void TakeKey(GameStatut& save, EKey shape, const Rgba& colour);
void OpenDoor(GameStatut& save, EKey shape, const Rgba& colour);
void TakeTresor(GameStatut& save);
void MeetFriend(GameStatut& save);
// The effect of any dry cell (nothing for ground, start, obstacle and hill).
void ApplyCell(const Cell& cell, GameStatut& save);

// The verdict of one event: a broken rule loses; the last event wins once every door is open.
EGameStatut Judge(const GameStatut& save, bool isLastEvent);

}  // namespace vardeno::brookmere::rules
