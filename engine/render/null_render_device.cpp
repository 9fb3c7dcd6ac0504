/*
 * Counts passes, draw calls and triangles in place of drawing. BeginFrame resets the per-frame
 * counters, while totalDrawCalls and frames keep growing.
 */
#include "engine/render/null_render_device.h"

#include "engine/render/gpu_resource.h"
#include "engine/render/mesh.h"

namespace engine {

void NullRenderDevice::BeginFrame(int, int) {
  // The result is dropped, as this device has nothing to free.
  GpuResource::TakeReleased();
  _stats.passes = 0;
  _stats.drawCalls = 0;
  _stats.triangles = 0;
}

void NullRenderDevice::Execute(const RenderPass& pass) {
  ++_stats.passes;
  for (const DrawCommand& c : pass.commands) {
    ++_stats.drawCalls;
    ++_stats.totalDrawCalls;
    // A mesh takes precedence over indexCount; 36 indices count as 12 triangles.
    _stats.triangles += static_cast<int>((c.mesh ? c.mesh->triangles().size() : c.indexCount) / 3);
  }
}

void NullRenderDevice::EndFrame() { ++_stats.frames; }

bool NullRenderDevice::ReadPixels(const RenderTexture*, const RectInt&, std::vector<uint8_t>*, std::string* error) {
  if (error) *error = "the headless renderer draws no pixels";
  return false;
}

}  // namespace engine
