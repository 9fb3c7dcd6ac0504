#pragma once
// The OpenGL device (3.3 core, or GLES 3.0 with the ES dialect) through libepoxy. It needs a
// current context, made by the platform layer. Screen frames go to an off-screen target
// (multisampled when asked), so that the last frame can be read back at any time; Present()
// copies it to the window's framebuffer and calls the swap callback. On a software rasteriser,
// whose window back buffer keeps the last frame, frames are drawn into the window's own
// framebuffer instead (when it has a depth buffer), which saves a screen-sized target.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/render_device.h"
#include "engine/render/shader_sources.h"

namespace engine {

// Whether a GL_RENDERER text names a rasteriser that runs on the CPU (Mesa's llvmpipe, ...).
bool IsSoftwareRenderer(const std::string& description);

class GlRenderDevice : public IRenderDevice {
 public:
  GlRenderDevice();
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  // Builds the programs in the current context. False, with the compiler's message, on failure.
  // Multisampling is left off on a software rasteriser, whatever msaaSamples asks.
  bool Initialize(EGlslDialect dialect, int msaaSamples, std::string* error);
  // Called by Present() after the frame is on the window's framebuffer (SDL_GL_SwapWindow).
  void SetSwapCallback(std::function<void()> swap) { _swap = std::move(swap); }
  // The window's framebuffer object (0 for the default one).
  void SetWindowFramebuffer(unsigned int fbo) { _windowFramebuffer = fbo; }
  int msaaSamples() const { return _samples; }
  // Whether screen frames are drawn straight into the window's framebuffer (known after the
  // first BeginFrame).
  bool drawsIntoWindow() const;
  // The textures that small pictures share (see texture_pages.h), in use now.
  int texturePages() const;

  const char* name() const override { return "gl"; }
  bool producesPixels() const override { return true; }
  void BeginFrame(int screenWidth, int screenHeight) override;
  void Execute(const RenderPass& pass) override;
  void EndFrame() override;
  void Present() override;
  bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                  std::string* error) override;

  // GL_VERSION and GL_RENDERER, for logs.
  std::string DescribeContext() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  std::function<void()> _swap;
  unsigned int _windowFramebuffer = 0;
  int _samples = 0;
};

}  // namespace engine
