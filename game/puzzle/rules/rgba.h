#pragma once
// A colour as the rules see it: four floats compared approximately, the way colours read
// from level images are compared. Any colour type with r, g, b, a members converts to it,
// so the rules need no graphics library.
#include <concepts>

namespace vardeno::brookmere::rules {

// Two colours are equal when the sum of their squared component differences is below this.
inline constexpr float COLOUR_EPSILON_SQR = 9.9999994e-11f;

template <class C>
concept ColourLike = requires(const C& c) {
  { c.r } -> std::convertible_to<float>;
  { c.g } -> std::convertible_to<float>;
  { c.b } -> std::convertible_to<float>;
  { c.a } -> std::convertible_to<float>;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Rgba() = default;
  constexpr Rgba(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  template <ColourLike C>
    requires(!std::same_as<C, Rgba>)
  constexpr Rgba(const C& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}  // NOLINT: converts on purpose

  bool operator==(const Rgba& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < COLOUR_EPSILON_SQR;
  }
};

}  // namespace vardeno::brookmere::rules
