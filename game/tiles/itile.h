#pragma once
// The contract of every cell of a level grid. The grid, the drawing and the walk speak to
// a cell only through these operations (and a few of the ground tile's).
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/puzzle/gargabe_list.h"
#include "game/puzzle/rules/game_statut.h"

namespace vardeno::brookmere::tile {

class Ground;
class ITileGrid;

class ITile {
 public:
  virtual ~ITile() = default;

  virtual bool IsWalkable() = 0;
  virtual void InitAssets() = 0;
  virtual void ResetAssets() = 0;
  virtual void SetCoordonate(int x, int y) = 0;
  virtual void SetParent(ITileGrid* map) = 0;
  virtual void SetPath(GargabeList<engine::Vector3>& path) = 0;
  virtual int32_t GetPathSize() = 0;
  virtual int32_t GetEventId() = 0;
  virtual void GameStatutAfterAction(GameStatut& save) = 0;
  virtual engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) = 0;
  virtual EGameStatut GameStatutIfEndNow(GameStatut save, bool isLastEvent) = 0;

  // Every tile but water is a ground tile.
  virtual Ground* AsGround() { return nullptr; }
  // The class name ("Ground", "Key", ...), for tools and logs.
  virtual const char* KindName() const = 0;
};

}  // namespace vardeno::brookmere::tile
