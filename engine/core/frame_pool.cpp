/*
 * Serves small blocks from free lists, one per 64-byte size class, and passes larger ones to
 * malloc and free. Allocate pops a block of the class or mallocs the rounded-up size, and Free
 * pushes it back for reuse.
 */
#include "engine/core/frame_pool.h"

#include <array>
#include <cstdlib>
#include <new>

namespace engine {
namespace {

constexpr std::size_t GRANULE = 64;
constexpr std::size_t CLASSES = 64;  // up to 4 KiB pooled; larger blocks go to the heap

// The link lies inside the free block itself, so the lists need no memory of their own.
struct FreeBlock {
  FreeBlock* next;
};

struct PoolState {
  std::array<FreeBlock*, CLASSES> heads{};
  std::size_t outstanding = 0;
};

PoolState& State() {
  static PoolState s;
  return s;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
  PoolState& s = State();
  ++s.outstanding;
  std::size_t cls = size == 0 ? 1 : (size + GRANULE - 1) / GRANULE;
  if (cls >= CLASSES) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  if (FreeBlock* b = s.heads[cls]) {
    s.heads[cls] = b->next;
    return b;
  }
  void* p = std::malloc(cls * GRANULE);
  if (!p) throw std::bad_alloc();
  return p;
}

// `size` must match the one given to Allocate, as the class is worked out from it again: 100 bytes
// gives (100 + 63) / 64 = 2, a 128-byte block.
void FramePool::Free(void* p, std::size_t size) {
  if (!p) return;
  PoolState& s = State();
  --s.outstanding;
  std::size_t cls = size == 0 ? 1 : (size + GRANULE - 1) / GRANULE;
  if (cls >= CLASSES) {
    std::free(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.heads[cls];
  s.heads[cls] = b;
}

std::size_t FramePool::Outstanding() { return State().outstanding; }

}  // namespace engine
