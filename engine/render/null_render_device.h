#pragma once
// The headless device: executes nothing, counts what it was asked to draw.
#include "engine/render/render_device.h"

namespace engine {

class NullRenderDevice : public IRenderDevice {
 public:
  const char* name() const override { return "null"; }
  bool producesPixels() const override { return false; }
  void BeginFrame(int screenWidth, int screenHeight) override;
  void Execute(const RenderPass& pass) override;
  void EndFrame() override;
  bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                  std::string* error) override;
};

}  // namespace engine
