#pragma once
// Readers of the value kinds that the game's data assets write in JSON: colours as
// "#RRGGBB" / "#RRGGBBAA" (bytes) or [r, g, b, a] (floats in 0..1), sides and shapes by
// name. Each throws std::runtime_error naming the field on a bad value, which the
// resource store reports as a malformed file.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/orientation.h"

namespace vardeno::brookmere::data {

engine::Color ReadColor(const nlohmann::json& value, std::string_view field);
EOrientation ReadOrientation(const nlohmann::json& value, std::string_view field);
EKey ReadKey(const nlohmann::json& value, std::string_view field);

// The member when present, else the fallback.
engine::Color ColorOr(const nlohmann::json& obj, const char* field, engine::Color fallback);
float FloatOr(const nlohmann::json& obj, const char* field, float fallback);
int IntOr(const nlohmann::json& obj, const char* field, int fallback);
bool BoolOr(const nlohmann::json& obj, const char* field, bool fallback);
std::string StringOr(const nlohmann::json& obj, const char* field, const std::string& fallback = {});
engine::Vector3 Vector3Or(const nlohmann::json& obj, const char* field, engine::Vector3 fallback);

// "#RRGGBBAA" of a colour, bytes rounded.
std::string ColorHex(const engine::Color& c);

}  // namespace vardeno::brookmere::data
