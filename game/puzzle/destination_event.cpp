/*
 * Hands the cell and its saved state to the current MapData; without a map the routine is empty
 * and the path's end counts as Lose.
 */
#include "game/puzzle/destination_event.h"

#include "game/puzzle/map_data.h"

namespace vardeno::brookmere {

engine::Routine DestinationEvent::PlayAction(GameStatut previousSave) const {
  if (!MapData::instance) return engine::Routine();
  return MapData::instance->PlayAction(tileID, previousSave, save);
}

EGameStatut DestinationEvent::PathEndConcequences(bool isLastEvent) const {
  if (!MapData::instance) return EGameStatut::Lose;
  return MapData::instance->GameStatutIfEndNow(tileID, save, isLastEvent);
}

}  // namespace vardeno::brookmere
