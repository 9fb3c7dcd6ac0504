/*
 * The default Reset throws std::logic_error, so a resettable player must override it.
 */
#include "toolkit/framework/player.h"

#include <stdexcept>

namespace vardeno::tools {

void Player::Reset() { throw std::logic_error("Si c'est call, c'est que tu en as besoin, donc implemente le :]]]"); }

}  // namespace vardeno::tools
