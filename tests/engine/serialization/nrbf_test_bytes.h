#pragma once
// Helpers for spelling out expected streams byte by byte in tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The characters of a string, without its length prefix.
inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes I32(int32_t value) {
  auto u = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// A length-prefixed string (seven bits of length per prefix byte).
inline Bytes Lps(std::string_view text) {
  Bytes out;
  auto length = static_cast<uint32_t>(text.size());
  do {
    uint8_t b = length & 0x7F;
    length >>= 7;
    out.push_back(length ? (b | 0x80) : b);
  } while (length);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Header record with the given root id, header id -1, version 1.0.
inline Bytes Header(int32_t rootId = 1) { return Join({{0x00}, I32(rootId), I32(-1), I32(1), I32(0)}); }

inline Bytes Library(int32_t id, std::string_view name) { return Join({{0x0C}, I32(id), Lps(name)}); }

inline std::string Hex(const Bytes& bytes) {
  static const char* DIGITS = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += (i % 16 == 0) ? '\n' : ' ';
    out += DIGITS[bytes[i] >> 4];
    out += DIGITS[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace nrbf_test
