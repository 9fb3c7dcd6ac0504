/*
 * Grows and shrinks a drawn path and judges the walk along it. Path::Step gathers the facts about
 * the target cell, ChooseStep picks the move, and Step then changes the cells and their walk
 * states together. Both lists keep the same length and hold at least the start cell, which head()
 * relies on.
 */
#include "game/puzzle/rules/path_rules.h"

#include <algorithm>
#include <cmath>

namespace vardeno::brookmere::rules {

EDrawStep ChooseStep(bool sameAsPrevious, bool isGround, bool isTail, bool linkedToHead, bool walkable) {
  if (sameAsPrevious || !isGround) return EDrawStep::None;
  // Must come before the plain Back test, since a start cell next to the head passes both.
  if (isTail && linkedToHead) return EDrawStep::BackToStart;
  if (linkedToHead) return EDrawStep::Back;
  if (walkable) return EDrawStep::Forward;
  return EDrawStep::None;
}

CellPos ChooseCorner(CellPos head, CellPos target, float rawX, float rawY, float previousRawX, float previousRawY) {
  const CellPos a{head.x, target.y};
  const CellPos b{target.x, head.y};
  auto distance = [](float x, float y, CellPos c) { return std::hypot(x - static_cast<float>(c.x), y - static_cast<float>(c.y)); };
  // With head (0,0), target (1,1) and raw positions (0.2,0.9) and (0,0.4), corner (0,1) scores
  // about 0.82 against 2.28, so the path goes up first.
  float viaA = distance(rawX, rawY, a) + distance(previousRawX, previousRawY, a);
  float viaB = distance(rawX, rawY, b) + distance(previousRawX, previousRawY, b);
  return viaA < viaB ? a : b;
}

GameStatut NextSave(const GameStatut& before, const Cell& cell) {
  GameStatut s = before.Clone();
  ApplyCell(cell, s);
  return s;
}

PathVerdict JudgeSaves(const GameStatut& initial, const std::vector<GameStatut>& saves) {
  const int32_t n = static_cast<int32_t>(saves.size());
  for (int32_t i = -1; i < n; ++i) {
    const GameStatut& s = i < 0 ? initial : saves[static_cast<size_t>(i)];
    // The flag marks the last state; with no saves that is the initial state itself, at i = -1.
    EGameStatut v = Judge(s, i == n - 1);
    if (v != EGameStatut::Continue) return {v, i};
  }
  return {EGameStatut::Lose, n - 1};
}

// Keeps a pointer to the level, which must outlive the path. _initial has to be set before Reset,
// whose Push reads it.
Path::Path(const RuleLevel& level) : _level(&level), _initial(GameStatut::Initial(level.doors)) { Reset(); }

void Path::Reset() {
  _cells.clear();
  _saves.clear();
  Push(_level->start);
}

void Path::Push(CellPos p) {
  const GameStatut& before = _saves.empty() ? _initial : _saves.back();
  // The new state is complete before push_back can reallocate, so `before` may refer into _saves.
  _saves.push_back(NextSave(before, _level->At(p)));
  _cells.push_back(p);
}

bool Path::Contains(CellPos p) const { return std::find(_cells.begin(), _cells.end(), p) != _cells.end(); }

EDrawStep Path::Step(CellPos target) {
  const CellPos h = head();
  if (std::abs(target.x - h.x) + std::abs(target.y - h.y) != 1) return EDrawStep::None;
  const Cell& cell = _level->At(target);
  const bool linked = _cells.size() >= 2 && _cells[_cells.size() - 2] == target;
  const bool walkable = IsPassable(cell.kind) && !Contains(target);
  EDrawStep step = ChooseStep(false, IsGround(cell.kind), target == _level->start, linked, walkable);
  switch (step) {
    case EDrawStep::BackToStart:
    case EDrawStep::Back:
      _cells.pop_back();
      _saves.pop_back();
      break;
    case EDrawStep::Forward: Push(target); break;
    case EDrawStep::None: break;
  }
  return step;
}

bool Path::Moves(const char* letters) {
  for (const char* c = letters; *c; ++c) {
    CellPos t = head();
    switch (*c) {
      case 'U': ++t.y; break;
      case 'D': --t.y; break;
      case 'L': --t.x; break;
      case 'R': ++t.x; break;
      // Steps drawn by earlier letters stay on the path.
      default: return false;
    }
    Step(t);
  }
  return true;
}

PathVerdict Path::Judge() const {
  // The event list of a path holds the start cell's event only once the path has a step.
  if (_cells.size() == 1) return JudgeSaves(_initial, {});
  return JudgeSaves(_initial, _saves);
}

}  // namespace vardeno::brookmere::rules
