#pragma once
// A stable 128-bit content hash (the MurmurHash3 x64 128-bit construction, seed 0): equal bytes
// always give equal hashes, on every platform and in every run. Not for secrets.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  uint64_t low = 0;
  uint64_t high = 0;
  bool operator==(const Hash128&) const = default;
  // 32 lower-case hexadecimal digits.
  std::string ToHex() const;
};

Hash128 ComputeHash128(std::span<const uint8_t> bytes);
Hash128 ComputeHash128(std::string_view text);

}  // namespace engine
