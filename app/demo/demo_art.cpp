/*
 * Paints white shapes whose alpha holds the edge coverage. The disc, star and heart each pass an
 * inside test and SoftShade to Rasterise, which fills the texture at once by trying that test at
 * several points in a pixel. The rounded rectangle goes another way: it hands Texture2D::Painted a
 * function that works out alpha from a distance formula, evaluated once per pixel.
 */
#include "app/demo/demo_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace brookmere::app {
namespace {

using engine::Color32;
using engine::Texture2D;

constexpr float PI = 3.14159265358979f;
constexpr int SUPERSAMPLES = 4;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Coverage of a shape given by an inside test in [-1, 1] square coordinates, sampled 4 x 4
// per pixel; shade gives the grey level at a point.
std::shared_ptr<Texture2D> Rasterise(int width, int height, const std::function<bool(float, float)>& inside,
                                     const std::function<float(float, float)>& shade) {
  auto t = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int hits = 0;
      for (int sy = 0; sy < SUPERSAMPLES; ++sy)
        for (int sx = 0; sx < SUPERSAMPLES; ++sx) {
          // With four samples the offsets are 0.125, 0.375, 0.625 and 0.875 of a pixel, so none
          // lies on a pixel border.
          float u = ((x + (sx + 0.5f) / SUPERSAMPLES) / width) * 2 - 1;
          float v = ((y + (sy + 0.5f) / SUPERSAMPLES) / height) * 2 - 1;
          if (inside(u, v)) ++hits;
        }
      float u = ((x + 0.5f) / width) * 2 - 1, v = ((y + 0.5f) / height) * 2 - 1;
      // Shade is read once, at the pixel's centre, even with no hits: bilinear filtering then
      // blends the edges with light grey instead of black.
      uint8_t g = Byte(shade(u, v));
      t->SetPixel32(x, y, Color32(g, g, g, Byte(static_cast<float>(hits) / (SUPERSAMPLES * SUPERSAMPLES))));
    }
  t->filterMode = engine::EFilterMode::Bilinear;
  t->Apply();
  return t;
}

// Light from the upper left: a gentle roundness on flat shapes.
float SoftShade(float u, float v) {
  float d = std::sqrt((u + 0.35f) * (u + 0.35f) + (v - 0.4f) * (v - 0.4f));
  return 1.0f - 0.16f * std::clamp(d - 0.2f, 0.0f, 1.2f);
}

bool InsidePolygon(const std::vector<engine::Vector2>& poly, float x, float y) {
  bool in = false;
  // j starts at the last vertex so that the closing edge counts too; an empty polygon skips the
  // loop and gives false.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto& a = poly[i];
    const auto& b = poly[j];
    // An edge counts only when its ends lie on different sides of y, which also rules out dividing
    // by zero.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

std::shared_ptr<Texture2D> MakeDiscTexture(int size) {
  auto t = Rasterise(
      size, size, [](float u, float v) { return u * u + v * v <= 0.94f * 0.94f; }, SoftShade);
  t->name = "Disc";
  return t;
}

std::shared_ptr<Texture2D> MakeStarTexture(int size, int points) {
  std::vector<engine::Vector2> poly;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? 0.95f : 0.45f;
    // Five points give steps of 36 degrees, starting with an outer tip straight up.
    float a = PI / 2 + PI * i / points;
    poly.emplace_back(r * std::cos(a), r * std::sin(a) - 0.04f);
  }
  auto t = Rasterise(
      size, size, [poly](float u, float v) { return InsidePolygon(poly, u, v); }, SoftShade);
  t->name = "Star";
  return t;
}

std::shared_ptr<Texture2D> MakeHeartTexture(int size) {
  auto t = Rasterise(
      size, size,
      [](float u, float v) {
        float x = u * 1.25f, y = v * 1.25f + 0.2f;
        float a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y <= 0;
      },
      SoftShade);
  t->name = "Heart";
  return t;
}

// The painting function copies its three inputs because it can run after this call has returned.
std::shared_ptr<Texture2D> MakeRoundedRectTexture(int width, int height, float radius) {
  // Painted when first shown: the panels that use it mostly wait hidden. Large, so written
  // row by row.
  auto t = Texture2D::Painted(width, height, [width, height, radius](std::span<Color32> pixels) {
    float hw = width * 0.5f, hh = height * 0.5f;
    for (int y = 0; y < height; ++y) {
      // A lighter top half, like a soft plastic button.
      uint8_t g = Byte(y > height * 0.5f ? 1.0f : 0.93f + 0.07f * (y / (height * 0.5f)));
      float py = std::fabs(y + 0.5f - hh) - (hh - radius);
      Color32* row = pixels.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        // Signed distance to the rounded rectangle, in pixels.
        float px = std::fabs(x + 0.5f - hw) - (hw - radius);
        float outside = std::sqrt(std::max(px, 0.0f) * std::max(px, 0.0f) + std::max(py, 0.0f) * std::max(py, 0.0f));
        // For 880 x 96 with radius 40, row 0 has py = 39.5; in mid-row d is then -0.5 and alpha 1.
        float d = outside + std::min(std::max(px, py), 0.0f) - radius;
        float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
        uint8_t a = alpha >= 1.0f ? 255 : alpha <= 0.0f ? 0 : Byte(alpha);
        row[x] = Color32(g, g, g, a);
      }
    }
  });
  t->name = "RoundedRect";
  return t;
}

}  // namespace brookmere::app
