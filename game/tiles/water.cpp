/*
 * Makes the path, event and state operations of a water cell throw std::logic_error, so a route
 * led onto water cannot go on with an invented value.
 */
#include "game/tiles/water.h"

#include <stdexcept>

namespace vardeno::brookmere::tile {

void Water::SetPath(GargabeList<engine::Vector3>&) { throw std::logic_error("Water don't have a path"); }
int32_t Water::GetPathSize() { throw std::logic_error("Water::GetPathSize not implemented"); }
int32_t Water::GetEventId() { throw std::logic_error("Water::GetEventId not implemented"); }
void Water::GameStatutAfterAction(GameStatut&) { throw std::logic_error("Water::GameStatutAfterAction not implemented"); }
// Has no co_ keyword, so it throws at the call itself, not when the routine is first resumed.
engine::Routine Water::PlayAction(GameStatut, GameStatut) { throw std::logic_error("Water::PlayAction not implemented"); }
EGameStatut Water::GameStatutIfEndNow(GameStatut, bool) {
  throw std::logic_error("Water::GameStatutIfEndNow not implemented");
}

}  // namespace vardeno::brookmere::tile
