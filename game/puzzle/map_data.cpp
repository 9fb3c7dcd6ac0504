/*
 * Keeps the level's tiles in one flat array and answers questions about cells from it: lookups go
 * through GetTile, whose bounds check makes a cell off the grid read as empty. Tiles come in
 * through PushTile, and the dressing passes read what earlier steps left behind. ComputeMaskAll
 * stores the open sides of the grounds, RimWater turns those stored sides into merged shore
 * pieces, and ApplyProps lays props through a PropField before SpawnProps makes them. The path
 * calls find the tiles concerned and leave links, walk points and events to them.
 */
#include "game/puzzle/map_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/puzzle/destination_event.h"
#include "game/puzzle/prop_field.h"
#include "game/tiles/collectible.h"
#include "game/tiles/door.h"
#include "game/tiles/ground.h"
#include "game/tiles/hill.h"
#include "game/tiles/key.h"
#include "game/tiles/start.h"
#include "game/tiles/tresor.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

MapData* MapData::instance = nullptr;

namespace {
constexpr float BIG = 3.4028235e38f;
std::string CellText(Vector2Int c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }
}  // namespace

// The limits start inside out, minimums at BIG and maximums at -BIG, so the first Widen sets all
// four. Until then each pair adds up to 0, which is the middle ComputeCameraPosition gets on a map
// without ground. A negative size gives empty storage, and IsInside then refuses every cell.
MapData::MapData(int width, int height, engine::Transform* anchor)
    : _anchor(anchor), _size(width, height), _limits{BIG, BIG, -BIG, -BIG} {
  levelData.resize(static_cast<size_t>(std::max(0, width) * std::max(0, height)));
  instance = this;
  current = this;
}

MapData::~MapData() {
  // The tiles go in the order the import made them, which is the order they lie in memory.
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) levelData[static_cast<size_t>(x + y * _size.x)].reset();
  // A newer map may have taken over these pointers by now, so they are cleared only while they
  // still name this one.
  if (instance == this) instance = nullptr;
  if (current == this) current = nullptr;
}

Vector3 MapData::CoordonateToWorldPosition(int x, int y) const {
  return CoordonateToWorldPositionUnsafe(static_cast<float>(x), static_cast<float>(y));
}

Vector3 MapData::CoordonateToWorldPositionUnsafe(float x, float y) const {
  Vector3 a = _anchor ? _anchor->position() : Vector3(0, 0, 0);
  return a + Vector3(x, 0, y);
}

Vector2 MapData::WorldPositionToCoordonate(const Vector3& p) const {
  Vector3 a = _anchor ? _anchor->position() : Vector3(0, 0, 0);
  return {p.x - a.x, p.z - a.z};
}

// Keeps the camera's height and steps back from the island's middle row by the distance its pitch
// covers on the ground, plus 2. At height 10 and pitch 60 that is 10 * tan(30°), about 5.77, so z
// ends 7.77 before the row. The row is rounded to a whole cell while x keeps its half: limits 2 to
// 5 give 3.5.
Vector3 MapData::ComputeCameraPosition(const engine::Transform& camera) const {
  Vector2Int c(engine::RoundToInt((_limits.xMin + _limits.xMax) * 0.5f), engine::RoundToInt((_limits.yMin + _limits.yMax) * 0.5f));
  Vector3 P = CoordonateToWorldPosition(c);
  Vector3 a = _anchor ? _anchor->position() : Vector3(0, 0, 0);
  float h = camera.position().y;
  float pitch = camera.eulerAngles().x;
  float x = a.x + (_limits.xMin + _limits.xMax) * 0.5f;
  float z = P.z - h * std::tan((90.0f - pitch) * engine::DEG2RAD) - 2.0f;
  return {x, h, z};
}

void MapData::Widen(int x, int y) {
  _limits.xMin = std::min(_limits.xMin, static_cast<float>(x));
  _limits.yMin = std::min(_limits.yMin, static_cast<float>(y));
  _limits.xMax = std::max(_limits.xMax, static_cast<float>(x));
  _limits.yMax = std::max(_limits.yMax, static_cast<float>(y));
}

