#pragma once
// A water cell: never walkable, owns no scene object (the sea backdrop and the shore
// pieces draw it), and refuses every path operation.
#include "game/tiles/itile.h"

namespace vardeno::brookmere::tile {

class Water : public ITile {
 public:
  const char* KindName() const override { return "Water"; }
  bool IsWalkable() override { return false; }
  void InitAssets() override {}
  void ResetAssets() override {}
  void SetCoordonate(int, int) override {}
  void SetParent(ITileGrid*) override {}
  // Each fails with an error: the path rules never call them on water.
  void SetPath(GargabeList<engine::Vector3>& path) override;
  int32_t GetPathSize() override;
  int32_t GetEventId() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;
  EGameStatut GameStatutIfEndNow(GameStatut save, bool isLastEvent) override;
};

}  // namespace vardeno::brookmere::tile
