/*
 * Fills a friend's data from its JSON object, reading each text field through StringOr.
 */
#include "game/tiles/friend_look.h"

#include <nlohmann/json.hpp>

#include "game/tiles/json_fields.h"

namespace vardeno::brookmere::data {

void FriendLook::Read(const nlohmann::json& d) {
  friendName = StringOr(d, "name");
  art = StringOr(d, "art");
  controller = StringOr(d, "controller");
}

}  // namespace vardeno::brookmere::data
