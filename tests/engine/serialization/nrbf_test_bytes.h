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
