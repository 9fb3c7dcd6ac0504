#include "game/puzzle/rule_level_of_map.h"

#include <string_view>

#include "game/tiles/collectible.h"

namespace vardeno::brookmere {

namespace {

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
      if (const auto* kc = dynamic_cast<const tile::KeyColor*>(t)) {
        c.shape = kc->eKey;
        c.colour = kc->color;
      }
      level.Set({x, y}, c);
    }
  level.start = {map.pathTail().x, map.pathTail().y};
  level.doors = map.doorsQuantity();
  return level;
}

}  // namespace vardeno::brookmere
