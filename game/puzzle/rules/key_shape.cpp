/*
 * Converts key shapes to text and back through one table indexed by the enum's value, so its order
 * must match EKey.
 */
#include "game/puzzle/rules/key_shape.h"

namespace vardeno::brookmere {

namespace {
constexpr const char* NAMES[KEY_SHAPE_COUNT] = {"Circle", "Diamon", "Oval", "Rectangle", "Square", "Star"};
}

std::string KeyName(EKey key) {
  int v = static_cast<int>(key);
  if (v >= 0 && v < KEY_SHAPE_COUNT) return NAMES[v];
  return std::to_string(v);
}

bool ParseKey(std::string_view text, EKey* out) {
  for (int i = 0; i < KEY_SHAPE_COUNT; ++i)
    if (text == NAMES[i]) {
      *out = static_cast<EKey>(i);
      return true;
    }
  // Number text from KeyName ends here too, leaving *out untouched.
  return false;
}

}  // namespace vardeno::brookmere
