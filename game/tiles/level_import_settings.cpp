/*
 * Loads a table that maps colours to tile kinds, and answers which obstacle, key, door or key
 * shape a colour stands for. Read has to run before the queries, which search the loaded lists in
 * order and stop at the first match. One pair, keyworldColor, is kept apart from keysPosition and
 * tested before it, so it wins when both hold the same colour.
 */
#include "game/tiles/level_import_settings.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/tiles/json_fields.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere::data {

namespace {
const nlohmann::json& Required(const nlohmann::json& obj, const char* field) {
  auto it = obj.find(field);
  if (it == obj.end()) throw std::runtime_error(std::string("missing member \"") + field + "\"");
  return *it;
}
// The where text locates the entry in errors: a malformed door colour in the third pair is
// reported under keysPosition[2].door.
TileKeyDoorLink ReadLink(const nlohmann::json& j, const std::string& where) {
  return {ReadColor(Required(j, "key"), where + ".key"), ReadColor(Required(j, "door"), where + ".door")};
}
}  // namespace

void LevelImportSettings::Read(const nlohmann::json& data) {
  water = ReadColor(Required(data, "water"), "water");
  ground = ReadColor(Required(data, "ground"), "ground");
  start = ReadColor(Required(data, "start"), "start");
  path = ReadColor(Required(data, "path"), "path");
  // Each optional list is emptied first, so an absent member leaves it empty and a second Read
  // does not append to the first.
  obstacles.clear();
  if (auto it = data.find("obstacles"); it != data.end())
    for (size_t i = 0; i < it->size(); ++i) obstacles.push_back(ReadColor((*it)[i], "obstacles"));
  hill = ReadColor(Required(data, "hill"), "hill");
  tresor = ReadColor(Required(data, "tresor"), "tresor");
  friend_ = ReadColor(Required(data, "friend"), "friend");
  keysPosition.clear();
  if (auto it = data.find("keysPosition"); it != data.end())
    for (size_t i = 0; i < it->size(); ++i)
      keysPosition.push_back(ReadLink((*it)[i], "keysPosition[" + std::to_string(i) + "]"));
  keyworldColor = ReadLink(Required(data, "keyworldColor"), "keyworldColor");
  keysShape.clear();
  if (auto it = data.find("keysShape"); it != data.end())
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& e = (*it)[i];
      keysShape.push_back({ReadKey(Required(e, "keyName"), "keysShape.keyName"),
                           ReadColor(Required(e, "colorCode"), "keysShape.colorCode")});
    }
}

// The pointer leads into keysShape, so it must not be kept across a Read, which refills that list.
const KeyLink* LevelImportSettings::TryFindShape(const engine::Color& c) const {
  for (const KeyLink& k : keysShape)
    if (k.colorCode == c) return &k;
  return nullptr;
}

KeyLink LevelImportSettings::FindShape(const engine::Color& c) const {
  if (const KeyLink* k = TryFindShape(c)) return *k;
  throw std::runtime_error("No a valid key");
}

bool LevelImportSettings::IsObstacle(const engine::Color& c) const {
  for (const engine::Color& o : obstacles)
    if (o == c) return true;
  return false;
}

bool LevelImportSettings::IsKey(const engine::Color& c) const {
  if (keyworldColor.key == c) return true;
  for (const TileKeyDoorLink& l : keysPosition)
    if (l.key == c) return true;
  return false;
}

bool LevelImportSettings::IsDoor(const engine::Color& c) const {
  if (keyworldColor.door == c) return true;
  for (const TileKeyDoorLink& l : keysPosition)
    if (l.door == c) return true;
  return false;
}

// The key and door of a pair share one ID: with three pairs, the door colour of the second gives
// 1. A colour in no pair throws, so IsKey or IsDoor should be asked first.
int LevelImportSettings::FindKeyDoorID(const engine::Color& c) const {
  if (keyworldColor.key == c || keyworldColor.door == c) return WORLD_PAIR_ID;
  for (size_t i = 0; i < keysPosition.size(); ++i)
    if (keysPosition[i].key == c || keysPosition[i].door == c) return static_cast<int>(i);
  throw std::runtime_error("No a valid color. No key or door link");
}

TileKeyDoorLink LevelImportSettings::FindKeyDoor(const engine::Color& c) const {
  if (keyworldColor.key == c || keyworldColor.door == c) {
    // The world pair returns the current world's floor colour for both key and door, or white when
    // there is no current world, instead of the colours it was matched by.
    engine::Color floor = WorldSettings::Current() ? WorldSettings::Current()->floorColor : engine::Color::White();
    return {floor, floor};
  }
  for (const TileKeyDoorLink& l : keysPosition)
    if (l.key == c || l.door == c) return l;
  throw std::runtime_error("No a valid color. No key or door link");
}

}  // namespace vardeno::brookmere::data
