/*
 * Gathers vertices through Add, whose returned indices are then passed to Triangle or QuadFace,
 * and hands everything to a Mesh in Build. Callers need not work out the winding, only a rough
 * outward direction.
 */
#pragma once
// Collects vertices and triangles for a mesh built in code; faces are wound so that they
// front a given direction.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct MeshAccumulator {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;

  uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& facing) {
    Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // For (0,0,0), (1,0,0), (0,1,0) the cross product is +z; with facing -z the dot is -1, so b
    // and c trade places. A dot of 0 keeps the given order.
    if (glm::dot(n, facing) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& facing) {
    // The corners must run around the outline, since both triangles share the diagonal a-c.
    Triangle(a, b, c, facing);
    Triangle(a, c, d, facing);
  }
  std::shared_ptr<Mesh> Build(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    // Positions go first because the later setters check against their count. The lists are moved
    // out, so an accumulator builds one mesh.
    m->SetVertices(std::move(positions));
    m->SetNormals(std::move(normals));
    m->SetUVs(std::move(uvs));
    m->SetTriangles(std::move(indices));
    return m;
  }
};

}  // namespace engine
