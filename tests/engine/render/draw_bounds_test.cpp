// Partial redraws leave out the commands that cannot reach the changed part of the screen.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_bounds.h"
#include "engine/render/mesh.h"

namespace {

using engine::DrawCommand;
using engine::RectInt;
using engine::RenderPass;
using engine::Vector3;

// r covers x0..x1 by y0..y1 with at most two pixels to spare on a side.
void ExpectAround(const RectInt& r, int x0, int y0, int x1, int y1) {
  EXPECT_TRUE(r.x <= x0 - 1 && r.x >= x0 - 2) << r.x;
  EXPECT_TRUE(r.y <= y0 - 1 && r.y >= y0 - 2) << r.y;
  EXPECT_TRUE(r.xMax() >= x1 + 1 && r.xMax() <= x1 + 2) << r.xMax();
  EXPECT_TRUE(r.yMax() >= y1 + 1 && r.yMax() <= y1 + 2) << r.yMax();
}

// A 200 x 100 target seen by a camera that maps world x 0..200, y 0..100 onto its pixels.
RenderPass Pass() {
  RenderPass pass;
  pass.viewport = RectInt(0, 0, 200, 100);
  pass.projection = glm::ortho(0.0f, 200.0f, 0.0f, 100.0f, -10.0f, 10.0f);
  return pass;
}

TEST(DrawBoundsTest, ACommandCoversItsGeometryAndTouchesOnlyScissorsItMeets) {
  engine::Mesh square;
  square.SetVertices({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  square.SetTriangles({0, 1, 2, 0, 2, 3});
  DrawCommand mesh;
  mesh.mesh = &square;
  mesh.model = glm::translate(engine::Matrix4x4(1.0f), Vector3(50, 20, 0));

  RenderPass pass = Pass();
  const engine::Matrix4x4 viewProj = pass.projection * pass.view;
  RectInt r;
  ASSERT_TRUE(engine::CommandScreenRect(mesh, pass, viewProj, &r));
  // Pixels 50..60 x 20..30, with a pixel or two to spare on each side.
  ExpectAround(r, 50, 20, 60, 30);

  const struct {
    RectInt scissor;
    bool touches;
  } cases[] = {
      {RectInt(), true},                   // no scissor: the whole target
      {RectInt(55, 25, 2, 2), true},       // inside
      {RectInt(0, 0, 48, 100), false},     // all to the left
      {RectInt(62, 0, 100, 100), false},   // all to the right
      {RectInt(0, 31, 200, 69), false},    // above
      {RectInt(59, 29, 40, 40), true},     // a corner overlaps
  };
  for (const auto& c : cases) {
    pass.scissor = c.scissor;
    EXPECT_EQ(engine::CommandTouchesScissor(mesh, pass, viewProj), c.touches)
        << c.scissor.x << "," << c.scissor.y << " " << c.scissor.width << "x" << c.scissor.height;
  }
}

TEST(DrawBoundsTest, StreamQuadsAreBoundedByTheirOwnIndicesAndBehindTheEyeIsDrawn) {
  RenderPass pass = Pass();
  // Two quads in the stream; the command draws only the second one (indices 6..11).
  for (float x0 : {0.0f, 150.0f})
    for (Vector3 p : {Vector3(x0, 0, 0), Vector3(x0 + 20, 0, 0), Vector3(x0 + 20, 20, 0), Vector3(x0, 20, 0)})
      pass.streamVertices.push_back({p, {0, 0}, {255, 255, 255, 255}});
  pass.streamIndices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  DrawCommand second;
  second.firstIndex = 6;
  second.indexCount = 6;
  const engine::Matrix4x4 viewProj = pass.projection * pass.view;
  RectInt r;
  ASSERT_TRUE(engine::CommandScreenRect(second, pass, viewProj, &r));
  ExpectAround(r, 150, 0, 170, 20);
  pass.scissor = RectInt(0, 0, 40, 40);  // over the first quad only
  EXPECT_FALSE(engine::CommandTouchesScissor(second, pass, viewProj));

  // A perspective camera with the quad around the eye: its reach is unknown, so it is drawn.
  const engine::Matrix4x4 perspective = glm::perspective(1.0f, 2.0f, 0.1f, 100.0f);
  engine::Mesh around;
  around.SetVertices({{-5, -5, -5}, {5, -5, -5}, {5, 5, 5}, {-5, 5, 5}});
  around.SetTriangles({0, 1, 2, 0, 2, 3});
  DrawCommand near;
  near.mesh = &around;
  EXPECT_FALSE(engine::CommandScreenRect(near, pass, perspective, &r));
  EXPECT_TRUE(engine::CommandTouchesScissor(near, pass, perspective));
}

TEST(DrawBoundsTest, TexelScaleIsScreenPixelsPerTexelOfTheQuadsPicture) {
  RenderPass pass = Pass();
  // A 40 x 20 pixel quad showing the left half of its picture's width and all its height.
  for (auto [p, uv] : {std::pair{Vector3(0, 0, 0), engine::Vector2(0, 0)}, std::pair{Vector3(40, 0, 0), engine::Vector2(0.5f, 0)},
                       std::pair{Vector3(40, 20, 0), engine::Vector2(0.5f, 1)}, std::pair{Vector3(0, 20, 0), engine::Vector2(0, 1)}})
    pass.streamVertices.push_back({p, uv, {255, 255, 255, 255}});
  pass.streamIndices = {0, 1, 2, 0, 2, 3};
  DrawCommand quad;
  quad.indexCount = 6;
  const engine::Matrix4x4 viewProj = pass.projection * pass.view;
  // 160 x 80 texels: 80 x 80 shown on 40 x 20 pixels, so 0.5 across and 0.25 down.
  EXPECT_NEAR(engine::CommandTexelScale(quad, pass, viewProj, 160, 80), 0.5f, 1e-4f);
  // 40 x 40 texels: 20 x 40 shown, 2 pixels a texel across.
  EXPECT_NEAR(engine::CommandTexelScale(quad, pass, viewProj, 40, 40), 2.0f, 1e-4f);
  engine::Mesh square;
  square.SetVertices({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  DrawCommand mesh;
  mesh.mesh = &square;
  EXPECT_LT(engine::CommandTexelScale(mesh, pass, viewProj, 64, 64), 0.0f);  // meshes: unknown
}

}  // namespace
