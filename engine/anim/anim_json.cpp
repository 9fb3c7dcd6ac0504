/*
 * Turns single JSON values into numbers, flags, strings and vectors for the animation loaders. The
 * keyed readers give the fallback for a missing or null key and throw through Fail on a wrong
 * type. Numeric reads end in Number, which checks the range, except that IntOr handles whole
 * numbers itself.
 */
#include "engine/anim/anim_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine::animjson {

float Number(const nlohmann::json& v, const std::string& what, float fallback, double min, double max) {
  if (!v.is_number()) Fail(what + " must be a number");
  double d = v.get<double>();
  // Checked as a double, before narrowing: 1e39 is finite here but does not fit a float.
  if (!std::isfinite(d) || d < min || d > max) {
    Log::Error("Animation: " + what + " is " + v.dump() + ", outside " + std::to_string(min) + ".." +
               std::to_string(max) + "; " + std::to_string(fallback) + " is used");
    return fallback;
  }
  return static_cast<float>(d);
}

float NumberOr(const nlohmann::json& obj, const char* key, float fallback, double min, double max) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  return Number(*it, std::string("\"") + key + "\"", fallback, min, max);
}

int IntOr(const nlohmann::json& obj, const char* key, int fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  // Whole numbers stay out of the float path, which would round 16777217 to 16777216.
  if (it->is_number_integer()) {
    // Unsigned when above the largest signed 64-bit value.
    bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                                         : it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                               it->get<int64_t>() <= std::numeric_limits<int>::max();
    if (fits) return it->get<int>();
    Log::Error(std::string("Animation: \"") + key + "\" is " + it->dump() + ", not a 32-bit integer; " +
               std::to_string(fallback) + " is used");
    return fallback;
  }
  // Fractions are cut towards zero, so 2.7 gives 2; a value that is not a number throws in Number.
  return static_cast<int>(NumberOr(obj, key, static_cast<float>(fallback), std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

bool BoolOr(const nlohmann::json& obj, const char* key, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  // Numbers count as flags too: 0 is false, anything else true.
  if (it->is_number()) return it->get<double>() != 0;
  Fail(std::string("\"") + key + "\" must be true or false");
}

std::string StringOr(const nlohmann::json& obj, const char* key, std::string fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_string()) Fail(std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

Vector4 Components(const nlohmann::json& v, int n, const std::string& what) {
  if (v.is_string() && n == 4) {
    Color c = HexColor(v.get<std::string>());
    return {c.r, c.g, c.b, c.a};
  }
  if (!v.is_array()) Fail(what + " must be an array of " + std::to_string(n) + " numbers");
  size_t need = static_cast<size_t>(n);
  // With three numbers the loop below leaves the fourth component at its initial 1, so the colour
  // is opaque.
  bool colourWithoutAlpha = n == 4 && v.size() == 3;
  if (v.size() != need && !colourWithoutAlpha) Fail(what + " must have " + std::to_string(n) + " numbers");
  Vector4 out(0, 0, 0, 1);
  // An element out of range becomes 0 and the rest are still read; one that is not a number
  // throws.
  for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = Number(v[i], what);
  return out;
}

}  // namespace engine::animjson
