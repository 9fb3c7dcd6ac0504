#pragma once
// The meshes of World 1's cell pieces, made in code: the floor face and the cliff of a
// terrain piece shaped by its water mask (corners between two water sides are rounded),
// the surf around a shore, and the ribbons of the drawn path. One unit per cell, the cell
// centred on the origin, x east, y up, z north; the floor face's top is y = 0.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/tiles/orientation.h"

namespace vardeno::brookmere::pieces {

// Radius of the rounded corner between two water sides.
inline constexpr float CORNER_RADIUS = 0.3f;
// How far the cliff reaches down; it covers the side of a hill (raised less than one unit).
inline constexpr float CLIFF_DEPTH = 1.25f;
// Height of the surf below the floor face.
inline constexpr float SURF_HEIGHT = -0.3f;
inline constexpr float SURF_WIDTH = 0.32f;
// Width of the drawn path and its height above the floor face.
inline constexpr float PATH_WIDTH = 0.42f;
inline constexpr float PATH_HEIGHT = 0.012f;

// The cell's outline seen from above, going round it (east edge southwards first); a
// segment i runs from point i to point i + 1 (the last back to the first).
struct Outline {
  std::vector<engine::Vector3> points;
  // Outward horizontal normal at each point (radial on rounded corners).
  std::vector<engine::Vector3> normals;
  std::vector<bool> waterSegment;
};
Outline CellOutline(EOrientation waterMask);

// The floor face: the outline filled, facing up, UVs from the cell's south-west corner.
std::shared_ptr<engine::Mesh> FloorMesh(EOrientation waterMask);
// The island's side under every water segment (u along the edge in units, v = 1 at the
// top), plus a thin rim on the floor's water edges that samples the top row of the texture.
std::shared_ptr<engine::Mesh> CliffMesh(EOrientation waterMask);
// Surf lying on the sea along the water segments, from the island outwards (v = 1 at the
// island). Vertices are turned by the inverse of `rootRotation`, so that under a root that
// carries that rotation the surf lies where it belongs.
std::shared_ptr<engine::Mesh> SurfMesh(EOrientation waterMask, const engine::Quaternion& rootRotation);
// A flat ribbon along the points (u across, 0 on the left of the walking direction; v along,
// in units); a round cap at either end when asked.
std::shared_ptr<engine::Mesh> PathMesh(const std::vector<engine::Vector3>& points, bool capStart, bool capEnd,
                                       float width = PATH_WIDTH);
// A flat round spot with the path's edge all round, `lift` above the path's height.
std::shared_ptr<engine::Mesh> DiscMesh(float radius, float lift = 0);
// One mesh holding both (a piece has one renderer for the path material).
std::shared_ptr<engine::Mesh> MergeMeshes(const engine::Mesh& a, const engine::Mesh& b);

}  // namespace vardeno::brookmere::pieces
