#pragma once
// The backend interface. The render system turns cameras and renderers into passes of draw
// commands; a device executes them. Game objects never see a device.
//
// Conventions a device can rely on:
//  - view and projection are GL-ready (right-handed view space, clip z in [-w, w]); the
//    left-handed world is converted in Camera's matrices and nowhere else;
//  - triangles are clockwise when front-facing (the engine's convention);
//  - pixel rows are counted from the bottom, for targets and for read-backs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/shader.h"

namespace engine {

class Mesh;
class Texture;
class RenderTexture;

// Interleaved vertex of the frame's stream geometry (sprites, text, interface quads).
struct StreamVertex {
  Vector3 position;
  Vector2 uv;
  uint8_t color[4];
};

struct DrawCommand {
  EShaderProgram program = EShaderProgram::UnlitColor;
  EBlendMode blend = EBlendMode::Opaque;
  ECullMode cull = ECullMode::Back;
  bool depthTest = true;
  bool depthWrite = true;
  // Static geometry: the mesh's whole triangle list, placed by model.
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  // Stream geometry (mesh null): indices [firstIndex, firstIndex + indexCount) of the pass's stream.
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  Color color = Color::White();
  const Texture* texture = nullptr;  // none samples white
  Vector4 textureScaleOffset{1, 1, 0, 0};
  // Scissor in target pixels; width 0 means none.
  RectInt clip;
};

struct DirectionalLightData {
  bool enabled = false;
  Vector3 direction{0, -1, 0};  // where the light travels, world space, unit length
  Color color = Color::White();  // already multiplied by the intensity
};

struct RenderPass {
  const RenderTexture* target = nullptr;  // none: the screen
  RectInt viewport;                      // in target pixels
  // When set (width > 0), nothing outside it is cleared or drawn: a partial redraw.
  RectInt scissor;
  bool clearColor = true;
  bool clearDepth = true;
  Color background = Color::Black();
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 cameraPosition{0, 0, 0};
  DirectionalLightData light;
  Color ambient{0.4f, 0.4f, 0.4f, 1};
  std::vector<StreamVertex> streamVertices;
  std::vector<uint32_t> streamIndices;
  std::vector<DrawCommand> commands;
};

struct RenderStats {
  int64_t frames = 0;
  int passes = 0;      // in the last frame
  int drawCalls = 0;   // in the last frame
  int triangles = 0;   // in the last frame
  int textureChanges = 0;  // in the last frame: draws that sample another texture than the draw before
  int64_t totalDrawCalls = 0;
};

class IRenderDevice {
 public:
  virtual ~IRenderDevice() = default;
  virtual const char* name() const = 0;
  // Whether pixels are really produced (and can be read back).
  virtual bool producesPixels() const = 0;

  // A frame of screenWidth x screenHeight pixels begins.
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  virtual void Execute(const RenderPass& pass) = 0;
  // The frame is complete; it stays readable until the next BeginFrame.
  virtual void EndFrame() = 0;
  // Shows the last frame (swap); a no-op without a window.
  virtual void Present() {}

  // RGBA8 rows from the bottom, of a render texture or (none) the last screen frame.
  virtual bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                          std::string* error) = 0;

  const RenderStats& stats() const { return _stats; }

 protected:
  RenderStats _stats;
};

}  // namespace engine
