#pragma once
// A set of the four sides of a cell, used for water and hill masks, path links and the
// choice of pieces.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace vardeno::brookmere {

enum class EOrientation : int32_t {
  Center = 0,
  North = 1,
  East = 2,
  NorthEast = 3,
  South = 4,
  SouthEast = 6,
  West = 8,
  NorthWest = 9,
  SouthWest = 12,
  Alone = 15,
};

constexpr EOrientation operator|(EOrientation a, EOrientation b) {
  return static_cast<EOrientation>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr EOrientation operator&(EOrientation a, EOrientation b) {
  return static_cast<EOrientation>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr EOrientation& operator|=(EOrientation& a, EOrientation b) { return a = a | b; }
constexpr bool HasSide(EOrientation set, EOrientation side) { return (set & side) != EOrientation::Center; }
constexpr int32_t Bits(EOrientation o) { return static_cast<int32_t>(o); }

// The named value, or the decimal number of a plain bit set ("7").
std::string OrientationName(EOrientation o);
// A name above or a number from 0 to 15; false when neither.
bool ParseOrientation(std::string_view text, EOrientation* out);

// The cell one step towards a single side (North +y, East +x, South -y, West -x);
// zero for Center and for combined sides.
engine::Vector2Int SideStep(EOrientation side);
// The side of `from` that faces an orthogonal neighbour `to`; Center when they are not neighbours.
EOrientation SideTowards(engine::Vector2Int from, engine::Vector2Int to);

}  // namespace vardeno::brookmere
