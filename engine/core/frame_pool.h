#pragma once
// Recycles fixed-size memory blocks (coroutine frames) by size class. Main thread only.
#include <cstddef>

namespace engine {

class FramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size);
  // Blocks handed out and not yet returned.
  static std::size_t Outstanding();
};

}  // namespace engine