// Takes ownership of the tile: one refused for lying off the grid is destroyed on return, and one
// already in the cell is replaced. The limits only ever grow, so replacing a ground by water does
// not shrink them.
void MapData::PushTile(int x, int y, std::unique_ptr<tile::ITile> tile) {
  if (!IsInside(x, y) || !tile) return;
  tile->SetParent(this);
  tile->SetCoordonate(x, y);
  // Asked before the move below, which leaves tile null.
  bool water = tile->AsGround() == nullptr;
  levelData[static_cast<size_t>(x + y * _size.x)] = std::move(tile);
  if (!water) Widen(x, y);
}

tile::ITile* MapData::GetTile(int x, int y) const {
  if (!IsInside(x, y)) return nullptr;
  return levelData[static_cast<size_t>(x + y * _size.x)].get();
}

tile::Ground* MapData::GetGround(int x, int y) const {
  tile::ITile* t = GetTile(x, y);
  return t ? t->AsGround() : nullptr;
}

bool MapData::IsGround(int x, int y) const { return GetGround(x, y) != nullptr; }

bool MapData::IsWalkable(int x, int y) const {
  tile::ITile* t = GetTile(x, y);
  return t && t->IsWalkable();
}

// A side is set when the neighbour there is not ground. Water, empty cells and the edge of the
// grid all count alike, so a ground in the corner (0, 0) always has South and West set.
EOrientation MapData::ComputeMask(int x, int y) const {
  EOrientation m = EOrientation::Center;
  if (!IsGround(x, y + 1)) m |= EOrientation::North;
  if (!IsGround(x + 1, y)) m |= EOrientation::East;
  if (!IsGround(x, y - 1)) m |= EOrientation::South;
  if (!IsGround(x - 1, y)) m |= EOrientation::West;
  return m;
}

// The same test against hills only: a hill beside plain ground has that side set here but not in
// ComputeMask.
EOrientation MapData::ComputeMaskHill(int x, int y) const {
  auto isHill = [&](int cx, int cy) { return dynamic_cast<tile::Hill*>(GetTile(cx, cy)) != nullptr; };
  EOrientation m = EOrientation::Center;
  if (!isHill(x, y + 1)) m |= EOrientation::North;
  if (!isHill(x + 1, y)) m |= EOrientation::East;
  if (!isHill(x, y - 1)) m |= EOrientation::South;
  if (!isHill(x - 1, y)) m |= EOrientation::West;
  return m;
}

EOrientation MapData::GetAdjacentMask(Vector2Int cell) const {
  tile::ITile* t = GetTile(cell);
  if (!t) throw std::runtime_error("Not a ground !");
  tile::Ground* g = t->AsGround();
  if (!g) throw std::runtime_error("Water has no water mask");
  return g->adjacentMask;
}

// Compares the two pairs as unions, so the order within a pair does not matter.
bool MapData::Equality(EOrientation a, EOrientation b, EOrientation c, EOrientation d) {
  return Bits(a | b) == Bits(c | d);
}

// Both grounds and the side between them are checked before either tile is touched, so a refused
// link changes nothing. The destination learns the side it is entered from, and the first cell the
// side it is left by; AreTilesLinked later reads the latter.
void MapData::UpdateMeshPath(Vector2Int from, Vector2Int destination) {
  tile::Ground* f = GetGround(from);
  tile::Ground* d = GetGround(destination);
  EOrientation side = SideTowards(from, destination);
  if (!f || !d || side == EOrientation::Center) {
    engine::Log::Info("Link zarb -> " + CellText(from) + " vers " + CellText(destination));
    return;
  }
  d->UpdatePathFrom(SideTowards(destination, from));
  f->UpdatePathTo(side);
}

