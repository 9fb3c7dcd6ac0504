/*
 * Works out where props may lie on a flat copy of the map, so the tiles are left alone until
 * WriteBack. The constructor copies collider boxes and existing props, IsOverlapping tests a place
 * against them, and Add puts each accepted prop into the same lists so that later tries see it.
 * The boxes keep plain pointers to the colliders, which must outlive the field.
 */
#include "game/puzzle/prop_field.h"

#include "engine/physics/collider.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/ground.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

using engine::Vector2;
using engine::Vector3;

PropField::PropField(const MapData& map, const std::vector<data::Fx>& props)
    : _width(map.width()), _height(map.height()) {
  const size_t cells = static_cast<size_t>(_width) * static_cast<size_t>(_height);
  _kindSizes.reserve(props.size());
  for (const data::Fx& fx : props) _kindSizes.push_back(fx.size);
  _ground.assign(cells, 0);
  _visited.assign(cells, 0);
  _boxStart.assign(cells + 1, 0);
  _lastSpot.assign(cells, -1);
  for (int x = 0; x < _width; ++x)
    for (int y = 0; y < _height; ++y) {
      const size_t cell = Cell(x, y);
      // A cell's boxes run from its start to the next cell's, which holds only because this walk
      // follows the order of Cell. A cell without ground gets an empty range.
      _boxStart[cell] = static_cast<int>(_boxes.size());
      const tile::Ground* g = map.GetGround(x, y);
      if (!g) continue;
      _ground[cell] = 1;
      for (const auto& ref : g->colliders())
        if (const engine::Collider* c = ref.Get()) _boxes.push_back({c->bounds(), c});
      const auto& laid = g->props();
      for (size_t k = 0; k < laid.size(); ++k)
        for (const Vector2& q : laid[k]) Push(cell, q, static_cast<int>(k));
    }
  _boxStart[cells] = static_cast<int>(_boxes.size());
  // Spots below this index came from the tiles; WriteBack must not add them again.
  _copied = _spots.size();
}

// Chains the spot to the cell's previous one, newest first. A kind outside the list gets size 0.
void PropField::Push(size_t cell, const Vector2& local, int kind) {
  float size = kind >= 0 && static_cast<size_t>(kind) < _kindSizes.size() ? _kindSizes[static_cast<size_t>(kind)] : 0;
  _spots.push_back({local, size, kind, _lastSpot[cell]});
  _lastSpot[cell] = static_cast<int>(_spots.size()) - 1;
}

void PropField::Visit(int x, int y) {
  if (Inside(x, y)) _visited[Cell(x, y)] = 1;
}

void PropField::Add(int x, int y, const Vector2& local, int kind) {
  if (!Inside(x, y) || kind < 0) return;
  Push(Cell(x, y), local, kind);
}

bool PropField::IsOverlapping(int x, int y, const Vector2& local, const Vector3& world, float size) const {
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      const int cx = x + i, cy = y + j;
      if (!Inside(cx, cy)) continue;
      const size_t cell = Cell(cx, cy);
      if (!_ground[cell]) continue;
      // The place as seen from that cell.
      const Vector2 there = local - Vector2(static_cast<float>(i), static_cast<float>(j));
      for (int s = _lastSpot[cell]; s >= 0; s = _spots[static_cast<size_t>(s)].next) {
        const Spot& spot = _spots[static_cast<size_t>(s)];
        if (tile::Ground::PropsTouch(spot.position, there, size, spot.size)) return true;
      }
      for (int b = _boxStart[cell]; b < _boxStart[cell + 1]; ++b) {
        const Box& box = _boxes[static_cast<size_t>(b)];
        // The stored box rules out distant colliders before the closest point is worked out.
        if (tile::Ground::ColliderBoxInReach(box.bounds, world, size) &&
            tile::Ground::ColliderPointTouches(box.collider->ClosestPoint(world), world, size))
          return true;
      }
    }
  return false;
}

void PropField::WriteBack(const MapData& map, int kinds) const {
  std::vector<const Spot*> laid;
  for (int x = 0; x < _width; ++x)
    for (int y = 0; y < _height; ++y) {
      const size_t cell = Cell(x, y);
      if (!_visited[cell]) continue;
      tile::Ground* g = map.GetGround(x, y);
      if (!g) continue;
      g->SetPropsSize(kinds);
      laid.clear();
      // Indices fall along the chain, so the first copied spot ends the new ones. They come out
      // newest first, hence the reverse walk below.
      for (int s = _lastSpot[cell]; s >= 0 && static_cast<size_t>(s) >= _copied; s = _spots[static_cast<size_t>(s)].next)
        laid.push_back(&_spots[static_cast<size_t>(s)]);
      for (auto it = laid.rbegin(); it != laid.rend(); ++it) g->AddProps((*it)->kind, (*it)->position);
    }
}

}  // namespace vardeno::brookmere
