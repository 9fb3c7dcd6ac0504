#pragma once
// The grid of one level: W × H cells, each holding at most one tile. Converts between cells
// and world positions, answers the drawing's and the walk's questions about cells, keeps the
// path links, and runs the passes that dress the island (masks, pieces, props, shore).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/puzzle/gargabe_list.h"
#include "game/puzzle/water_rim.h"
#include "game/puzzle/rules/game_statut.h"
#include "game/tiles/itile.h"
#include "game/tiles/orientation.h"
#include "game/tiles/tile_host.h"

namespace engine {
class Texture2D;
}
namespace vardeno::brookmere::data {
class LevelImportSettings;
class WorldSettings;
struct Fx;
}  // namespace vardeno::brookmere::data
namespace vardeno::brookmere::tile {
class Ground;
class Door;
}  // namespace vardeno::brookmere::tile

namespace vardeno::brookmere {

struct DestinationEvent;
class PropField;

// xMin, yMin, xMax, yMax of the cells that hold a non-water tile.
struct MapLimits {
  float xMin, yMin, xMax, yMax;
};

class MapData : public tile::ITileGrid {
 public:
  static constexpr float TILE_SIZE = 1.0f;

  MapData(int width, int height, engine::Transform* anchor);
  ~MapData() override;
  MapData(const MapData&) = delete;
  MapData& operator=(const MapData&) = delete;

  // The map made last (tiles reach their grid through it).
  static MapData* instance;

  engine::Transform* anchor() const override { return _anchor.Get(); }
  engine::Vector2Int size() const { return _size; }
  int width() const { return _size.x; }
  int height() const { return _size.y; }
  MapLimits limits() const { return _limits; }
  engine::Vector2Int pathTail() const { return _pathTail; }
  int doorsQuantity() const { return static_cast<int>(doors.size()); }
  std::vector<tile::Door*> doors;

  // Geometry.
  engine::Vector3 CoordonateToWorldPosition(int x, int y) const override;
  engine::Vector3 CoordonateToWorldPosition(engine::Vector2Int cell) const { return CoordonateToWorldPosition(cell.x, cell.y); }
  engine::Vector3 CoordonateToWorldPosition(engine::Vector2 cell) const { return CoordonateToWorldPositionUnsafe(cell.x, cell.y); }
  engine::Vector3 CoordonateToWorldPositionUnsafe(float x, float y) const;
  engine::Vector3 CoordonateToLocalPosition(engine::Vector2Int cell) const { return CoordonateToWorldPosition(cell); }
  void CoordonateToPosition(int x, int y, engine::Vector3& out) const { out = CoordonateToWorldPosition(x, y); }
  engine::Vector2 WorldPositionToCoordonate(const engine::Vector3& position) const;
  // A camera position that frames the island, from the camera's current height and pitch.
  engine::Vector3 ComputeCameraPosition(const engine::Transform& camera) const;

  // Import: fills the grid from a level image. False when the import stopped on an error
  // (the level cannot be played).
  bool LoadLevel(const engine::Texture2D& image, const data::LevelImportSettings& settings);

  // Cells.
  void PushTile(int x, int y, std::unique_ptr<tile::ITile> tile);
  tile::ITile* GetTile(int x, int y) const;
  tile::ITile* GetTile(engine::Vector2Int c) const { return GetTile(c.x, c.y); }
  tile::Ground* GetGround(int x, int y) const override;
  tile::Ground* GetGround(engine::Vector2Int c) const { return GetGround(c.x, c.y); }
  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < _size.x && y < _size.y; }
  bool IsGround(int x, int y) const;
  bool IsGround(engine::Vector2Int c) const { return IsGround(c.x, c.y); }
  bool IsWalkable(int x, int y) const;
  bool IsWalkable(engine::Vector2Int c) const { return IsWalkable(c.x, c.y); }
  EOrientation ComputeMask(int x, int y) const;
  EOrientation ComputeMaskHill(int x, int y) const;
  // Fails with "Not a ground !" on an empty cell.
  EOrientation GetAdjacentMask(engine::Vector2Int cell) const;
  static bool Equality(EOrientation a, EOrientation b, EOrientation c, EOrientation d);

  // Path links, walk points and events.
  void UpdateMeshPath(engine::Vector2Int from, engine::Vector2Int destination);
  void UpdatePathLinkRemove(engine::Vector2Int from, engine::Vector2Int destination);
  bool AreTilesLinked(engine::Vector2Int from, engine::Vector2Int destination) const;
  void UpdatePathToFollow(engine::Vector2Int cell, GargabeList<engine::Vector3>& path);
  void UpdateEvent(engine::Vector2Int cell, GargabeList<DestinationEvent>& events, int pathLength);
  engine::Routine PlayAction(engine::Vector2Int cell, GameStatut beforeSave, GameStatut afterSave);
  EGameStatut GameStatutIfEndNow(engine::Vector2Int cell, GameStatut save, bool isLastEvent);

  // Set-up and reset passes.
  void ComputeMaskAll();
  void InitDraw();
  void ApplyFx(data::WorldSettings& settings);
  void ApplyProps(const std::vector<data::Fx>& props);
  void RimWater(data::WorldSettings& settings);
  void ResetPaths();
  void ResetFloors();

  static bool isSpheresOverlapping(const engine::Vector2& a, float aSize, const engine::Vector2& b, float bSize);

  // The shore pieces made by RimWater (for checks and tools), by list.
  const std::vector<WaterRim>& rims() const { return _rims; }
  engine::GameObject* rimRoot() const { return _rimRoot.Get(); }

 private:
  void Widen(int x, int y);
  // One try at laying a prop of kind k on the ground at (x, y): kept unless it touches a prop
  // or a collider of that cell or of one round it.
  void ApplyPropsOnTile(int x, int y, PropField& field, const std::vector<data::Fx>& props, int k);
  // Makes the props laid on the candidates' grounds (their looks drawn in the candidates' order).
  void SpawnProps(const std::vector<engine::Vector2Int>& candidates);
  engine::Ref<engine::Transform> _anchor;
  std::vector<std::unique_ptr<tile::ITile>> levelData;
  engine::Vector2Int _size;
  engine::Vector2Int _pathTail{0, 0};
  MapLimits _limits;
  std::vector<WaterRim> _rims;
  engine::Ref<engine::GameObject> _rimRoot;
};

}  // namespace vardeno::brookmere