// Here from is the cell being given up: Draw passes the old head first and the cell it steps back
// to second. The old head loses its entry side and the other cell its exit, the reverse of the
// roles in UpdateMeshPath.
void MapData::UpdatePathLinkRemove(Vector2Int from, Vector2Int destination) {
  if (tile::Ground* f = GetGround(from)) f->UpdatePathFrom(EOrientation::Center);
  if (tile::Ground* d = GetGround(destination)) d->UpdatePathTo(EOrientation::Center);
}

// Follows the exit side of the first cell only, so the answer depends on direction. If (2, 3) is
// left by a step of (1, 0), it is linked to (3, 3), but that says nothing of (3, 3) towards (2,
// 3).
bool MapData::AreTilesLinked(Vector2Int from, Vector2Int destination) const {
  tile::Ground* f = GetGround(from);
  if (!f) return false;
  Vector2Int step = SideStep(f->to());
  if (step == Vector2Int(0, 0)) return false;
  return from + step == destination;
}

void MapData::UpdatePathToFollow(Vector2Int cell, GargabeList<Vector3>& path) {
  if (tile::ITile* t = GetTile(cell)) t->SetPath(path);
}

// Needs an earlier event to start from, since the new save is a clone of the last one as changed
// by this tile. Call it right after the tile's points were added, with the new length: the id
// counts back from the end. With 12 points, 3 of them the tile's, and event id 1, it is 12 + 1 - 3
// = 10.
void MapData::UpdateEvent(Vector2Int cell, GargabeList<DestinationEvent>& events, int pathLength) {
  tile::ITile* t = GetTile(cell);
  if (!t || events.Count() == 0) return;
  GameStatut copy = events[events.Count() - 1].save.Clone();
  t->GameStatutAfterAction(copy);
  DestinationEvent e;
  e.eventID = pathLength + t->GetEventId() - t->GetPathSize();
  e.tileID = cell;
  e.save = copy;
  events.Add(e);
}

engine::Routine MapData::PlayAction(Vector2Int cell, GameStatut beforeSave, GameStatut afterSave) {
  tile::ITile* t = GetTile(cell);
  if (!t) return engine::Routine();
  return t->PlayAction(beforeSave, afterSave);
}

EGameStatut MapData::GameStatutIfEndNow(Vector2Int cell, GameStatut save, bool isLastEvent) {
  tile::ITile* t = GetTile(cell);
  if (!t) return EGameStatut::Lose;
  return t->GameStatutIfEndNow(save, isLastEvent);
}

// The masks are stored on the tiles and not refreshed by PushTile, so this has to run once the
// grid is filled and before RimWater and GetAdjacentMask read them.
void MapData::ComputeMaskAll() {
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) {
      tile::Ground* g = GetGround(x, y);
      if (!g) continue;
      if (auto* h = dynamic_cast<tile::Hill*>(g)) h->adjacentHillMask = ComputeMaskHill(x, y);
      g->adjacentMask = ComputeMask(x, y);
    }
}

void MapData::InitDraw() {
  for (auto& t : levelData)
    if (t) t->InitAssets();
}

void MapData::ResetPaths() {
  for (auto& t : levelData)
    if (t) t->ResetAssets();
}

void MapData::ResetFloors() {
  for (auto& t : levelData)
    if (t)
      if (auto* c = dynamic_cast<tile::Collectible*>(t.get())) c->ResetFloor();
}

void MapData::ApplyFx(data::WorldSettings& settings) {
  settings.SetParticleSystems();
  ApplyProps(settings.fx_props);
}

// The sizes act as radii. Spheres that just meet do not overlap: two of 0.5 at distance 1 give
// false.
bool MapData::isSpheresOverlapping(const Vector2& a, float aSize, const Vector2& b, float bSize) {
  return glm::length(a - b) < aSize + bSize;
}

