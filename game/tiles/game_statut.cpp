/*
 * Names the outcomes and makes the starting and copied states of a walk.
 */
#include "game/tiles/game_statut.h"

namespace vardeno::brookmere {

const char* GameStatutName(EGameStatut s) {
  switch (s) {
    case EGameStatut::Win: return "Win";
    case EGameStatut::Lose: return "Lose";
    case EGameStatut::Continue: return "Continue";
  }
  // Reached only by a value outside the cases above.
  return "?";
}

GameStatut GameStatut::Initial(int32_t doors) {
  GameStatut s;
  s.key = static_cast<EKey>(-1);
  s.keyColor = engine::Color::Clear();
  s.doorsRemaining = doors;
  return s;
}

GameStatut GameStatut::Clone() const {
  // A copy made without a key in hand takes a neutral one, so Initial's -1 becomes Circle.
  GameStatut c = *this;
  if (!c.haveKey) {
    c.key = EKey::Circle;
    c.keyColor = engine::Color::Clear();
  }
  return c;
}

}  // namespace vardeno::brookmere
