#pragma once
// Meshes made in code. Sizes are full extents in world units; every shape is centred on its
// local origin unless said otherwise; normals point out, triangles face out.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshBuilder {
 public:
  // Upright quad in the x-y plane facing -z (towards a camera that looks along +z). UVs 0..1.
  static std::shared_ptr<Mesh> Quad(const Vector2& size = {1, 1});
  // Flat ground in the x-z plane facing +y, with segmentsX by segmentsZ cells.
  static std::shared_ptr<Mesh> Plane(const Vector2& size = {1, 1}, int segmentsX = 1, int segmentsZ = 1);
  // Flat-shaded box; each face carries UVs 0..1.
  static std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1});
  // A box whose edges and corners are rounded with the given radius (clamped to half the
  // smallest extent), with `segments` steps per rounded quarter, smoothly shaded.
  static std::shared_ptr<Mesh> RoundedBlock(const Vector3& size = {1, 1, 1}, float radius = 0.15f, int segments = 4);
  // A flat ribbon along a polyline, `width` wide, facing `up`. u runs across, v along the length.
  static std::shared_ptr<Mesh> Strip(const std::vector<Vector3>& points, float width, const Vector3& up = {0, 1, 0});
  // Upright cylinder around the y axis, capped.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);
  // Every vertex coloured c (vertex colours multiply the material colour in lit and sprite shaders).
  static void Paint(Mesh& mesh, const Color& c);
};

}  // namespace engine
