#pragma once
// The process's memory as the system counts it, for robustness runs and benchmarks.
#include <cstddef>

namespace engine {

// Resident set size in bytes; 0 where the system does not say.
size_t ResidentBytes();
// Bytes of the heap the program holds (allocated and not freed): what a leak makes grow,
// without the pages the allocator keeps after frees.
size_t HeapBytesInUse();

// From now on blocks of LARGE_BLOCK_BYTES and more (pictures, sounds, file contents, the GL
// driver's buffers) get pages of their own that go back to the system when freed, instead of
// staying in the heap for later: a program that loads once and then only draws keeps less
// memory. The game calls it once its first frame is shown.
inline constexpr size_t LARGE_BLOCK_BYTES = 64 * 1024;
void ReturnLargeBlocksWhenFreed();

}  // namespace engine
