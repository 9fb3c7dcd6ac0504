#pragma once
// A small RGBA canvas (row 0 at the bottom) with the few shapes the promotional pictures and
// video frames are drawn from. Edges are smoothed by coverage over 4x4 samples.
#include <cstdint>
#include <vector>

namespace adssample {

struct Rgba {
  uint8_t r, g, b, a;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill);
  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<uint8_t>& pixels() const { return _pixels; }

  void VerticalGradient(Rgba bottom, Rgba top);
  void Circle(float cx, float cy, float radius, Rgba colour);
  void RoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba colour);
  // A star of `points` tips between the two radii, first tip straight up.
  void Star(float cx, float cy, float outer, float inner, int points, Rgba colour);
  // A filled band below a sine wave (water).
  void Wave(float baseY, float amplitude, float wavelength, float phase, Rgba colour);
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba colour);

 private:
  template <class Inside>
  void Fill(float x0, float y0, float x1, float y1, Rgba colour, Inside inside);
  void Blend(int x, int y, Rgba colour, float coverage);
  int _width, _height;
  std::vector<uint8_t> _pixels;
};

}  // namespace adssample
