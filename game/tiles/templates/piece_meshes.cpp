/*
 * Builds the floor, cliff and surf of a cell from one shared outline, and the paths from lists of
 * points. CellOutline turns the water mask into points, normals and a water flag per segment;
 * FloorMesh fills the whole outline, while CliffMesh and SurfMesh use WaterRuns to follow only the
 * wet stretches. Ribbon and disc start from the same path height, and MergeMeshes joins two
 * finished meshes. Each builder fills its own accumulator, so calls share no state and need no
 * order.
 */
#include "game/tiles/templates/piece_meshes.h"

#include <cmath>

#include "engine/render/mesh_accumulator.h"
#include <cstdint>

namespace vardeno::brookmere::pieces {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float PI = 3.14159265358979f;
constexpr int ARC_STEPS = 6;
constexpr int CAP_STEPS = 10;

using Builder = engine::MeshAccumulator;

struct Corner {
  Vector3 point;
  EOrientation incoming;  // the side walked along before the corner
  EOrientation outgoing;  // the side walked along after it
};

// Going round the cell: down the east side, west along the south side, up the west side,
// east along the north side.
constexpr EOrientation N = EOrientation::North, E = EOrientation::East, S = EOrientation::South,
                       W = EOrientation::West;

// Expects a single side: any value but north, east or south, combined masks included, gives the
// west normal.
Vector3 SideNormal(EOrientation side) {
  switch (side) {
    case EOrientation::North: return {0, 0, 1};
    case EOrientation::East: return {1, 0, 0};
    case EOrientation::South: return {0, 0, -1};
    default: return {-1, 0, 0};
  }
}

// Runs of consecutive water segments as open polylines (a fully surrounded cell gives one
// closed run, returned with its first point repeated at the end).
std::vector<std::vector<std::pair<Vector3, Vector3>>> WaterRuns(const Outline& o) {
  std::vector<std::vector<std::pair<Vector3, Vector3>>> runs;
  const size_t n = o.points.size();
  size_t start = 0;
  bool any = false, all = true;
  for (size_t i = 0; i < n; ++i) {
    any = any || o.waterSegment[i];
    all = all && o.waterSegment[i];
  }
  if (!any) return runs;
  // Has to be settled before the search for a start below, which ends only if there is both a wet
  // and a dry segment.
  if (all) {
    std::vector<std::pair<Vector3, Vector3>> loop;
    for (size_t i = 0; i <= n; ++i) loop.emplace_back(o.points[i % n], o.normals[i % n]);
    runs.push_back(std::move(loop));
    return runs;
  }
  // Start right after a dry segment so that no run is cut in two.
  while (o.waterSegment[(start + n - 1) % n] || !o.waterSegment[start]) start = (start + 1) % n;
  // k counts segments from the start, i and j are places in the outline. With only north wet the
  // flags are 0, 0, 0, 1, so start is 3 and the single run goes from point 3 (north-west) to point
  // 0 (north-east).
  for (size_t k = 0; k < n;) {
    size_t i = (start + k) % n;
    if (!o.waterSegment[i]) {
      ++k;
      continue;
    }
    std::vector<std::pair<Vector3, Vector3>> run;
    run.emplace_back(o.points[i], o.normals[i]);
    while (k < n && o.waterSegment[(start + k) % n]) {
      size_t j = (start + k + 1) % n;
      run.emplace_back(o.points[j], o.normals[j]);
      ++k;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace

Outline CellOutline(EOrientation mask) {
  const Corner corners[4] = {
      {{0.5f, 0, 0.5f}, N, E},
      {{0.5f, 0, -0.5f}, E, S},
      {{-0.5f, 0, -0.5f}, S, W},
      {{-0.5f, 0, 0.5f}, W, N},
  };
  Outline o;
  for (const Corner& c : corners) {
    const bool in = HasSide(mask, c.incoming), out = HasSide(mask, c.outgoing);
    const Vector3 nIn = SideNormal(c.incoming), nOut = SideNormal(c.outgoing);
    if (in && out) {
      // A quarter circle from the incoming side to the outgoing one.
      const Vector3 centre = c.point - (nIn + nOut) * CORNER_RADIUS;
      // At the north-east corner the centre is x = z = 0.2 and the angle falls from 90 to 0
      // degrees, so the arc leads from (0.2, 0.5) to (0.5, 0.2) in x and z.
      const float a0 = std::atan2(nIn.z, nIn.x);
      // From south (-90) to west (180) the end angle is brought down to -180; left at 180, the arc
      // would sweep 270 degrees the wrong way round.
      float a1 = std::atan2(nOut.z, nOut.x);
      while (a1 > a0) a1 -= 2 * PI;  // clockwise seen from above
      for (int s = 0; s <= ARC_STEPS; ++s) {
        float a = a0 + (a1 - a0) * static_cast<float>(s) / ARC_STEPS;
        Vector3 n(std::cos(a), 0, std::sin(a));
        o.points.push_back(centre + n * CORNER_RADIUS);
        o.normals.push_back(n);
        o.waterSegment.push_back(s < ARC_STEPS ? true : out);
      }
    } else {
      o.points.push_back(c.point);
      // At a sharp corner the run along a water side ends with that side's normal.
      o.normals.push_back(out ? nOut : nIn);
      // At most one of the two sides is water here, so one normal is enough; the flag belongs to
      // the side that starts at this corner.
      o.waterSegment.push_back(out);
    }
  }
  return o;
}

std::shared_ptr<engine::Mesh> FloorMesh(EOrientation mask) {
  Outline o = CellOutline(mask);
  Builder b;
  const Vector3 up(0, 1, 0);
  uint32_t centre = b.Add({0, 0, 0}, up, {0.5f, 0.5f});
  std::vector<uint32_t> ring;
  for (const Vector3& p : o.points) ring.push_back(b.Add(p, up, {p.x + 0.5f, p.z + 0.5f}));
  for (size_t i = 0; i < ring.size(); ++i) b.Triangle(centre, ring[i], ring[(i + 1) % ring.size()], up);
  return b.Build("Floor");
}

std::shared_ptr<engine::Mesh> CliffMesh(EOrientation mask) {
  Outline o = CellOutline(mask);
  Builder b;
  // The rim has to stay narrower than CORNER_RADIUS, or its inner edge would fold over on the
  // arcs. Its lift of 0.003 keeps it above the floor at y = 0 and below the path at 0.012.
  constexpr float RIM = 0.045f;
  constexpr float RIM_LIFT = 0.003f;
  constexpr float RIM_V = 0.985f;
  for (const auto& run : WaterRuns(o)) {
    float u = 0;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
      const auto& [p0, n0] = run[i];
      const auto& [p1, n1] = run[i + 1];
      const float len = glm::length(p1 - p0);
      const Vector3 facing = glm::normalize(n0 + n1);
      uint32_t t0 = b.Add(p0, n0, {u, 1}), t1 = b.Add(p1, n1, {u + len, 1});
      // v falls by one per unit of depth, down to 1 - 1.25 = -0.25, so the cliff's texture has to
      // repeat.
      uint32_t d0 = b.Add(p0 + Vector3(0, -CLIFF_DEPTH, 0), n0, {u, 1 - CLIFF_DEPTH});
      uint32_t d1 = b.Add(p1 + Vector3(0, -CLIFF_DEPTH, 0), n1, {u + len, 1 - CLIFF_DEPTH});
      b.QuadFace(t0, t1, d1, d0, facing);
      // The dark edge drawn on the floor along the water.
      const Vector3 up(0, 1, 0), lift(0, RIM_LIFT, 0);
      uint32_t r0 = b.Add(p0 + lift, up, {u, RIM_V}), r1 = b.Add(p1 + lift, up, {u + len, RIM_V});
      uint32_t i0 = b.Add(p0 - n0 * RIM + lift, up, {u, RIM_V}), i1 = b.Add(p1 - n1 * RIM + lift, up, {u + len, RIM_V});
      b.QuadFace(r0, r1, i1, i0, up);
      u += len;
    }
  }
  return b.Build("Cliff");
}

std::shared_ptr<engine::Mesh> SurfMesh(EOrientation mask, const engine::Quaternion& rootRotation) {
  Outline o = CellOutline(mask);
  Builder b;
  const engine::Quaternion toLocal = glm::inverse(rootRotation);
  const Vector3 up(0, 1, 0);
  const Vector3 localUp = toLocal * up;
  for (const auto& run : WaterRuns(o)) {
    float u = 0;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
      const auto& [p0, n0] = run[i];
      const auto& [p1, n1] = run[i + 1];
      const float len = glm::length(p1 - p0);
      const Vector3 h(0, SURF_HEIGHT, 0);
      uint32_t a = b.Add(toLocal * (p0 + h), localUp, {u, 1});
      uint32_t c = b.Add(toLocal * (p1 + h), localUp, {u + len, 1});
      // Moving the outer edge along each point's normal fans the surf out round a corner: the
      // radius grows from 0.3 to 0.62.
      uint32_t d = b.Add(toLocal * (p1 + h + n1 * SURF_WIDTH), localUp, {u + len, 0});
      uint32_t e = b.Add(toLocal * (p0 + h + n0 * SURF_WIDTH), localUp, {u, 0});
      b.QuadFace(a, c, d, e, localUp);
      u += len;
    }
  }
  return b.Build("Surf");
}

std::shared_ptr<engine::Mesh> PathMesh(const std::vector<Vector3>& points, bool capStart, bool capEnd, float width) {
  Builder b;
  const Vector3 up(0, 1, 0), lift(0, PATH_HEIGHT, 0);
  const float half = width * 0.5f;
  const size_t n = points.size();
  if (n < 2) return b.Build("Path");
  // An end looks at its one neighbour; an inner point uses the line from the point before to the
  // one after, which smooths the bend. As y is dropped, the two points compared must differ in x
  // or z, or there is no direction to normalise.
  auto direction = [&](size_t i) {
    Vector3 d = i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1];
    if (i > 0 && i + 1 < n) d = points[i + 1] - points[i - 1];
    d.y = 0;
    return glm::normalize(d);
  };
  float v = 0;
  std::vector<uint32_t> left, right;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) v += glm::length(points[i] - points[i - 1]);
    Vector3 d = direction(i);
    Vector3 side(-d.z, 0, d.x);  // left of the walking direction, seen from above
    left.push_back(b.Add(points[i] + side * half + lift, up, {0, v}));
    right.push_back(b.Add(points[i] - side * half + lift, up, {1, v}));
  }
  for (size_t i = 0; i + 1 < n; ++i) b.QuadFace(left[i], left[i + 1], right[i + 1], right[i], up);
  // A half circle from one edge of the ribbon round to the other; sign -1 makes it bulge backwards
  // at the start. The rim has u = 0 all round, so the edge of the picture follows the curve.
  auto cap = [&](size_t i, float sign, float vAt) {
    Vector3 d = direction(i) * sign;
    Vector3 side(-d.z, 0, d.x);
    uint32_t centre = b.Add(points[i] + lift, up, {0.5f, vAt});
    uint32_t prev = 0;
    for (int s = 0; s <= CAP_STEPS; ++s) {
      float a = PI * static_cast<float>(s) / CAP_STEPS;
      Vector3 p = points[i] + (side * std::cos(a) + d * std::sin(a)) * half + lift;
      uint32_t k = b.Add(p, up, {0, vAt});
      if (s > 0) b.Triangle(centre, prev, k, up);
      prev = k;
    }
  };
  if (capStart) cap(0, -1, 0);
  // After the loop v holds the ribbon's full length, so the cap takes the row where the ribbon
  // ends.
  if (capEnd) cap(n - 1, 1, v);
  return b.Build("Path");
}

