#include "engine/render/gpu_resource.h"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

std::atomic<uint64_t> g_nextId{1};
// Assets may die on a loader thread's stack; the queue is the only state they touch.
std::mutex g_releasedMutex;
std::vector<uint64_t>& Released() {
  static auto* released = new std::vector<uint64_t>();  // outlives static teardown of assets
  return *released;
}

}  // namespace

GpuResource::GpuResource() : _gpuId(g_nextId++) {}
GpuResource::GpuResource(const GpuResource&) : _gpuId(g_nextId++) {}
GpuResource& GpuResource::operator=(const GpuResource&) {
  MarkDirty();
  return *this;
}

GpuResource::~GpuResource() {
  std::lock_guard<std::mutex> lock(g_releasedMutex);
  Released().push_back(_gpuId);
}

std::vector<uint64_t> GpuResource::TakeReleased() {
  std::lock_guard<std::mutex> lock(g_releasedMutex);
  std::vector<uint64_t> out;
  out.swap(Released());
  return out;
}

}  // namespace engine
