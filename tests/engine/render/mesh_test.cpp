/*
 * Builds meshes through MeshBuilder and Mesh and checks their raw arrays. A table of shapes goes
 * through one loop that compares bounds, array sizes, winding and normals, so a further shape
 * needs just a table row. Separate tests cover the quad's facing, the strip's layout and what Mesh
 * does with data that does not match its vertices. The winding checks share one rule: the cross
 * product of the two edges leaving a triangle's first corner points out of its front.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

using namespace engine;

namespace {

struct Shape {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vector3 min, max;
};

// Every built shape: triangles face the way their normals point (clockwise fronts), normals
// are unit length, and the mesh fills exactly the size asked for.
TEST(MeshBuilderTest, ShapesFaceOutAndFitTheirSize) {
  // Sizes are full extents centred on the origin, so Box({1, 2, 3}) spans -0.5 to 0.5, -1 to 1 and
  // -1.5 to 1.5. The clamped block asks for radius 5 in a unit cube and must still fill just that
  // cube.
  const Shape shapes[] = {
      {"quad", [] { return MeshBuilder::Quad({2, 1}); }, {-1, -0.5f, 0}, {1, 0.5f, 0}},
      {"plane", [] { return MeshBuilder::Plane({4, 2}, 3, 2); }, {-2, 0, -1}, {2, 0, 1}},
      {"box", [] { return MeshBuilder::Box({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
      {"rounded block", [] { return MeshBuilder::RoundedBlock({2, 1, 1.5f}, 0.3f, 3); }, {-1, -0.5f, -0.75f},
       {1, 0.5f, 0.75f}},
      {"rounded block, radius clamped", [] { return MeshBuilder::RoundedBlock({1, 1, 1}, 5, 2); },
       {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 16); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"sphere", [] { return MeshBuilder::Sphere(1, 16); }, {-1, -1, -1}, {1, 1, 1}},
  };
  for (const Shape& s : shapes) {
    auto m = s.make();
    // An empty mesh would pass the winding loop without testing anything, so stop here.
    ASSERT_FALSE(m->triangles().empty()) << s.name;
    EXPECT_EQ(m->normals().size(), m->vertices().size()) << s.name;
    EXPECT_EQ(m->uv().size(), m->vertices().size()) << s.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m->boundsMin()[i], s.min[i], 1e-3f) << s.name << " axis " << i;
      EXPECT_NEAR(m->boundsMax()[i], s.max[i], 1e-3f) << s.name << " axis " << i;
    }
    int facingWrong = 0;
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    for (size_t k = 0; k < t.size(); k += 3) {
      Vector3 face = glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
      // A triangle without area has no direction; its dot product would be 0 and count as wrong.
      if (glm::length(face) < 1e-9f) continue;  // the poles of a sphere
      // Only the sign of the dot product matters, so the sum is not divided by three.
      Vector3 avg = n[t[k]] + n[t[k + 1]] + n[t[k + 2]];
      if (glm::dot(face, avg) <= 0) ++facingWrong;
    }
    EXPECT_EQ(facingWrong, 0) << s.name;
    for (const Vector3& nv : n) EXPECT_NEAR(glm::length(nv), 1.0f, 1e-4f) << s.name;
  }
}

TEST(MeshBuilderTest, QuadFacesACameraLookingAlongPlusZ) {
  auto q = MeshBuilder::Quad();
  for (const Vector3& n : q->normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshBuilderTest, StripFollowsItsPolylineAndFacesUp) {
  auto s = MeshBuilder::Strip({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, 0.5f);
  // Two vertices for each of the three points; two segments of two triangles give 2 * 2 * 3 = 12
  // indices.
  ASSERT_EQ(s->vertexCount(), 6);
  EXPECT_EQ(s->triangles().size(), 12u);
  // Heading north the right side is east (+x).
  EXPECT_NEAR(s->vertices()[1].x - s->vertices()[0].x, 0.5f, 1e-5f);
  // v counts the length walked.
  EXPECT_FLOAT_EQ(s->uv()[4].y, 4.0f);
  const auto& v = s->vertices();
  const auto& t = s->triangles();
  for (size_t k = 0; k < t.size(); k += 3)
    EXPECT_GT(glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y, 0);
}

TEST(MeshTest, RefusesAttributesAndTrianglesThatDoNotFit) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  LogCapture log;
  // Index 3 is one past the last of three vertices; the next call has two indices, not a whole
  // triangle.
  m.SetTriangles({0, 1, 3});
  EXPECT_TRUE(m.triangles().empty());
  m.SetTriangles({0, 1});
  EXPECT_TRUE(m.triangles().empty());
  m.SetColors({Color::White()});
  EXPECT_TRUE(m.colors().empty());
  EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 3u);
  m.SetTriangles({0, 1, 2});
  m.RecalculateNormals();
  // The edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1).
  EXPECT_EQ(m.normals()[0], Vector3(0, 0, -1));
  // Fewer vertices drop the triangles that pointed past them.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}});
  EXPECT_TRUE(m.triangles().empty());
  EXPECT_TRUE(m.normals().empty());
}

}  // namespace
