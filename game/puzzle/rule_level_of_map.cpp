/*
 * Turns game maps into plain rule levels that can be examined without tiles. RuleLevelOf
 * translates one loaded map cell by cell through KindOf, and ImportRuleLevels does so for each
 * image found under a folder, with a fresh MapData per image so nothing carries over.
 */
#include "game/puzzle/rule_level_of_map.h"

#include <algorithm>
#include <string_view>

#include "engine/render/texture.h"
#include "game/tiles/collectible.h"

namespace vardeno::brookmere {

namespace {

// A missing tile and an unknown kind name both become Water, which no path may enter. A new tile
// kind must be added here or it will block.
rules::ECell KindOf(const tile::ITile* t) {
  if (!t) return rules::ECell::Water;
  const std::string_view k = t->KindName();
  if (k == "Ground") return rules::ECell::Ground;
  if (k == "Start") return rules::ECell::Start;
  if (k == "Obstacle") return rules::ECell::Obstacle;
  if (k == "Hill") return rules::ECell::Hill;
  if (k == "Key") return rules::ECell::Key;
  if (k == "Door") return rules::ECell::Door;
  if (k == "Tresor") return rules::ECell::Tresor;
  if (k == "Friend") return rules::ECell::Friend;
  return rules::ECell::Water;
}

}  // namespace

rules::RuleLevel RuleLevelOf(const MapData& map) {
  rules::RuleLevel level(map.width(), map.height());
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width(); ++x) {
      const tile::ITile* t = map.GetTile(x, y);
      rules::Cell c;
      c.kind = KindOf(t);
      // Tiles that are not a KeyColor, null included, keep the default shape and colour; pair
      // stays -1 for all.
      if (const auto* kc = dynamic_cast<const tile::KeyColor*>(t)) {
        c.shape = kc->eKey;
        c.colour = kc->color;
      }
      level.Set({x, y}, c);
    }
  // The start comes from the map's path tail, not from the Start cell met in the loop.
  level.start = {map.pathTail().x, map.pathTail().y};
  level.doors = map.doorsQuantity();
  return level;
}

std::vector<NamedRuleLevel> ImportRuleLevels(const std::filesystem::path& folder, const data::LevelImportSettings& settings) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms do not throw: a missing folder gives an empty result, and an error midway
  // keeps the files found so far. The extension test is case-sensitive.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".png") files.push_back(it->path());
  // Directory iteration has no guaranteed order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::vector<NamedRuleLevel> out;
  for (const fs::path& f : files) {
    std::string error;
    auto image = engine::Texture2D::FromFile(f, &error);
    if (!image) continue;
    image->name = f.stem().string();
    MapData map(image->width(), image->height(), nullptr);
    if (!map.LoadLevel(*image, settings)) continue;
    out.push_back({f.parent_path().filename().string() + "/" + f.stem().string(), RuleLevelOf(map)});
  }
  return out;
}

}  // namespace vardeno::brookmere
