#pragma once
// The colour table of level images: which pixel colour stands for which kind of cell, for
// which key-and-door pair, and (in the legend column) for which key shape.
//
// JSON (resource "Levels/ImportsSettings", file content/resources/Levels/ImportsSettings.json);
// colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] floats, alpha 255 / 1 when left out:
//   {
//     "water": "#3A7BD5", "ground": "#7BC67B", "start": "#FFFFFF", "path": "#6AB46A",
//     "obstacles": ["#5A4632", "#4A3622"],
//     "hill": "#8C6E4B", "tresor": "#FFD700", "friend": "#FF69B4",
//     "keysPosition": [ { "key": "#FF0000", "door": "#800000" }, ... ],
//     "keyworldColor": { "key": "#00FFFF", "door": "#008080" },
//     "keysShape": [ { "keyName": "Circle", "colorCode": "#101010" }, ... ]
//   }
// Every member is required except "obstacles", "keysPosition" and "keysShape" (empty when absent).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "game/puzzle/rules/key_shape.h"

namespace vardeno::brookmere::data {

struct TileKeyDoorLink {
  engine::Color key;
  engine::Color door;
};

struct KeyLink {
  EKey keyName = EKey::Circle;
  engine::Color colorCode;
};

class LevelImportSettings : public engine::Asset {
  ENGINE_ASSET(LevelImportSettings)

  static constexpr const char* PATH = "/Levels/ImportsSettings.asset";
  // Where the resource store finds it.
  static constexpr const char* RESOURCE_PATH = "Levels/ImportsSettings";
  // The number of the world-coloured pair.
  static constexpr int WORLD_PAIR_ID = 1024;

  engine::Color water;
  engine::Color ground;
  engine::Color start;
  engine::Color path;
  std::vector<engine::Color> obstacles;
  engine::Color hill;
  engine::Color tresor;
  engine::Color friend_;
  std::vector<TileKeyDoorLink> keysPosition;
  TileKeyDoorLink keyworldColor;
  std::vector<KeyLink> keysShape;

  void Read(const nlohmann::json& data) override;

  // Fails with "No a valid key" for a colour that no legend entry has.
  KeyLink FindShape(const engine::Color& c) const;
  const KeyLink* TryFindShape(const engine::Color& c) const;
  bool IsObstacle(const engine::Color& c) const;
  bool IsKey(const engine::Color& c) const;
  bool IsDoor(const engine::Color& c) const;
  bool IsKeyOrDoor(const engine::Color& c) const { return IsKey(c) || IsDoor(c); }
  // 1024 for the world pair, else the smallest pair index; fails with
  // "No a valid color. No key or door link".
  int FindKeyDoorID(const engine::Color& c) const;
  // The world pair gives a link coloured with the playing world's floorColor.
  TileKeyDoorLink FindKeyDoor(const engine::Color& c) const;
};

}  // namespace vardeno::brookmere::data