std::shared_ptr<engine::Mesh> DiscMesh(float radius, float extraLift) {
  Builder b;
  const Vector3 up(0, 1, 0), lift(0, PATH_HEIGHT + extraLift, 0);
  uint32_t centre = b.Add(lift, up, {0.5f, 0});
  constexpr int STEPS = 28;
  uint32_t prev = 0;
  // Step 28 comes back to the angle of step 0, which closes the disc without wrapping an index.
  for (int s = 0; s <= STEPS; ++s) {
    float a = 2 * PI * static_cast<float>(s) / STEPS;
    uint32_t k = b.Add(Vector3(std::cos(a) * radius, 0, std::sin(a) * radius) + lift, up, {0, 0});
    if (s > 0) b.Triangle(centre, prev, k, up);
    prev = k;
  }
  return b.Build("Disc");
}

std::shared_ptr<engine::Mesh> MergeMeshes(const engine::Mesh& a, const engine::Mesh& c) {
  Builder b;
  for (const engine::Mesh* m : {&a, &c}) {
    // Must be read before this mesh's vertices go in. A two-point strip has 4 vertices, so the
    // indices of a disc merged after it are shifted by 4.
    const auto base = static_cast<uint32_t>(b.positions.size());
    for (int i = 0; i < m->vertexCount(); ++i) b.Add(m->vertices()[i], m->normals()[i], m->uv()[i]);
    for (uint32_t t : m->triangles()) b.indices.push_back(base + t);
  }
  return b.Build("Path");
}

}  // namespace vardeno::brookmere::pieces
