#pragma once
// The process's memory as the system counts it, for robustness runs and benchmarks.
#include <cstddef>

namespace engine {

// Resident set size in bytes; 0 where the system does not say.
size_t ResidentBytes();

}  // namespace engine
