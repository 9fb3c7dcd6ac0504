/*
 * Draws 128 random bits under a lock, overwrites the version and variant bits, and prints the
 * result as lowercase hex.
 */
#include "toolkit/framework/guid.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace vardeno::tools {

std::string NewGuidText() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  uint64_t hi, lo;
  {
    std::lock_guard guard(lock);
    hi = generator();
    lo = generator();
  }
  // Version 4, variant 1.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // 32 hex digits and 4 hyphens make 36 characters; the 37th byte holds the terminator.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace vardeno::tools