void MapData::ApplyPropsOnTile(int x, int y, PropField& field, const std::vector<data::Fx>& props, int k) {
  // Marked even when the try fails below, so that WriteBack still gives this ground its prop
  // slots.
  field.Visit(x, y);
  // Two draws per try, kept or not, so a refused prop does not shift the later ones. Separate
  // declarators fix that u is drawn before v, which two arguments of one call would not.
  float u = engine::Random::value(), v = engine::Random::value();
  Vector2 local(u - 0.5f, v - 0.5f);
  Vector3 world = CoordonateToWorldPosition(x, y) + Vector3(u - 0.5f, 0, v - 0.5f);
  float size = props[static_cast<size_t>(k)].size;
  if (!field.IsOverlapping(x, y, local, world, size)) field.Add(x, y, local, k);
}

void MapData::ApplyProps(const std::vector<data::Fx>& props) {
  std::vector<Vector2Int> candidates;
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) {
      tile::ITile* t = GetTile(x, y);
      if (!t || !t->AsGround() || !t->IsWalkable()) continue;
      if (dynamic_cast<tile::Key*>(t) || dynamic_cast<tile::Door*>(t) || dynamic_cast<tile::Tresor*>(t) ||
          dynamic_cast<tile::Start*>(t))
        continue;
      candidates.emplace_back(x, y);
    }
  if (candidates.empty()) return;
  // Every tile's colliders stay where they are while the props are laid.
  PropField field(*this, props);
  // The shuffle is seeded from the shared generator, which the level's names seeded, so a level
  // is always decorated the same way; reading the state without drawing leaves every later
  // draw as it was.
  const engine::RandomGenerator::State shared = engine::Random::Global().state();
  engine::RandomGenerator rng(shared.x ^ shared.y ^ shared.z ^ shared.w ^ 0x9E3779B9u);
  // Shuffles from the back: each place takes one of the entries up to and including itself, so the
  // index drawn has to stay below i.
  for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
  std::vector<Vector2Int> queue = candidates;
  size_t head = 0;
  int kinds = static_cast<int>(props.size());
  for (int k = 0; k < kinds; ++k) {
    // This counts tries, not props kept, and a fraction adds one more: 25 candidates at 3 per ten
    // tiles give 7.5, so i runs from 0 to 7, eight tries.
    float limit = (static_cast<float>(candidates.size()) / 10.0f) * static_cast<float>(props[static_cast<size_t>(k)].quantityForTenTiles);
    for (int i = 0; static_cast<float>(i) < limit; ++i) {
      // The head is not set back between kinds, so the next kind carries on where the last one
      // stopped, and the modulo starts another round when the tries outnumber the cells.
      Vector2Int c = queue[head % queue.size()];
      ++head;
      ApplyPropsOnTile(c.x, c.y, field, props, k);
    }
  }
  // The props must be on the grounds before SpawnProps, which counts them there.
  field.WriteBack(*this, kinds);
  SpawnProps(candidates);
}

// Kinds are numbered by the current world settings here but by the list given to ApplyProps when
// they are laid, so the two lists have to agree.
void MapData::SpawnProps(const std::vector<Vector2Int>& candidates) {
  // The props' looks are drawn in the candidates' (shuffled) order, which fixes how the shared
  // generator is read, from a flat count of each cell's props per kind; the props are then made
  // column by column, the order the tiles lie in memory, instead of hopping over the island.
  data::WorldSettings* world = data::WorldSettings::Current();
  const size_t kinds = world ? world->fx_props.size() : 0;
  std::vector<int> counts(levelData.size() * kinds, 0);
  // Holds -1 for a cell that is no candidate, 0 as a mark for one that is, and then the index of
  // its first look.
  std::vector<int> firstLook(levelData.size(), -1);
  for (Vector2Int c : candidates) firstLook[static_cast<size_t>(c.x + c.y * _size.x)] = 0;
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) {
      size_t i = static_cast<size_t>(x + y * _size.x);
      // The counts of cell i take kinds entries from i * kinds: with 3 kinds, cell 4 has entries
      // 12 to 14. Without kinds the vector is empty and has no element to point to.
      if (firstLook[i] >= 0 && kinds > 0) GetGround(x, y)->CountProps(kinds, &counts[i * kinds]);
    }
  std::vector<tile::PropLook> looks;
  for (Vector2Int c : candidates) {
    size_t i = static_cast<size_t>(c.x + c.y * _size.x);
    // Kept as an index because looks may move while it grows; pointers are taken only once it is
    // full. Candidates with 2, 0 and 1 props start at 0, 2 and 2.
    firstLook[i] = static_cast<int>(looks.size());
    for (size_t k = 0; k < kinds; ++k)
      for (int n = 0; n < counts[i * kinds + k]; ++n) looks.push_back(tile::Ground::DrawPropLook(world->fx_props[k]));
  }
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) {
      int first = firstLook[static_cast<size_t>(x + y * _size.x)];
      if (first >= 0) GetGround(x, y)->SpawnParticles(looks.data() + first);
    }
}

