#pragma once
// Geometry built in code: vertex positions with optional normals, texture coordinates and
// colours, and a triangle list. Triangles are wound clockwise as seen from their front,
// the engine's left-handed convention. The shapes the game uses are in mesh_builder.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/gpu_resource.h"

namespace engine {

class Mesh : public Object, public GpuResource {
 public:
  std::string name;
  std::string TypeName() const override { return "Mesh"; }

  const std::vector<Vector3>& vertices() const { return _vertices; }
  const std::vector<Vector3>& normals() const { return _normals; }
  const std::vector<Vector2>& uv() const { return _uv; }
  const std::vector<Color>& colors() const { return _colors; }
  const std::vector<uint32_t>& triangles() const { return _triangles; }
  int vertexCount() const { return static_cast<int>(_vertices.size()); }

  // Setting positions with a new count drops attributes and triangles that no longer fit.
  void SetVertices(std::vector<Vector3> vertices);
  // Each attribute is either empty or one entry per vertex; a wrong count is refused and logged.
  void SetNormals(std::vector<Vector3> normals);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);
  // Three indices per triangle, each below vertexCount(); a bad list is refused and logged.
  void SetTriangles(std::vector<uint32_t> triangles);
  void Clear();

  // Area-weighted face normals, averaged over shared vertices.
  void RecalculateNormals();
  Vector3 boundsMin() const { return _min; }
  Vector3 boundsMax() const { return _max; }
  Vector3 boundsCenter() const { return (_min + _max) * 0.5f; }

 private:
  void RecalculateBounds();
  std::vector<Vector3> _vertices;
  std::vector<Vector3> _normals;
  std::vector<Vector2> _uv;
  std::vector<Color> _colors;
  std::vector<uint32_t> _triangles;
  Vector3 _min{0, 0, 0};
  Vector3 _max{0, 0, 0};
};

}  // namespace engine
