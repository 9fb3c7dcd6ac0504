/*
 * Reads a world's piece list from JSON, clearing the obstacles first so that a second read
 * replaces them.
 */
#include "game/tiles/world_pieces.h"

#include <nlohmann/json.hpp>

#include "game/tiles/json_fields.h"

namespace vardeno::brookmere::data {

void WorldPieces::Read(const nlohmann::json& d) {
  root = StringOr(d, "root");
  art = StringOr(d, "art");
  obstacles.clear();
  if (auto it = d.find("obstacles"); it != d.end() && it->is_array())
    for (const auto& o : *it) {
      Obstacle e;
      e.name = StringOr(o, "name");
      e.scale = FloatOr(o, "scale", e.scale);
      e.shadow = FloatOr(o, "shadow", e.shadow);
      // An entry without a name is dropped; the others keep their order.
      if (!e.name.empty()) obstacles.push_back(std::move(e));
    }
}

}  // namespace vardeno::brookmere::data
