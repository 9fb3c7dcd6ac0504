/*
 * Names the verdicts and makes the starting and copied walk states.
 */
#include "game/puzzle/rules/game_statut.h"

namespace vardeno::brookmere {

const char* GameStatutName(EGameStatut s) {
  switch (s) {
    case EGameStatut::Win: return "Win";
    case EGameStatut::Lose: return "Lose";
    case EGameStatut::Continue: return "Continue";
  }
  return "?";
}

GameStatut GameStatut::Initial(int32_t doors) {
  GameStatut s;
  s.key = static_cast<EKey>(-1);
  s.keyColor = rules::Rgba();
  s.doorsRemaining = doors;
  return s;
}

// Equality compares the key fields too, so clearing them lets keyless copies match whatever key
// was last carried. Initial's shape -1 becomes Circle here.
GameStatut GameStatut::Clone() const {
  GameStatut c = *this;
  if (!c.haveKey) {
    c.key = EKey::Circle;
    c.keyColor = rules::Rgba();
  }
  return c;
}

}  // namespace vardeno::brookmere
