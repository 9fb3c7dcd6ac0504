/*
 * Turns JSON values into colours, orientations, key shapes, numbers, strings and vectors, and
 * colours back into hex text. The Or functions look up a member, return the fallback when it is
 * absent, and otherwise check and convert it. Two failures are kept apart: a value of the wrong
 * kind goes to Bad, which throws, while a number outside the limits given to ReadFloat or IntOr is
 * logged and replaced by the fallback.
 */
#include "game/tiles/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace vardeno::brookmere::data {

namespace {
[[noreturn]] void Bad(std::string_view field, const std::string& why) {
  throw std::runtime_error(std::string(field) + ": " + why);
}
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

engine::Color ReadColor(const nlohmann::json& value, std::string_view field) {
  if (value.is_string()) {
    std::string s = value.get<std::string>();
    // The length check comes first, so s[0] exists below, and both lengths leave an even number of
    // digits for the loop to pair.
    if (s.size() != 7 && s.size() != 9) Bad(field, "colour must be #RRGGBB or #RRGGBBAA, got \"" + s + "\"");
    if (s[0] != '#') Bad(field, "colour must start with '#', got \"" + s + "\"");
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t b = 0; b < (s.size() - 1) / 2; ++b) {
      int hi = HexDigit(s[1 + 2 * b]), lo = HexDigit(s[2 + 2 * b]);
      if (hi < 0 || lo < 0) Bad(field, "bad hex digit in \"" + s + "\"");
      // For "#FF8000" the three passes give 15*16+15 = 255, 8*16+0 = 128 and 0, while the fourth
      // byte keeps its 255, which is opaque.
      bytes[b] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  }
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) Bad(field, "colour components must be numbers");
      // The fallback is the component's own starting value, so an out-of-range red, green or blue
      // becomes 0 and an out-of-range alpha becomes 1.
      c[i] = ReadFloat(value[i], field, c[i], 0, 1);
    }
    return {c[0], c[1], c[2], c[3]};
  }
  Bad(field, "colour must be a \"#RRGGBB(AA)\" string or an array of 3 or 4 numbers");
}

EOrientation ReadOrientation(const nlohmann::json& value, std::string_view field) {
  EOrientation o = EOrientation::Center;
  if (value.is_number_integer()) {
    int v = value.get<int>();
    if (v < 0 || v > 15) Bad(field, "orientation number out of 0..15");
    return static_cast<EOrientation>(v);
  }
  if (value.is_string() && ParseOrientation(value.get<std::string>(), &o)) return o;
  Bad(field, "unknown orientation " + value.dump());
}

EKey ReadKey(const nlohmann::json& value, std::string_view field) {
  EKey k = EKey::Circle;
  if (value.is_number_integer()) {
    int v = value.get<int>();
    if (v < 0 || v >= KEY_SHAPE_COUNT) Bad(field, "key shape number out of 0..5");
    return static_cast<EKey>(v);
  }
  if (value.is_string() && ParseKey(value.get<std::string>(), &k)) return k;
  Bad(field, "unknown key shape " + value.dump());
}

engine::Color ColorOr(const nlohmann::json& obj, const char* field, engine::Color fallback) {
  auto it = obj.find(field);
  return it == obj.end() ? fallback : ReadColor(*it, field);
}
float ReadFloat(const nlohmann::json& value, std::string_view field, float fallback, double min, double max) {
  if (!value.is_number()) Bad(field, "must be a number");
  double d = value.get<double>();
  // The range is tested on the double, before narrowing. 1e39 is a finite double above the float
  // limit, so it gives the fallback and never reaches the cast.
  if (std::isfinite(d) && d >= min && d <= max) return static_cast<float>(d);
  engine::Log::Error(std::string(field) + " is " + value.dump() + ", outside " + std::to_string(min) + ".." +
                     std::to_string(max) + "; " + std::to_string(fallback) + " is used");
  return fallback;
}
float FloatOr(const nlohmann::json& obj, const char* field, float fallback, double min, double max) {
  auto it = obj.find(field);
  if (it == obj.end()) return fallback;
  return ReadFloat(*it, field, fallback, min, max);
}
int IntOr(const nlohmann::json& obj, const char* field, int fallback, int min, int max) {
  auto it = obj.find(field);
  if (it == obj.end()) return fallback;
  // A number written as 3.0 is stored as floating point and throws here. Non-negative integers
  // from parsed text are unsigned, so the test below raises a negative min to 0; cast as it is, it
  // would become a huge bound that no value in range could reach.
  if (!it->is_number_integer()) Bad(field, "must be an integer");
  // Compared as 64-bit (unsigned above the signed range) before any narrowing.
  bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(std::max(max, 0)) &&
                                                 it->get<uint64_t>() >= static_cast<uint64_t>(std::max(min, 0))
                                          : it->get<int64_t>() >= min && it->get<int64_t>() <= max;
  if (inRange) return it->get<int>();
  engine::Log::Error(std::string(field) + " is " + it->dump() + ", outside " + std::to_string(min) + ".." +
                     std::to_string(max) + "; " + std::to_string(fallback) + " is used");
  return fallback;
}
bool BoolOr(const nlohmann::json& obj, const char* field, bool fallback) {
  auto it = obj.find(field);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) Bad(field, "must be true or false");
  return it->get<bool>();
}
std::string StringOr(const nlohmann::json& obj, const char* field, const std::string& fallback) {
  auto it = obj.find(field);
  // Null counts as absent here, unlike in the other Or readers, where a null member throws.
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_string()) Bad(field, "must be a string");
  return it->get<std::string>();
}
engine::Vector3 Vector3Or(const nlohmann::json& obj, const char* field, engine::Vector3 fallback) {
  auto it = obj.find(field);
  if (it == obj.end()) return fallback;
  if (!it->is_array() || it->size() != 3) Bad(field, "must be [x, y, z]");
  // Each component falls back on its own: [1, 1e39, 3] with a fallback of 0, 0, 0 reads as 1, 0,
  // 3.
  return {ReadFloat((*it)[0], field, fallback.x), ReadFloat((*it)[1], field, fallback.y),
          ReadFloat((*it)[2], field, fallback.z)};
}

std::string ColorHex(const engine::Color& c) {
  auto byte = [](float v) {
    // 0.5 gives 127.5, which rounds to 128 and is written as 80, since 128 >> 4 is 8 and 128 & 15
    // is 0. The clamp keeps components outside 0..1 from indexing past the digit table.
    int b = static_cast<int>(std::lround(v * 255.0f));
    return b < 0 ? 0 : (b > 255 ? 255 : b);
  };
  static const char* D = "0123456789ABCDEF";
  std::string s = "#";
  for (float v : {c.r, c.g, c.b, c.a}) {
    int b = byte(v);
    s += D[b >> 4];
    s += D[b & 15];
  }
  return s;
}

}  // namespace vardeno::brookmere::data
