#pragma once
// One path cell's event: where on the walk list it fires and the walk state after the cell.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/puzzle/rules/game_statut.h"

namespace vardeno::brookmere {

struct DestinationEvent {
  // One more than the index of the walk-list point at which it fires; -1 for the sentinel.
  int32_t eventID = -1;
  engine::Vector2Int tileID{0, 0};
  GameStatut save;
  // Kept empty.
  std::vector<int32_t> was;

  // The cell's tile shows its consequence.
  engine::Routine PlayAction(GameStatut previousSave) const;
  EGameStatut PathEndConcequences(bool isLastEvent) const;

  bool operator==(const DestinationEvent& o) const {
    return eventID == o.eventID && tileID == o.tileID && save == o.save;
  }
};

}  // namespace vardeno::brookmere
