#pragma once
// The tile of every plain dry cell and the base of every other dry tile: it owns the
// cell's terrain piece, the path piece that shows the drawn path through the cell, and the
// props scattered on it, and it answers what stepping on the cell does to the walk.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/tiles/itile.h"
#include "game/tiles/orientation.h"
#include "game/tiles/tile_host.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere::tile {

// One spawned prop, hidden while a path piece covers it.
struct SpriteFx {
  engine::Ref<engine::GameObject> renderer;
  // Keys (x + 100·y) of the cells whose path piece covers the prop.
  std::vector<int32_t> dependancies;
  float size = 0;
  bool useDependancie = true;

  void AddDependancie(const Ground& from);
  void RemoveDependancie(const Ground& from);
};

// What a prop's look takes from the shared generator. Drawn apart from making the prop, so
// that the draws can keep their order while the props are made in another.
struct PropLook {
  float scale = 1;
  float mirror = 1;
  float turn = 0;
  int sprite = -1;  // index into the kind's sprites, or none
  int colour = -1;  // index into the kind's colours, or none
};

class Ground : public ITile {
 public:
  Ground() = default;
  ~Ground() override = default;
  const char* KindName() const override { return "Ground"; }
  Ground* AsGround() override { return this; }

  // ITile.
  bool IsWalkable() override;
  void InitAssets() override;
  void ResetAssets() override;
  void SetCoordonate(int x, int y) override;
  void SetParent(ITileGrid* map) override;
  void SetPath(GargabeList<engine::Vector3>& path) override;
  int32_t GetPathSize() override;
  int32_t GetEventId() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;
  EGameStatut GameStatutIfEndNow(GameStatut save, bool isLastEvent) override;

  virtual void UpdatePathTo(EOrientation to);
  virtual void UpdatePathFrom(EOrientation from);
  virtual void UpdatePath();
  // Keys, doors, treasures and friends: their cells take the curve that goes round the object.
  virtual bool HasObject() const { return false; }
  virtual bool IsCollectible() const { return false; }

  EOrientation from() const { return _from; }
  EOrientation to() const { return _to; }
  bool isPathLinked() const { return _isPathLinked; }
  int x() const { return _x; }
  int y() const { return _y; }
  engine::Vector2Int cell() const { return {_x, _y}; }
  int32_t CellKey() const { return _x + 100 * _y; }
  engine::GameObject* groundObject() const { return _ground.Get(); }
  engine::GameObject* onFloor() const { return _onFloor.Get(); }
  const data::PathData& pathData() const { return _pathData; }
  ITileGrid* parent = nullptr;
  EOrientation adjacentMask = EOrientation::Center;

  // Props.
  void SetPropsSize(int n);
  void AddProps(int kind, const engine::Vector2& position);
  bool isOverlappingParticle(const engine::Vector2& localPosition, float size, const std::vector<data::Fx>& props) const;
  bool isOverlappingParticleCollider(const engine::Vector3& worldPosition, float size) const;
  // The tests above, one pair of things at a time, so that a copy of the tiles' props and
  // collider boxes (MapData::ApplyProps) answers exactly as the tiles do.
  static bool PropsTouch(const engine::Vector2& q, const engine::Vector2& localPosition, float size, float otherSize) {
    return glm::length(q - localPosition) < size + otherSize;
  }
  // False when a prop of `size` at w is too far from a collider's world box to touch it.
  static bool ColliderBoxInReach(const engine::Bounds& box, const engine::Vector3& w, float size);
  // Whether the collider's point nearest to w touches a prop of `size` at w.
  static bool ColliderPointTouches(const engine::Vector3& closest, const engine::Vector3& w, float size);
  const std::vector<engine::Ref<engine::Collider>>& colliders() const { return _noFix; }
  // Makes the props laid on this ground, their looks drawn as they are made.
  void SpawnParticles();
  // The looks of the props SpawnParticles would make, drawn in the same order; appended.
  void DrawPropLooks(std::vector<PropLook>& out) const;
  // How many props of each of the world's prop kinds SpawnParticles would make here
  // (counts[k] for kind k; the world has `kinds` kinds).
  void CountProps(size_t kinds, int* counts) const;
  // The look of one prop of kind `fx`, drawn from the shared generator.
  static PropLook DrawPropLook(const data::Fx& fx);
  // Makes the props with looks drawn before by DrawPropLooks, from `looks` on.
  void SpawnParticles(const PropLook* looks);
  void OverlapPathFx(const engine::Collider* collider, const Ground& from);
  void RemoveDependancie(const Ground& from);
  const std::vector<std::vector<engine::Vector2>>& props() const { return _props; }
  const std::vector<SpriteFx>& propsRenderer() const { return _propsRenderer; }
  bool hasProps() const { return _hasPropsSlots; }

 protected:
  data::WorldSettings* World() const;
  // Terrain piece for the mask, named, placed, floor coloured as a checkerboard.
  void BuildTerrain();
  void AddCollidersOf(engine::GameObject* object);
  void SetFloorObstacle();

  engine::Ref<engine::GameObject> _ground;
  engine::Ref<engine::GameObject> _onFloor;
  data::PathData _pathData;
  std::vector<std::vector<engine::Vector2>> _props;
  bool _hasPropsSlots = false;
  std::vector<SpriteFx> _propsRenderer;
  bool _propsSpawned = false;
  std::vector<engine::Ref<engine::Collider>> _noFix;
  int _x = -1;
  int _y = -1;
  EOrientation _from = EOrientation::Center;
  EOrientation _to = EOrientation::Center;
  bool _isPathLinked = false;
  engine::Ref<engine::GameObject> _floorRenderer;
};

}  // namespace vardeno::brookmere::tile
