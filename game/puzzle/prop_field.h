#pragma once
// What laying the props reads and writes, kept flat while MapData::ApplyProps runs: per cell,
// the world boxes of the ground's colliders and the props laid so far. Testing a place reads
// a few entries of three columns instead of nine tiles, their objects and their colliders
// scattered over the heap, and the props reach the tiles in one pass at the end, in the order
// the tiles lie in memory, so the cost per place stays the same on a big island.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/bounds.h"

namespace engine {
class Collider;
}
namespace vardeno::brookmere::data {
struct Fx;
}

namespace vardeno::brookmere {

class MapData;

class PropField {
 public:
  // Copies every ground's collider boxes and props; `props` are the kinds being laid.
  PropField(const MapData& map, const std::vector<data::Fx>& props);

  // Whether a prop of `size` at `local` in cell (x, y) (world position `world`) touches a
  // prop or a collider of that cell or of one of the eight round it, as the tiles would say.
  bool IsOverlapping(int x, int y, const engine::Vector2& local, const engine::Vector3& world, float size) const;
  // A try was made on cell (x, y): its ground gets its prop slots.
  void Visit(int x, int y);
  // Records a prop of kind `kind` laid at `local` in cell (x, y).
  void Add(int x, int y, const engine::Vector2& local, int kind);
  // Gives every tried ground its slots and the props laid on it, in the order they were laid.
  void WriteBack(const MapData& map, int kinds) const;

 private:
  struct Box {
    engine::Bounds bounds;
    const engine::Collider* collider;
  };
  struct Spot {
    engine::Vector2 position;
    float size;
    int kind;
    int next;  // the cell's spot laid before this one, or -1
  };
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
  // Cells column after column, as the import makes the tiles.
  size_t Cell(int x, int y) const { return static_cast<size_t>(y) + static_cast<size_t>(x) * static_cast<size_t>(_height); }
  void Push(size_t cell, const engine::Vector2& local, int kind);

  int _width = 0;
  int _height = 0;
  std::vector<float> _kindSizes;
  std::vector<char> _ground;    // per cell
  std::vector<char> _visited;   // per cell
  std::vector<int> _boxStart;   // per cell and one past the end, into _boxes
  std::vector<Box> _boxes;
  std::vector<int> _lastSpot;   // per cell, or -1
  std::vector<Spot> _spots;
  size_t _copied = 0;           // the spots that were already on the tiles
};

}  // namespace vardeno::brookmere
