/*
 * Builds a cell's floor, shows the drawn path through it and scatters props that give way to that
 * path. BuildTerrain makes the floor piece, and the path mesh and props hang under it, so it comes
 * first. Each change of the path's entry or exit goes through UpdatePath, which swaps the mesh and
 * tells the surrounding cells which props it covers. Props remember the covering cells by key and
 * show again when none is left. The props' looks can be drawn from the random generator separately
 * from making the objects, provided both walk the props in the same order.
 */
#include "game/tiles/ground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/puzzle/rules/cell_rules.h"
#include "game/tiles/sprite_order.h"
#include "game/tiles/world_look.h"

namespace vardeno::brookmere::tile {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The first covering cell hides the prop; further ones only add their key. Keys are x + 100·y, so
// cell (3, 2) gives 203, and they stay distinct only while x is from 0 to 99.
void SpriteFx::AddDependancie(const Ground& from) {
  if (!useDependancie) return;
  int32_t key = from.CellKey();
  // A cell rebuilds its path whenever an end changes. Keeping its key once lets a single removal
  // release the prop.
  if (std::find(dependancies.begin(), dependancies.end(), key) != dependancies.end()) return;
  if (renderer && look::SpriteVisible(renderer.Get())) look::SetSpriteVisible(renderer.Get(), false);
  dependancies.push_back(key);
}

void SpriteFx::RemoveDependancie(const Ground& from) {
  auto it = std::find(dependancies.begin(), dependancies.end(), from.CellKey());
  if (it != dependancies.end()) dependancies.erase(it);
  // Waits for the last key to go, since a neighbour's path may still cover the prop.
  if (dependancies.empty() && renderer && !look::SpriteVisible(renderer.Get())) look::SetSpriteVisible(renderer.Get(), true);
}

data::WorldSettings* Ground::World() const { return data::WorldSettings::Current(); }

void Ground::SetParent(ITileGrid* map) { parent = map; }

void Ground::SetCoordonate(int x, int y) {
  _x = x;
  _y = y;
  // The old colliders belong to the former place. Call this before InitAssets, or the new
  // terrain's colliders are dropped from the prop tests.
  _noFix.clear();
}

// A cell the path already leaves cannot be entered again; one without an exit can.
bool Ground::IsWalkable() { return _to == EOrientation::Center; }

void Ground::BuildTerrain() {
  data::WorldSettings* world = World();
  if (!world) return;
  GameObject* piece = world->GetGroundCopy(adjacentMask, false);
  _ground = piece;
  // One allocation for the cell's name (a big island names thousands of pieces).
  std::string name;
  // The brackets, colon and spaces take 5 characters, which leaves 11 for the two coordinates.
  name.reserve(piece->name.size() + 16);
  name.append("[").append(std::to_string(_x)).append(":").append(std::to_string(_y)).append("]  ").append(piece->name);
  piece->name = std::move(name);
  ITileGrid* map = parent ? parent : ITileGrid::current;
  if (map && map->anchor()) piece->transform().SetParent(map->anchor(), false);
  // Placed after joining the anchor, because joining afterwards could shift the world position.
  if (map) piece->transform().SetPosition(map->CoordonateToWorldPosition(_x, _y));
  AddCollidersOf(piece);
  _floorRenderer = nullptr;
  if (piece->transform().childCount() > 0) {
    // The first child is taken as the visible face; without children there is no face, and
    // SetFloorObstacle does nothing.
    GameObject& face = piece->transform().GetChild(0)->gameObject();
    _floorRenderer = &face;
    if (auto* r = face.GetComponent<engine::MeshRenderer>())
      if (ITilePuzzle* pm = ITilePuzzle::current) r->SetSharedMaterial(pm->FloorMaterial(_x, _y));
  }
}

void Ground::SetFloorObstacle() {
  if (!_floorRenderer) return;
  if (auto* r = _floorRenderer->GetComponent<engine::MeshRenderer>())
    if (ITilePuzzle* pm = ITilePuzzle::current) r->SetSharedMaterial(pm->ObstacleMaterial());
}

void Ground::AddCollidersOf(GameObject* object) {
  if (!object) return;
  for (engine::Collider* c : object->GetComponents<engine::Collider>()) _noFix.emplace_back(c);
}

void Ground::InitAssets() {
  BuildTerrain();
  UpdatePath();
}

void Ground::UpdatePathFrom(EOrientation from) {
  _from = from;
  // Clearing the entry keeps the cell linked while it still has an exit; only with both at Center
  // does the path piece go.
  _isPathLinked = from != EOrientation::Center || _to != EOrientation::Center;
  UpdatePath();
}

void Ground::UpdatePathTo(EOrientation to) {
  _to = to;
  // Links the cell even when the exit is Center, as for a path that ends here.
  _isPathLinked = true;
  UpdatePath();
}

void Ground::ResetAssets() {
  _isPathLinked = false;
  _from = EOrientation::Center;
  _to = EOrientation::Center;
  UpdatePath();
}

void Ground::UpdatePath() {
  data::WorldSettings* world = World();
  // The old mesh goes back to the world before another is asked for, so a cell holds one path
  // piece at most.
  if (_pathData.mesh) {
    if (world) world->SetPathGarbage(_pathData.mesh.Get());
    _pathData.mesh = nullptr;
  }
  ITileGrid* map = parent ? parent : ITileGrid::current;
  if (!_isPathLinked) {
    _pathData.path.clear();
    if (map)
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
          if (Ground* g = map->GetGround(_x + i, _y + j)) g->RemoveDependancie(*this);
    return;
  }
  if (!world) return;
  world->GetPathData(_from, _to, HasObject(), _pathData);
  GameObject* mesh = _pathData.mesh.Get();
  if (mesh && _ground) {
    mesh->transform().SetParent(&_ground->transform(), false);
    mesh->transform().SetLocalPosition({0, 0, 0});
  }
  // Tested only after the mesh is in place, because the closest points are compared with the
  // props' world positions.
  const engine::Collider* collider = mesh ? mesh->GetComponent<engine::Collider>() : nullptr;
  if (map && collider)
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        if (Ground* g = map->GetGround(_x + i, _y + j)) g->OverlapPathFx(collider, *this);
}

void Ground::SetPath(GargabeList<Vector3>& path) {
  ITileGrid* map = parent ? parent : ITileGrid::current;
  Vector3 centre = map ? map->CoordonateToWorldPosition(_x, _y) : Vector3(0, 0, 0);
  size_t first = 0;
  // Neighbouring cells share the point on their border. If the path ends at x 0.5 and this cell,
  // centred at x 1, starts at offset -0.5, that point is skipped so it does not appear twice.
  if (path.Count() > 0 && !_pathData.path.empty()) {
    Vector3 d = path[path.Count() - 1] - (centre + _pathData.path[0]);
    if (glm::length(d) < 0.00001f) first = 1;
  }
  for (size_t i = first; i < _pathData.path.size(); ++i) path.Add(centre + _pathData.path[i]);
}

int32_t Ground::GetPathSize() {
  // Counts segments, not points: five points give 4, and an empty path gives 0 instead of -1.
  int32_t n = static_cast<int32_t>(_pathData.path.size()) - 1;
  return n < 0 ? 0 : n;
}

int32_t Ground::GetEventId() { return _pathData.pathIDToPlayEvent; }

void Ground::GameStatutAfterAction(GameStatut&) {}

engine::Routine Ground::PlayAction(GameStatut, GameStatut) {
  if (ITilePuzzle* pm = ITilePuzzle::current) pm->Character_SetTrigger("Run", 0);
  co_return;
}

EGameStatut Ground::GameStatutIfEndNow(GameStatut save, bool isLastEvent) { return rules::Judge(save, isLastEvent); }

void Ground::SetPropsSize(int n) {
  // Only the first sizing counts, so a later call cannot wipe props already laid.
  if (_hasPropsSlots) return;
  _props.assign(static_cast<size_t>(std::max(0, n)), {});
  _hasPropsSlots = true;
}

void Ground::AddProps(int kind, const Vector2& position) {
  if (kind < 0) return;
  if (static_cast<size_t>(kind) >= _props.size()) _props.resize(static_cast<size_t>(kind) + 1);
  _hasPropsSlots = true;
  _props[static_cast<size_t>(kind)].push_back(position);
}

bool Ground::isOverlappingParticle(const Vector2& localPosition, float size, const std::vector<data::Fx>& props) const {
  for (size_t k = 0; k < _props.size(); ++k) {
    // A kind beyond the given list counts as having size 0, so only the tested prop's own size
    // keeps the distance.
    float other = k < props.size() ? props[k].size : 0;
    for (const Vector2& q : _props[k])
      if (PropsTouch(q, localPosition, size, other)) return true;
  }
  return false;
}

bool Ground::ColliderBoxInReach(const engine::Bounds& box, const Vector3& w, float size) {
  // The closest point lies in the collider's box: a place farther from that box than the
  // test reaches cannot pass it (the margin covers rounding).
  constexpr float MARGIN = 1e-3f;
  const Vector3 lo = box.min(), hi = box.max();
  float rx = size * 0.5f + MARGIN, rz = size * 0.25f + MARGIN;
  // False settles the matter, while true only means that the exact test on the closest point is
  // needed. For size 2 the reach is 1.001 in x and 0.501 in z.
  return !(w.x < lo.x - rx || w.x > hi.x + rx || w.z < lo.z - rz || w.z > hi.z + rz);
}

bool Ground::ColliderPointTouches(const Vector3& p, const Vector3& w, float size) {
  // Height is ignored, and the reach in z is half that in x: for size 2, less than 1 sideways and
  // less than 0.5 in depth.
  return std::fabs(p.x - w.x) < size * 0.5f && std::fabs(p.z - w.z) < size * 0.25f;
}

bool Ground::isOverlappingParticleCollider(const Vector3& w, float size) const {
  for (const auto& ref : _noFix) {
    const engine::Collider* c = ref.Get();
    if (c && ColliderPointTouches(c->ClosestPoint(w), w, size)) return true;
  }
  return false;
}

void Ground::SpawnParticles() {
  std::vector<PropLook> looks;
  DrawPropLooks(looks);
  SpawnParticles(looks.data());
}

// Each enabled feature takes one draw from the shared generator. Reordering these lines, or
// drawing for a disabled feature, would change every later random result.
PropLook Ground::DrawPropLook(const data::Fx& fx) {
  PropLook l;
  l.scale = fx.scale.Evaluate(static_cast<float>(engine::Time::time()));
  if (fx.randomMirrorX) l.mirror = engine::Random::Range(-1.0f, 1.0f) >= 0 ? 1.0f : -1.0f;
  if (fx.isHorizontalBuildboard) l.turn = engine::Random::Range(0.0f, 360.0f);
  if (!fx.sprites.empty()) l.sprite = engine::Random::Range(0, static_cast<int>(fx.sprites.size()));
  if (!fx.colors.empty()) l.colour = engine::Random::Range(0, static_cast<int>(fx.colors.size()));
  return l;
}

void Ground::CountProps(size_t kinds, int* counts) const {
  // Zeroed before the early return, so the caller gets valid counts even for a cell without props
  // or terrain.
  std::fill(counts, counts + kinds, 0);
  data::WorldSettings* world = World();
  if (!_hasPropsSlots || !world || !_ground) return;
  for (size_t k = 0; k < _props.size() && k < world->fx_props.size() && k < kinds; ++k)
    counts[k] = static_cast<int>(_props[k].size());
}

void Ground::DrawPropLooks(std::vector<PropLook>& out) const {
  data::WorldSettings* world = World();
  if (!_hasPropsSlots || !world || !_ground) return;
  // Goes by kind, then by position within the kind; SpawnParticles reads the looks back in this
  // order.
  for (size_t k = 0; k < _props.size() && k < world->fx_props.size(); ++k)
    for (size_t i = 0; i < _props[k].size(); ++i) out.push_back(DrawPropLook(world->fx_props[k]));
}

// The array must hold one look for each prop made here, as many as DrawPropLooks appends; the
// pointer simply moves on with each prop.
void Ground::SpawnParticles(const PropLook* looks) {
  static const std::string NO_SPRITE;
  _propsRenderer.clear();
  _propsSpawned = true;
  data::WorldSettings* world = World();
  if (!_hasPropsSlots || !world || !_ground) return;
  size_t count = 0;
  for (size_t k = 0; k < _props.size() && k < world->fx_props.size(); ++k) count += _props[k].size();
  _propsRenderer.reserve(count);
  for (size_t k = 0; k < _props.size() && k < world->fx_props.size(); ++k) {
    const data::Fx& fx = world->fx_props[k];
    for (const Vector2& q : _props[k]) {
      const PropLook& l = *looks++;
      GameObject* g = GameObject::Create("particle", &_ground->transform());
      // A prop's flat position maps to the ground's x and z, so q.y is depth and not height.
      g->transform().SetPosition(_ground->transform().position() + Vector3(q.x, 0, q.y));
      g->transform().SetLocalScale({l.scale * l.mirror, l.scale * 1.3f, l.scale});
      if (fx.isHorizontalBuildboard) {
        g->transform().SetLocalEulerAngles({-90.0f, 0, l.turn});
        // Lifts a lying prop slightly so that it does not share the floor's plane.
        g->transform().SetLocalPosition(g->transform().localPosition() + Vector3(0, 0.001f, 0));
      }
      const std::string& sprite = l.sprite < 0 ? NO_SPRITE : fx.sprites[static_cast<size_t>(l.sprite)];
      engine::Color colour = l.colour < 0 ? engine::Color::White() : fx.colors[static_cast<size_t>(l.colour)];
      // Read after the final placement, since the drawing order follows from the position.
      int order = SimpleSpriteOrderSettings::GetOrder(g->transform().position());
      look::AddSprite(g, sprite, colour, order);
      SpriteFx f;
      f.renderer = g;
      // Stores half the size, which OverlapPathFx uses as its reach in x. A kind of size 1 gives
      // 0.5 in x and 0.125 in z.
      f.size = fx.size * 0.5f;
      // Props lying flat stay visible under a path.
      f.useDependancie = !fx.isHorizontalBuildboard;
      _propsRenderer.push_back(std::move(f));
    }
  }
}

void Ground::OverlapPathFx(const engine::Collider* collider, const Ground& from) {
  // Before the props are made there is nothing to hide, and such a call is not remembered for
  // later.
  if (!_propsSpawned || !collider) return;
  for (SpriteFx& f : _propsRenderer) {
    if (!f.renderer) continue;
    Vector3 p = f.renderer->transform().position();
    Vector3 c = collider->ClosestPoint(p);
    if (std::fabs(c.x - p.x) < f.size && std::fabs(c.z - p.z) < f.size * 0.25f) f.AddDependancie(from);
  }
}

void Ground::RemoveDependancie(const Ground& from) {
  if (!_propsSpawned) return;
  for (SpriteFx& f : _propsRenderer) f.RemoveDependancie(from);
}

}  // namespace vardeno::brookmere::tile
