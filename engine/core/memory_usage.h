#pragma once
// The process's memory as the system counts it, for robustness runs and benchmarks.
#include <cstddef>

namespace engine {

// Resident set size in bytes; 0 where the system does not say.
size_t ResidentBytes();
// Bytes of the heap the program holds (allocated and not freed): what a leak makes grow,
// without the pages the allocator keeps after frees.
size_t HeapBytesInUse();

}  // namespace engine
