/*
 * Computes a 128-bit non-cryptographic hash in the manner of MurmurHash3's x64 variant with seed
 * 0, and prints it as hex. Whole 16-byte blocks feed two 64-bit lanes that stir each other, the
 * remaining bytes are folded in, and a final mix spreads every bit. Stored hashes stay comparable
 * only while constants and step order stay the same.
 */
#include "engine/core/hash128.h"

#include <cstring>

namespace engine {

namespace {
constexpr uint64_t C1 = 0x87c37b91114253d5ull;
constexpr uint64_t C2 = 0x4cf5ad432745937full;

// `r` must be 1 to 63, as a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

// Assembled byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
uint64_t ReadLittle64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

Hash128 ComputeHash128(std::span<const uint8_t> bytes) {
  const uint8_t* data = bytes.data();
  const size_t length = bytes.size();
  const size_t blocks = length / 16;
  uint64_t h1 = 0, h2 = 0;
  for (size_t i = 0; i < blocks; ++i) {
    uint64_t k1 = ReadLittle64(data + i * 16);
    uint64_t k2 = ReadLittle64(data + i * 16 + 8);
    k1 *= C1; k1 = Rotl(k1, 31); k1 *= C2; h1 ^= k1;
    h1 = Rotl(h1, 27); h1 += h2; h1 = h1 * 5 + 0x52dce729;
    k2 *= C2; k2 = Rotl(k2, 33); k2 *= C1; h2 ^= k2;
    h2 = Rotl(h2, 31); h2 += h1; h2 = h2 * 5 + 0x38495ab5;
  }
  const uint8_t* tail = data + blocks * 16;
  const size_t rest = length & 15;
  uint64_t k1 = 0, k2 = 0;
  // With 10 bytes left, `k2` takes bytes 8 and 9 and `k1` bytes 0 to 7.
  for (size_t i = rest; i > 8; --i) k2 = (k2 << 8) | tail[i - 1];
  for (size_t i = rest < 8 ? rest : 8; i > 0; --i) k1 = (k1 << 8) | tail[i - 1];
  if (rest > 8) { k2 *= C2; k2 = Rotl(k2, 33); k2 *= C1; h2 ^= k2; }
  if (rest > 0) { k1 *= C1; k1 = Rotl(k1, 31); k1 *= C2; h1 ^= k1; }
  // Zero tail bytes leave both lanes unchanged, so only the length tells an empty input from a
  // single zero byte.
  h1 ^= length;
  h2 ^= length;
  h1 += h2;
  h2 += h1;
  h1 = Mix(h1);
  h2 = Mix(h2);
  h1 += h2;
  h2 += h1;
  return Hash128{h1, h2};
}

Hash128 ComputeHash128(std::string_view text) {
  return ComputeHash128(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Hash128::ToHex() const {
  static const char* DIGITS = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    // Digits are filled from the right, so each half keeps its leading zeros: a `high` of 1 gives
    // fifteen zeros and a 1.
    out[15 - i] = DIGITS[(high >> (i * 4)) & 15];
    out[31 - i] = DIGITS[(low >> (i * 4)) & 15];
  }
  return out;
}

}  // namespace engine
