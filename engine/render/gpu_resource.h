#pragma once
// Assets that a render device mirrors on the GPU (meshes, textures) carry an id and a
// version. The device re-uploads when the version moves and frees its copy once the asset
// is gone: destroyed assets leave their id in a queue that the device drains each frame.
#include <cstdint>
#include <vector>

namespace engine {

class GpuResource {
 public:
  uint64_t gpuId() const { return _gpuId; }
  // Bumped by every change the GPU copy must follow.
  uint32_t version() const { return _version; }
  void MarkDirty() { ++_version; }

  // Ids of resources destroyed since the last call.
  static std::vector<uint64_t> TakeReleased();

 protected:
  GpuResource();
  GpuResource(const GpuResource&);
  GpuResource& operator=(const GpuResource&);
  ~GpuResource();

 private:
  uint64_t _gpuId;
  uint32_t _version = 1;
};

}  // namespace engine
