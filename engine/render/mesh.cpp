/*
 * Keeps vertex data consistent while it is replaced piece by piece. Positions set the vertex
 * count; the other setters check against it and leave the old data in place when they refuse, so
 * positions go in first. Each accepted change ends in MarkDirty, and the bounds follow the
 * positions alone.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

template <class T>
bool FitsVertexCount(const std::vector<T>& attribute, size_t count, const char* what) {
  // Empty passes for any count, which is how an attribute is removed.
  if (attribute.empty() || attribute.size() == count) return true;
  Log::Error(std::string("Mesh: ") + std::to_string(attribute.size()) + " " + what + " for " + std::to_string(count) +
             " vertices");
  return false;
}

}  // namespace

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  // Read before the move empties the parameter.
  size_t count = vertices.size();
  _vertices = std::move(vertices);
  // With an unchanged count the old normals stay, even if the shape moved; call
  // RecalculateNormals() to refresh them.
  if (_normals.size() != count) _normals.clear();
  if (_uv.size() != count) _uv.clear();
  if (_colors.size() != count) _colors.clear();
  // One index out of range drops the whole list: going from 8 vertices to 4 with an index 5 leaves
  // no triangles, while growing to 12 keeps them all.
  if (std::any_of(_triangles.begin(), _triangles.end(), [count](uint32_t i) { return i >= count; })) _triangles.clear();
  RecalculateBounds();
  MarkDirty();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  if (!FitsVertexCount(normals, _vertices.size(), "normals")) return;
  _normals = std::move(normals);
  MarkDirty();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  if (!FitsVertexCount(uv, _vertices.size(), "uvs")) return;
  _uv = std::move(uv);
  MarkDirty();
}

void Mesh::SetColors(std::vector<Color> colors) {
  if (!FitsVertexCount(colors, _vertices.size(), "colors")) return;
  _colors = std::move(colors);
  MarkDirty();
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh: triangle list length " + std::to_string(triangles.size()) + " is not a multiple of 3");
    return;
  }
  for (uint32_t i : triangles)
    if (i >= _vertices.size()) {
      Log::Error("Mesh: triangle index " + std::to_string(i) + " out of bounds for " +
                 std::to_string(_vertices.size()) + " vertices");
      return;
    }
  _triangles = std::move(triangles);
  MarkDirty();
}

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _uv.clear();
  _colors.clear();
  _triangles.clear();
  RecalculateBounds();
  MarkDirty();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(_vertices.size(), Vector3(0));
  // Written as t + 2 < size because size() - 2 would wrap around on an empty list. The indices
  // need no check here, since SetTriangles and SetVertices keep them below the vertex count.
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
    // Clockwise front faces: (b - a) x (c - a) points out of the front.
    Vector3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    // The cross product is left unnormalized: its length is twice the triangle's area, which gives
    // the weighting. Legs of 1 and 1 at a right angle add length 1, legs of 2 and 2 add 4.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) {
    float len = glm::length(v);
    // Vertices used by no triangle, or whose faces cancel out, get +y instead of a division by
    // zero.
    v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
  }
  _normals = std::move(n);
  MarkDirty();
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _min = _max = Vector3(0);
    return;
  }
  _min = _max = _vertices[0];
  for (const Vector3& v : _vertices) {
    _min = glm::min(_min, v);
    _max = glm::max(_max, v);
  }
}

}  // namespace engine
