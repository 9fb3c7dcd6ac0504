#pragma once
// The walk state after one path cell, computed cell by cell while drawing and replayed
// and judged on the walk.
#include <cstdint>

#include "game/puzzle/rules/key_shape.h"
#include "game/puzzle/rules/rgba.h"

namespace vardeno::brookmere {

enum class EGameStatut : int32_t { Win = 0, Lose = 1, Continue = 2 };

const char* GameStatutName(EGameStatut s);

struct GameStatut {
  EKey key = EKey::Circle;
  rules::Rgba keyColor;
  bool haveKey = false;
  bool friend_ = false;  // the level's friend was picked up on this path
  bool tresor = false;
  int32_t doorsRemaining = 0;
  bool error = false;
  int32_t version = 0;

  // The level's state before any cell: no key (shape -1), every door still closed.
  static GameStatut Initial(int32_t doors);
  // A copy whose key fields are cleared when no key is carried.
  GameStatut Clone() const;

  bool operator==(const GameStatut& o) const {
    return key == o.key && keyColor == o.keyColor && haveKey == o.haveKey && friend_ == o.friend_ &&
           tresor == o.tresor && doorsRemaining == o.doorsRemaining && error == o.error && version == o.version;
  }
};

}  // namespace vardeno::brookmere
