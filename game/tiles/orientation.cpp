/*
 * Converts sets of sides to and from text, and single sides to and from grid steps. Both text
 * directions search the same name table and fall back to decimal numbers, so each value from 0 to
 * 15 survives being written and read back.
 */
#include "game/tiles/orientation.h"

#include <charconv>

namespace vardeno::brookmere {

namespace {
struct Named {
  EOrientation value;
  const char* name;
};
constexpr Named NAMES[] = {
    {EOrientation::Center, "Center"},       {EOrientation::North, "North"},         {EOrientation::East, "East"},
    {EOrientation::NorthEast, "NorthEast"}, {EOrientation::South, "South"},         {EOrientation::SouthEast, "SouthEast"},
    {EOrientation::West, "West"},           {EOrientation::NorthWest, "NorthWest"}, {EOrientation::SouthWest, "SouthWest"},
    {EOrientation::Alone, "Alone"},
};
}  // namespace

std::string OrientationName(EOrientation o) {
  for (const Named& n : NAMES)
    if (n.value == o) return n.name;
  // North with South is 5, which has no name, so it is written as "5".
  return std::to_string(Bits(o));
}

bool ParseOrientation(std::string_view text, EOrientation* out) {
  for (const Named& n : NAMES)
    if (text == n.name) {
      *out = n.value;
      return true;
    }
  int v = -1;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "7x", an empty text, "-1" and "16" are all refused, and
  // *out is left untouched.
  if (ec != std::errc() || p != text.data() + text.size() || v < 0 || v > 15) return false;
  *out = static_cast<EOrientation>(v);
  return true;
}

engine::Vector2Int SideStep(EOrientation side) {
  switch (side) {
    case EOrientation::North: return {0, 1};
    case EOrientation::East: return {1, 0};
    case EOrientation::South: return {0, -1};
    case EOrientation::West: return {-1, 0};
    default: return {0, 0};
  }
}

EOrientation SideTowards(engine::Vector2Int from, engine::Vector2Int to) {
  // From (2, 3) to (2, 4) the step is (0, 1), so North. Equal, diagonal and distant cells match
  // none of the four.
  engine::Vector2Int d = to - from;
  if (d == engine::Vector2Int(0, 1)) return EOrientation::North;
  if (d == engine::Vector2Int(1, 0)) return EOrientation::East;
  if (d == engine::Vector2Int(0, -1)) return EOrientation::South;
  if (d == engine::Vector2Int(-1, 0)) return EOrientation::West;
  return EOrientation::Center;
}

}  // namespace vardeno::brookmere
