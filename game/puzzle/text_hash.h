#pragma once
// A stable 32-bit hash of a text (FNV-1a): the same name gives the same numbers on every run.
#include <cstdint>
#include <string_view>

namespace vardeno::brookmere {

inline uint32_t TextHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace vardeno::brookmere
