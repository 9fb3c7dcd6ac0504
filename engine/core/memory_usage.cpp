/*
 * Reports the process's resident memory from /proc and its heap use from the allocator's own
 * statistics.
 */
#include "engine/core/memory_usage.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace engine {

size_t ResidentBytes() {
  // Pages: total size, then resident.
  std::ifstream statm("/proc/self/statm");
  size_t total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  long page = ::sysconf(_SC_PAGESIZE);
  // The file counts pages: 3 pages of 4096 bytes give 12288.
  return resident * static_cast<size_t>(page > 0 ? page : 4096);
}

size_t HeapBytesInUse() {
  struct mallinfo2 info = ::mallinfo2();
  // Blocks mapped separately are counted only in hblkhd.
  return info.uordblks + info.hblkhd;
}

}  // namespace engine
