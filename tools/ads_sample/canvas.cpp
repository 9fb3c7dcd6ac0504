/*
 * Paints flat-coloured shapes into a buffer of four bytes per pixel. Each shape gives Fill a
 * bounding box and an inside test; Fill tries 16 points per pixel and hands the share that hit to
 * Blend, which mixes the colour over what is already there. The order of calls is therefore the
 * layering. VerticalGradient skips this path and overwrites the whole canvas, so it has to come
 * before the shapes.
 */
#include "tools/ads_sample/canvas.h"

#include <algorithm>
#include <cmath>

namespace adssample {

Canvas::Canvas(int width, int height, Rgba fill) : _width(width), _height(height), _pixels(size_t(width) * height * 4) {
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = fill.r;
    _pixels[i + 1] = fill.g;
    _pixels[i + 2] = fill.b;
    _pixels[i + 3] = fill.a;
  }
}

void Canvas::VerticalGradient(Rgba bottom, Rgba top) {
  for (int y = 0; y < _height; ++y) {
    // The last row gets exactly the top colour; a canvas one row high would divide by zero here,
    // so it takes the bottom colour.
    float t = _height > 1 ? float(y) / float(_height - 1) : 0.f;
    Rgba c{uint8_t(bottom.r + (top.r - bottom.r) * t), uint8_t(bottom.g + (top.g - bottom.g) * t),
           uint8_t(bottom.b + (top.b - bottom.b) * t), uint8_t(bottom.a + (top.a - bottom.a) * t)};
    for (int x = 0; x < _width; ++x) {
      uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0) return;
  uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
  // Coverage scales the colour's own alpha: 8 hits of 16 with alpha 255 give 0.5, which moves a
  // channel from 0 to 100 when the colour has 200.
  float a = coverage * c.a / 255.f;
  p[0] = uint8_t(p[0] + (c.r - p[0]) * a);
  p[1] = uint8_t(p[1] + (c.g - p[1]) * a);
  p[2] = uint8_t(p[2] + (c.b - p[2]) * a);
  p[3] = uint8_t(std::min(255.f, p[3] + (255 - p[3]) * a));
}

template <class Inside>
void Canvas::Fill(float x0, float y0, float x1, float y1, Rgba colour, Inside inside) {
  // Clipping the box lets shapes hang over the border; one wholly outside leaves the loops empty.
  int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
  int ix1 = std::min(_width - 1, int(std::ceil(x1))), iy1 = std::min(_height - 1, int(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f) ? 1 : 0;
      Blend(x, y, colour, hits / 16.f);
    }
}

void Canvas::Circle(float cx, float cy, float r, Rgba c) {
  Fill(cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void Canvas::RoundedRect(float x0, float y0, float x1, float y1, float r, Rgba c) {
  Fill(x0, y0, x1, y1, c, [&](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Distance past the nearest corner centre, 0 between the centres, so only the corners are
    // rounded.
    float dx = std::max({x0 + r - x, 0.f, x - (x1 - r)});
    float dy = std::max({y0 + r - y, 0.f, y - (y1 - r)});
    return dx * dx + dy * dy <= r * r;
  });
}

void Canvas::Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
  auto side = [](float px, float py, float qx, float qy, float x, float y) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  Fill(std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}), c, [&](float x, float y) {
    float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    // Mixed signs mean the point is outside. Accepting either sign lets the corners come in
    // clockwise or anticlockwise order.
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  });
}

void Canvas::Star(float cx, float cy, float outer, float inner, int points, Rgba c) {
  // One polygon, tips and notches alternating, filled by the even-odd rule: no seams between parts.
  const float PI = 3.14159265f;
  std::vector<float> xs, ys;
  for (int i = 0; i < 2 * points; ++i) {
    float a = PI / 2 + PI * i / points;
    float r = i % 2 == 0 ? outer : inner;
    xs.push_back(cx + r * std::cos(a));
    ys.push_back(cy + r * std::sin(a));
  }
  Fill(cx - outer, cy - outer, cx + outer, cy + outer, c, [&](float x, float y) {
    bool inside = false;
    // j trails i and starts at the last corner, which closes the outline. Level edges fail the
    // first test, so the division never meets zero.
    for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++) {
      if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
    }
    return inside;
  });
}

void Canvas::Wave(float baseY, float amplitude, float wavelength, float phase, Rgba c) {
  Fill(0, 0, float(_width), baseY + amplitude, c, [&](float x, float y) {
    return y <= baseY + amplitude * std::sin(2 * 3.14159265f * x / wavelength + phase);
  });
}

}  // namespace adssample
