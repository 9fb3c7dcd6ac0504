#pragma once
// Small readers shared by the clip and controller JSON loaders. They throw
// std::runtime_error with a message naming what is wrong; a number that is not finite or
// outside its range is logged and read as the default instead.
#include <cctype>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace engine::animjson {

[[noreturn]] inline void Fail(const std::string& message) { throw std::runtime_error(message); }

inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Any finite float by default.
inline constexpr double NUMBER_LIMIT = std::numeric_limits<float>::max();

float Number(const nlohmann::json& v, const std::string& what, float fallback = 0, double min = -NUMBER_LIMIT,
             double max = NUMBER_LIMIT);
float NumberOr(const nlohmann::json& obj, const char* key, float fallback, double min = -NUMBER_LIMIT,
               double max = NUMBER_LIMIT);
int IntOr(const nlohmann::json& obj, const char* key, int fallback);
bool BoolOr(const nlohmann::json& obj, const char* key, bool fallback);
std::string StringOr(const nlohmann::json& obj, const char* key, std::string fallback);

// "#RRGGBB" or "#RRGGBBAA".
inline Color HexColor(const std::string& s) {
  std::string h = s.substr(s.size() > 0 && s[0] == '#' ? 1 : 0);
  if (h.size() != 6 && h.size() != 8) Fail("colour \"" + s + "\" must be #RRGGBB or #RRGGBBAA");
  auto byte = [&](size_t i) {
    size_t used = 0;
    int v = std::stoi(h.substr(i, 2), &used, 16);
    if (used != 2) Fail("colour \"" + s + "\" is not hexadecimal");
    return static_cast<uint8_t>(v);
  };
  return Color::FromBytes(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 255);
}

// An array of n numbers (a colour may also be a hex string or have 3 numbers, alpha 1).
Vector4 Components(const nlohmann::json& v, int n, const std::string& what);

}  // namespace engine::animjson
