#pragma once
// Turns the scene into draw commands once per frame and hands them to the render device.
// Each enabled camera (render-texture cameras first, then by depth) makes one pass of its
// visible renderers in drawing order (draw_order.h); the interface overlay (overlay.h) is
// drawn last, over the screen. Sprites, text and overlay quads are batched into the pass's
// stream geometry; meshes draw one by one.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_order.h"
#include "engine/render/overlay.h"
#include "engine/render/render_device.h"

namespace engine {

class Camera;

class RenderSystem {
 public:
  // Starts with a NullRenderDevice.
  static void SetDevice(std::unique_ptr<IRenderDevice> device);
  static IRenderDevice& device();

  // Adds the frame hooks: drawing at EFrameStep::Render, showing the frame (swap) at
  // EFrameStep::EndOfFrame after the end-of-frame routines. Calling it again does nothing.
  static void Install();
  static void Uninstall();
  static bool installed();

  // One whole frame: every camera, then the overlay.
  static void RenderFrame();
  static void PresentFrame();

  // When on, a frame that would look like the last one drawn is neither drawn nor shown,
  // and one that differs only in part is drawn again only there (frame_damage.h). Off by
  // default: every frame is drawn whole.
  static void SetRedrawOnlyChanges(bool on);
  static bool redrawOnlyChanges();
  // The next frame is drawn whole (the window's contents were lost, ...).
  static void InvalidateFrame();
  // Whether the last RenderFrame() drew anything (always, unless only changes are redrawn).
  static bool lastFrameDrawn();
  // How many frames in a row, up to the last, changed nothing on screen but ambient motion
  // (drawn or still held back): the screen is at rest. Always 0 unless only changes are redrawn.
  static int framesAtRest();

  // What the camera draws now, in drawing order.
  static std::vector<DrawItem> CollectDrawItems(const Camera& camera);
  // The same into a list the caller keeps, so that a frame need not allocate.
  static void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& items);
  // The pass the camera would submit now (target, matrices, commands).
  static void BuildCameraPass(const Camera& camera, RenderPass* pass);
  static void BuildOverlayPass(const std::vector<OverlayQuad>& quads, int width, int height, RenderPass* pass);

  // RGBA8 rows from the bottom, of a render texture or (none) the last frame on screen.
  static bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                         std::string* error = nullptr);
  static const RenderStats& stats() { return device().stats(); }
};

}  // namespace engine
