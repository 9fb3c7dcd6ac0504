#pragma once
// Readers of the value kinds that the game's data assets write in JSON: colours as
// "#RRGGBB" / "#RRGGBBAA" (bytes) or [r, g, b, a] (floats in 0..1), sides and shapes by
// name. Each throws std::runtime_error naming the field on a bad value, which the
// resource store reports as a malformed file.
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/orientation.h"

namespace vardeno::brookmere::data {

engine::Color ReadColor(const nlohmann::json& value, std::string_view field);
EOrientation ReadOrientation(const nlohmann::json& value, std::string_view field);
EKey ReadKey(const nlohmann::json& value, std::string_view field);

// Any finite float.
inline constexpr double FLOAT_LIMIT = std::numeric_limits<float>::max();
// A number that is not finite or outside min..max is logged and read as the fallback (the
// asset stays usable); one that is not a number at all throws as above.
float ReadFloat(const nlohmann::json& value, std::string_view field, float fallback, double min = -FLOAT_LIMIT,
                double max = FLOAT_LIMIT);

// The member when present, else the fallback.
engine::Color ColorOr(const nlohmann::json& obj, const char* field, engine::Color fallback);
float FloatOr(const nlohmann::json& obj, const char* field, float fallback, double min = -FLOAT_LIMIT,
              double max = FLOAT_LIMIT);
int IntOr(const nlohmann::json& obj, const char* field, int fallback, int min = std::numeric_limits<int>::min(),
          int max = std::numeric_limits<int>::max());
bool BoolOr(const nlohmann::json& obj, const char* field, bool fallback);
std::string StringOr(const nlohmann::json& obj, const char* field, const std::string& fallback = {});
engine::Vector3 Vector3Or(const nlohmann::json& obj, const char* field, engine::Vector3 fallback);

// "#RRGGBBAA" of a colour, bytes rounded.
std::string ColorHex(const engine::Color& c);

}  // namespace vardeno::brookmere::data
