/*
 * Computes a table-driven CRC-32 of a name, byte by byte, with the table built at compile time.
 */
#include "engine/anim/name_hash.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = MakeCrcTable();

}  // namespace

int AnimatorNameHash(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : name) crc = CRC_TABLE[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
  // An empty name hashes to 0, because the two inversions cancel.
  return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

}  // namespace engine
