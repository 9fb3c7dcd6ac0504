#pragma once
// The six shapes of keys and doors.
#include <cstdint>
#include <string>
#include <string_view>

namespace vardeno::brookmere {

enum class EKey : int32_t { Circle = 0, Diamon = 1, Oval = 2, Rectangle = 3, Square = 4, Star = 5 };

inline constexpr int KEY_SHAPE_COUNT = 6;

// "Circle" ... "Star"; the decimal number for a value outside the six (the initial walk state's -1).
std::string KeyName(EKey key);
bool ParseKey(std::string_view text, EKey* out);

}  // namespace vardeno::brookmere
