#pragma once
// The stable 32-bit hash of animator parameter, state and layer names (CRC-32), so that
// names and hashes can be used interchangeably.
#include <cstdint>
#include <string_view>

namespace engine {

int AnimatorNameHash(std::string_view name);

}  // namespace engine
