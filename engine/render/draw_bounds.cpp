/*
 * Works out which target pixels a draw command can reach, by projecting its points and taking the
 * box around them. Meshes are projected by the corners of their bounds, stream geometry by its
 * indexed vertices. The scissor test builds on that rectangle, while the texel scale gathers its
 * own box together with the texture coordinates. A point at or behind the eye makes the reach
 * unknown, and the callers then get the cautious answer.
 */
#include "engine/render/draw_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/mesh.h"

namespace engine {
namespace {

// Normalised device x and y of the points added; false once a point is at or behind the eye.
struct NdcBox {
  // Starts inside out, so that the first point added sets both ends.
  float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
  float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
  bool known = true;
  bool any = false;

  void Add(const Matrix4x4& mvp, const Vector3& p) {
    const Vector4 clip = mvp * Vector4(p, 1.0f);
    // Written as a negation so that a NaN w also counts as unknown.
    if (!(clip.w > 1e-6f)) {
      known = false;
      return;
    }
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    any = true;
  }
};

int ToPixel(float v) {
  // Far outside the target is as good as just outside it, and stays a valid int.
  return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

}  // namespace

bool CommandScreenRect(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj, RectInt* out) {
  const Matrix4x4 mvp = viewProj * c.model;
  NdcBox box;
  if (c.mesh) {
    // The three low bits of i pick low or high on x, y and z: i = 5 is (hi.x, lo.y, hi.z).
    const Vector3 lo = c.mesh->boundsMin(), hi = c.mesh->boundsMax();
    for (int i = 0; i < 8 && box.known; ++i)
      box.Add(mvp, Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
  } else {
    // Summed as size_t and cut to the list's length, so a range running past the end reads nothing
    // beyond it.
    const size_t end = std::min<size_t>(size_t{c.firstIndex} + c.indexCount, pass.streamIndices.size());
    for (size_t i = c.firstIndex; i < end && box.known; ++i) {
      const uint32_t v = pass.streamIndices[i];
      if (v >= pass.streamVertices.size()) {
        box.known = false;
        break;
      }
      box.Add(mvp, pass.streamVertices[v].position);
    }
  }
  if (!box.known) return false;
  // A command without points writes nothing, which is a known answer and not a failure.
  if (!box.any) {
    *out = RectInt();
    return true;
  }
  const RectInt& vp = pass.viewport;
  // From -1..1 to pixels: with a viewport at x 100 and 800 wide, -0.5 lands on 100 + 0.25 * 800 =
  // 300.
  const float px0 = vp.x + (box.x0 * 0.5f + 0.5f) * vp.width, px1 = vp.x + (box.x1 * 0.5f + 0.5f) * vp.width;
  const float py0 = vp.y + (box.y0 * 0.5f + 0.5f) * vp.height, py1 = vp.y + (box.y1 * 0.5f + 0.5f) * vp.height;
  // Rounded outwards and then widened by one pixel: a left edge at 300.4 gives 299.
  const int x0 = ToPixel(std::floor(px0)) - 1, y0 = ToPixel(std::floor(py0)) - 1;
  const int x1 = ToPixel(std::ceil(px1)) + 1, y1 = ToPixel(std::ceil(py1)) + 1;
  *out = RectInt(x0, y0, x1 - x0, y1 - y0);
  return true;
}

bool CommandTouchesScissor(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj) {
  const RectInt& s = pass.scissor;
  // A width of zero or less stands for no scissor.
  if (s.width <= 0) return true;
  RectInt r;
  if (!CommandScreenRect(c, pass, viewProj, &r)) return true;
  if (r.width <= 0 || r.height <= 0) return false;
  // Right and top edges are exclusive, so rectangles that only share an edge do not touch.
  return r.x < s.xMax() && s.x < r.xMax() && r.y < s.yMax() && s.y < r.yMax();
}

float CommandTexelScale(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj, int textureWidth,
                        int textureHeight) {
  if (c.mesh || textureWidth <= 0 || textureHeight <= 0) return -1.0f;
  const Matrix4x4 mvp = viewProj * c.model;
  NdcBox box;
  float u0 = std::numeric_limits<float>::max(), v0 = u0, u1 = std::numeric_limits<float>::lowest(), v1 = u1;
  const size_t end = std::min<size_t>(size_t{c.firstIndex} + c.indexCount, pass.streamIndices.size());
  for (size_t i = c.firstIndex; i < end && box.known; ++i) {
    const uint32_t v = pass.streamIndices[i];
    if (v >= pass.streamVertices.size()) return -1.0f;
    const StreamVertex& sv = pass.streamVertices[v];
    box.Add(mvp, sv.position);
    u0 = std::min(u0, sv.uv.x), v0 = std::min(v0, sv.uv.y), u1 = std::max(u1, sv.uv.x), v1 = std::max(v1, sv.uv.y);
  }
  if (!box.known || !box.any) return -1.0f;
  const float texelsX = (u1 - u0) * c.textureScaleOffset.x * textureWidth;
  const float texelsY = (v1 - v0) * c.textureScaleOffset.y * textureHeight;
  // An empty or mirrored span has no usable scale; the negated test catches NaN as well.
  if (!(texelsX > 0) || !(texelsY > 0)) return -1.0f;
  // Device coordinates span 2 across the viewport, hence the half: 0.5 of them on 1280 pixels is
  // 320, and over 64 texels that is a scale of 5.
  const float pixelsX = (box.x1 - box.x0) * 0.5f * pass.viewport.width;
  const float pixelsY = (box.y1 - box.y0) * 0.5f * pass.viewport.height;
  return std::max(pixelsX / texelsX, pixelsY / texelsY);
}

}  // namespace engine