// Reads the masks stored by ComputeMaskAll. Pieces are grouped by mask, so only shores open on the
// same sides can merge, and a ground with land on all four sides gets none.
void MapData::RimWater(data::WorldSettings& settings) {
  engine::GameObject* root = engine::GameObject::Create("Rim Water");
  _rimRoot = root;
  std::vector<WaterRim> lists[16];
  for (int x = 0; x < _size.x; ++x)
    for (int y = 0; y < _size.y; ++y) {
      tile::Ground* g = GetGround(x, y);
      if (!g || g->adjacentMask == EOrientation::Center) continue;
      lists[Bits(g->adjacentMask)].emplace_back(g->adjacentMask, Vector2(static_cast<float>(x), static_cast<float>(y)));
    }
  auto sortAndMerge = [](std::vector<WaterRim>& list, Vector2 axis) {
    std::stable_sort(list.begin(), list.end(), [&](const WaterRim& a, const WaterRim& b) {
      return engine::RoundToInt(glm::dot(axis, a.position) - glm::dot(axis, b.position)) < 0;
    });
    // The other axis: (1, 0) gives (0, 1), and multiplying by it leaves only the offset across the
    // line.
    Vector2 p = Vector2(1, 1) - axis;
    auto joins = [&](const WaterRim& A, const WaterRim& B) {
      Vector2 d = A.position - B.position;
      Vector2 across = p * d;
      bool sameLine = glm::dot(across, across) < engine::EQUALITY_EPSILON_SQR;
      // Centres may be at most half the summed sizes apart: two pieces of size 1 at x 2 and 3 just
      // touch.
      bool touch = std::fabs(glm::dot(axis, d)) <= (A.size + B.size) / 2.0f;
      return sameLine && touch;
    };
    // Each piece joins the next one when they touch on the same line; a grown piece is tried
    // again against the one before it (no pair further back changed). The kept pieces stay
    // at the front of the list, so the walk is linear in the pieces.
    size_t kept = 0;
    for (size_t next = 0; next < list.size(); ++next) {
      // kept never passes next, so this overwrites only entries already read.
      list[kept++] = list[next];
      while (kept > 1 && joins(list[kept - 2], list[kept - 1])) {
        WaterRim& A = list[kept - 2];
        const WaterRim& B = list[kept - 1];
        A.positions = A.positions + B.positions;
        A.size = A.size + B.size;
        // The loop tests the grown piece again by its position and size, so both must be up to
        // date here.
        A.UpdatePosition();
        --kept;
      }
    }
    list.resize(kept);
  };
  for (int m : {1, 4, 5}) sortAndMerge(lists[m], Vector2(1, 0));
  for (int m : {2, 8, 10}) sortAndMerge(lists[m], Vector2(0, 1));
  _rims.clear();
  for (auto& list : lists)
    for (const WaterRim& rim : list) {
      // Recorded before the piece is asked for, so a rim without an object still shows in rims().
      _rims.push_back(rim);
      engine::GameObject* piece = settings.GetWater(rim.orientation);
      if (!piece) continue;
      piece->transform().SetPosition(CoordonateToWorldPosition(rim.position));
      piece->transform().SetLocalScale({1, 1, rim.size});
      piece->transform().SetParent(&root->transform(), true);
    }
}

}  // namespace vardeno::brookmere
