#pragma once
// What laying the props reads, copied flat while MapData::ApplyProps runs: per cell, the
// world boxes of the ground's colliders and the props laid so far. Testing a place then reads
// a few entries of three rows instead of nine tiles, their objects and their colliders
// scattered over the heap, so the cost per place stays the same on a big island.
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
  // Records a prop of kind `kind` laid at `local` in cell (x, y).
  void Add(int x, int y, const engine::Vector2& local, int kind);

 private:
  struct Box {
    engine::Bounds bounds;
    const engine::Collider* collider;
  };
  struct Spot {
    engine::Vector2 position;
    float size;
    int next;  // the cell's next spot, or -1
  };
  void Push(int cell, const engine::Vector2& local, int kind);

  int _width = 0;
  int _height = 0;
  std::vector<float> _kindSizes;
  std::vector<char> _ground;    // per cell
  std::vector<int> _boxStart;   // per cell and one past the end, into _boxes
  std::vector<Box> _boxes;
  std::vector<int> _firstSpot;  // per cell, or -1
  std::vector<Spot> _spots;
};

}  // namespace vardeno::brookmere
