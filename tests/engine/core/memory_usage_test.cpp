#include "engine/core/memory_usage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace engine;

namespace {
// Keeps the compiler from leaving out an allocation whose contents nothing reads.
void Use(void* p) { asm volatile("" : : "r"(p) : "memory"); }
}  // namespace

// A picture decoded, uploaded and freed must not leave its pages behind, also once the
// allocator has seen large blocks come and go (it would then keep them for the next ones).
TEST(MemoryUsage, ALargeBlockFreedGivesItsPagesBack) {
  ReturnLargeBlocksWhenFreed();
  constexpr size_t SIZE = 4 << 20;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const size_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    auto* block = static_cast<char*>(std::malloc(SIZE));
    ASSERT_TRUE(block);
    std::memset(block, 1, SIZE);
    Use(block);
    void* after = std::malloc(64);  // the program goes on allocating behind it
    Use(after);
    EXPECT_GT(ResidentBytes(), before + SIZE / 2);
    std::free(block);
    EXPECT_LT(ResidentBytes(), before + SIZE / 4);
    std::free(after);
  }
}
