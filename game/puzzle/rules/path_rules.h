#pragma once
// The drawn path as plain data: which move a pointer at a cell makes, the walk state after
// every path cell, and the verdict of walking it. The puzzle controller asks the same
// questions of its grid and tiles (ChooseStep, ChooseCorner), so a path drawn here and one
// drawn in the game grow and shrink alike.
#include <cstdint>
#include <vector>

#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere::rules {

enum class EDrawStep : uint8_t { None, BackToStart, Back, Forward };

// The move towards an orthogonal neighbour of the head. `isTail`: the cell is the start;
// `linkedToHead`: it is the cell before the head; `walkable`: passable and not yet on the path.
EDrawStep ChooseStep(bool sameAsPrevious, bool isGround, bool isTail, bool linkedToHead, bool walkable);

// A diagonal move goes through one of the two cells beside both head and target: the one
// nearer to the pointer's last two raw positions (ties to the one in the head's row).
CellPos ChooseCorner(CellPos head, CellPos target, float rawX, float rawY, float previousRawX, float previousRawY);

struct PathVerdict {
  EGameStatut statut = EGameStatut::Lose;
  // Index in Path::cells() of the cell whose event decided (-1: the level's initial state).
  int32_t cell = -1;
};

class Path {
 public:
  explicit Path(const RuleLevel& level);

  // One move of the head towards an orthogonal neighbour; None when refused.
  EDrawStep Step(CellPos target);
  // Arrow letters U D L R from the head; false at the first letter that is not one (the
  // refused moves of valid letters draw nothing, as in the game).
  bool Moves(const char* letters);
  void Reset();

  CellPos head() const { return _cells.back(); }
  // From the start cell to the head.
  const std::vector<CellPos>& cells() const { return _cells; }
  // saves()[i]: the walk state after cells()[i].
  const std::vector<GameStatut>& saves() const { return _saves; }
  const GameStatut& initial() const { return _initial; }
  bool Contains(CellPos p) const;
  // The events judged in order; the last one is the head's.
  PathVerdict Judge() const;

 private:
  void Push(CellPos p);
  const RuleLevel* _level;
  GameStatut _initial;
  std::vector<CellPos> _cells;
  std::vector<GameStatut> _saves;
};

// The state after `cell`, from the state after the cell before it.
GameStatut NextSave(const GameStatut& before, const Cell& cell);
// Judges the events of a path: the sentinel's state, then one state per path cell.
PathVerdict JudgeSaves(const GameStatut& initial, const std::vector<GameStatut>& saves);

}  // namespace vardeno::brookmere::rules
