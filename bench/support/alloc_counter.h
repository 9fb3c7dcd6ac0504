#pragma once
// Counts heap allocations made through the global operator new of the binary that links
// bench/support/alloc_counter.cpp.
#include <cstdint>

namespace benchsupport {
uint64_t AllocationCount();
}
