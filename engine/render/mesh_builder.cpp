/*
 * Generates the vertices and triangles of basic shapes. Each shape adds its vertices to a local
 * accumulator, connects them by index with a direction to face, and ends in Build. Vertices are
 * shared where shading should be smooth and repeated where normals or texture coordinates have to
 * differ, as at box edges, cap rims and the seam of round shapes. Segment counts that are too low
 * are raised instead of refused.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_accumulator.h"

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;

using Builder = engine::MeshAccumulator;

// The six faces of an axis-aligned box: outward normal and the two in-face axes.
struct Face {
  Vector3 normal, u, v;
};
// In each row v x u equals the normal, so seen from outside u runs right and v runs up, and
// textures are not mirrored.
constexpr Face FACES[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// Picks the extent along an axis; the absolute value is needed because some face axes are
// negative.
float Component(const Vector3& v, const Vector3& axis) { return std::fabs(glm::dot(v, axis)); }

// Grid coordinates along one axis of a rounded block: the rounded ends get evenly spaced
// normal angles, the flat middle none.
std::vector<float> RoundedCoordinates(float half, float radius, int segments) {
  float flat = half - radius;
  std::vector<float> side;
  // e / radius is the tangent of the normal's tilt, so these offsets tilt it in equal steps up to
  // 45 degrees, where the neighbouring face takes over. Radius 0.15 with 4 segments gives about
  // 0.15, 0.100, 0.062 and 0.030.
  for (int k = segments; k >= 1; --k) side.push_back(radius * std::tan(0.25f * PI * k / segments));
  std::vector<float> out;
  for (float e : side) out.push_back(-flat - e);
  out.push_back(-flat);
  // When the radius takes up the whole half extent, -flat and flat coincide, and a second entry
  // would make a column of zero-width cells.
  if (flat > 1e-5f) out.push_back(flat);
  for (auto it = side.rbegin(); it != side.rend(); ++it) out.push_back(flat + *it);
  return out;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Quad(const Vector2& size) {
  Builder b;
  Vector2 h = size * 0.5f;
  Vector3 n(0, 0, -1);
  uint32_t a = b.Add({-h.x, -h.y, 0}, n, {0, 0});
  uint32_t c = b.Add({-h.x, h.y, 0}, n, {0, 1});
  uint32_t d = b.Add({h.x, h.y, 0}, n, {1, 1});
  uint32_t e = b.Add({h.x, -h.y, 0}, n, {1, 0});
  b.QuadFace(a, c, d, e, n);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(const Vector2& size, int segmentsX, int segmentsZ) {
  segmentsX = std::max(segmentsX, 1);
  segmentsZ = std::max(segmentsZ, 1);
  Builder b;
  Vector3 n(0, 1, 0);
  for (int j = 0; j <= segmentsZ; ++j)
    for (int i = 0; i <= segmentsX; ++i) {
      float u = static_cast<float>(i) / segmentsX, v = static_cast<float>(j) / segmentsZ;
      b.Add({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, n, {u, v});
    }
  // Rows are segmentsX + 1 vertices long: with 2 by 1 cells there are 6 vertices and at(0, 1) is
  // 3.
  auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (segmentsX + 1) + i); };
  for (int j = 0; j < segmentsZ; ++j)
    for (int i = 0; i < segmentsX; ++i) b.QuadFace(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), n);
  return b.Build("Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Box(const Vector3& size) {
  Builder b;
  Vector3 h = size * 0.5f;
  for (const Face& f : FACES) {
    Vector3 c = f.normal * Component(h, f.normal);
    Vector3 du = f.u * Component(h, f.u), dv = f.v * Component(h, f.v);
    // Four vertices of its own per face, 24 in all, keep the normals flat across the edges.
    uint32_t p0 = b.Add(c - du - dv, f.normal, {0, 0});
    uint32_t p1 = b.Add(c - du + dv, f.normal, {0, 1});
    uint32_t p2 = b.Add(c + du + dv, f.normal, {1, 1});
    uint32_t p3 = b.Add(c + du - dv, f.normal, {1, 0});
    b.QuadFace(p0, p1, p2, p3, f.normal);
  }
  return b.Build("Box");
}

std::shared_ptr<Mesh> MeshBuilder::RoundedBlock(const Vector3& size, float radius, int segments) {
  Vector3 h = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(segments, 1);
  // Without a radius, onCube and core would coincide below and leave no direction to normalize.
  if (radius <= 1e-5f) return Box(size);
  Vector3 inner = h - Vector3(radius);
  Builder b;
  for (const Face& f : FACES) {
    std::vector<float> us = RoundedCoordinates(Component(h, f.u), radius, segments);
    std::vector<float> vs = RoundedCoordinates(Component(h, f.v), radius, segments);
    uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (size_t j = 0; j < vs.size(); ++j)
      for (size_t i = 0; i < us.size(); ++i) {
        // Start on the sharp box, find the nearest point of the inner box, then go out from there
        // by the radius. In the flat middle this gives back the same point with the face normal.
        // On an edge the two faces compute the same position and normal, so the shading shows no
        // seam although the vertices are separate.
        Vector3 onCube = f.normal * Component(h, f.normal) + f.u * us[i] + f.v * vs[j];
        Vector3 core = glm::clamp(onCube, -inner, inner);
        Vector3 n = glm::normalize(onCube - core);
        Vector2 uv((us[i] - us.front()) / (us.back() - us.front()), (vs[j] - vs.front()) / (vs.back() - vs.front()));
        b.Add(core + n * radius, n, uv);
      }
    // Indices are relative to this face's grid. Size 1, radius 0.15 and 4 segments give 10
    // coordinates per axis, hence 100 vertices per face.
    auto at = [&](size_t i, size_t j) { return first + static_cast<uint32_t>(j * us.size() + i); };
    for (size_t j = 0; j + 1 < vs.size(); ++j)
      for (size_t i = 0; i + 1 < us.size(); ++i) b.QuadFace(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), f.normal);
  }
  return b.Build("RoundedBlock");
}

std::shared_ptr<Mesh> MeshBuilder::Strip(const std::vector<Vector3>& points, float width, const Vector3& up) {
  Builder b;
  if (points.size() < 2) return b.Build("Strip");
  Vector3 n = glm::normalize(up);
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction at a point runs from its previous to its next neighbour, which evens out
    // bends; the end points use their single neighbour.
    Vector3 prev = points[i > 0 ? i - 1 : i], next = points[i + 1 < points.size() ? i + 1 : i];
    Vector3 tangent = next - prev;
    // Removing the part along n keeps the ribbon flat towards up even where the path climbs. If
    // nothing is left, +z stands in.
    tangent -= n * glm::dot(tangent, n);
    if (glm::length(tangent) < 1e-6f) tangent = Vector3(0, 0, 1);
    Vector3 side = glm::normalize(glm::cross(n, glm::normalize(tangent))) * (width * 0.5f);
    // Measured on the real path, climbs included, so v is in world units and not 0..1.
    if (i > 0) along += glm::length(points[i] - points[i - 1]);
    b.Add(points[i] - side, n, {0, along});
    b.Add(points[i] + side, n, {1, along});
  }
  // Point i owns vertices 2i and 2i + 1, so i = 1 joins 2, 4, 5 and 3.
  for (uint32_t i = 0; i + 1 < points.size(); ++i) b.QuadFace(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1, n);
  return b.Build("Strip");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float hy = height * 0.5f;
  // The last column repeats the first position with u = 1; otherwise the final segment would run
  // the texture backwards to 0.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * PI * i / segments;
    Vector3 n(std::sin(a), 0, std::cos(a));
    float u = static_cast<float>(i) / segments;
    b.Add(n * radius + Vector3(0, -hy, 0), n, {u, 0});
    b.Add(n * radius + Vector3(0, hy, 0), n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t k = 2 * i;
    // The outward direction halfway between the two columns, used only to choose the winding.
    Vector3 mid(std::sin(2 * PI * (i + 0.5f) / segments), 0, std::cos(2 * PI * (i + 0.5f) / segments));
    b.QuadFace(k, k + 1, k + 3, k + 2, mid);
  }
  for (float sign : {1.0f, -1.0f}) {
    Vector3 n(0, sign, 0);
    // The caps get their own vertices because their normals point along y. The same index order
    // serves both, as Triangle turns the one that would face inwards.
    uint32_t centre = b.Add({0, sign * hy, 0}, n, {0.5f, 0.5f});
    uint32_t ring = static_cast<uint32_t>(b.positions.size());
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * PI * i / segments;
      b.Add({std::sin(a) * radius, sign * hy, std::cos(a) * radius}, n,
            {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < segments; ++i) b.Triangle(centre, ring + i, ring + i + 1, n);
  }
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments) {
  segments = std::max(segments, 4);
  // At least 4 segments means at least 2 rings, so the first and the last ring are never the same
  // one.
  int rings = segments / 2;
  Builder b;
  for (int j = 0; j <= rings; ++j) {
    float polar = PI * j / rings;
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * PI * i / segments;
      // Row 0 is the bottom pole and the last row the top one, so v grows upwards.
      Vector3 n(std::sin(polar) * std::sin(a), -std::cos(polar), std::sin(polar) * std::cos(a));
      b.Add(n * radius, n, {static_cast<float>(i) / segments, static_cast<float>(j) / rings});
    }
  }
  auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (segments + 1) + i); };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      Vector3 facing = b.normals[at(i, j)] + b.normals[at(i + 1, j + 1)];
      // All vertices of a pole row lie at one point, so a quad there would have a triangle of no
      // area; one triangle per cell is enough. With 24 segments that makes 24 * (1 + 1 + 10 * 2) =
      // 528 triangles.
      if (j == 0) {
        b.Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1), b.normals[at(i, j + 1)] + b.normals[at(i + 1, j + 1)]);
      } else if (j == rings - 1) {
        b.Triangle(at(i, j), at(i, j + 1), at(i + 1, j), b.normals[at(i, j)] + b.normals[at(i + 1, j)]);
      } else {
        b.QuadFace(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), facing);
      }
    }
  return b.Build("Sphere");
}

void MeshBuilder::Paint(Mesh& mesh, const Color& c) {
  // Sized from the current vertices so that SetColors accepts it. A later SetVertices with another
  // count drops the paint.
  mesh.SetColors(std::vector<Color>(mesh.vertices().size(), c));
}

}  // namespace engine
