#pragma once
// Screen-space drawing for the interface layer: solid or textured quads and text, in screen
// pixels with (0, 0) at the bottom-left, drawn over every camera's picture.
//
// How to use it (engine/ui):
//  - Submit during the frame, before the render step: from an update, a late update, or a
//    drawer registered with AddDrawer (drawers run inside the render step, just before the
//    overlay is drawn, which is the safest place: nothing is destroyed in between).
//  - Every submission belongs to one sorting order (a canvas's order): lower orders draw
//    first, higher ones on top; within one order, submissions draw in the order they came.
//  - A clip rectangle (screen pixels) cuts what lies outside it (scroll views, masks).
//  - What is submitted is drawn once, in this frame, then forgotten.
//
//   Overlay::AddQuad(100, Rect(20, 20, 200, 60), Color(1, 0.8f, 0.3f));          // solid
//   Overlay::AddQuad(100, Rect(20, 20, 64, 64), Color::White(), iconTexture);      // textured
//   TextSettings t; t.fontSize = 28; t.box = Rect(20, 20, 200, 60); t.anchor = TextSettings::EAnchor::MiddleCenter;
//   Overlay::AddText(100, *Font::Default(), "Jouer", t);
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct OverlayQuad {
  int sortingOrder = 0;
  uint64_t sequence = 0;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> corners{};
  std::array<Vector2, 4> uvs{};
  Color color = Color::White();
  const Texture* texture = nullptr;  // none: solid colour
  std::shared_ptr<const Texture> keepAlive;  // set when submitted with shared ownership
  std::optional<Rect> clip;
};

class Overlay {
 public:
  // An axis-aligned quad; uv is the part of the texture shown (0..1, bottom-left origin).
  static void AddQuad(int sortingOrder, const Rect& pixels, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                      const Rect& uv = Rect(0, 0, 1, 1), const std::optional<Rect>& clip = std::nullopt);
  // Any four corners (bottom-left, top-left, top-right, bottom-right): rotated or skewed images.
  static void AddQuad(int sortingOrder, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                      const Color& color, std::shared_ptr<Texture> texture = nullptr,
                      const std::optional<Rect>& clip = std::nullopt);
  // Borrowing forms: the texture must stay alive until the frame is drawn, which holds for
  // textures owned by live objects when called from a drawer (AddDrawer).
  static void AddQuad(int sortingOrder, const Rect& pixels, const Color& color, const Texture* texture,
                      const Rect& uv = Rect(0, 0, 1, 1), const std::optional<Rect>& clip = std::nullopt);
  static void AddQuad(int sortingOrder, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                      const Color& color, const Texture* texture, const std::optional<Rect>& clip = std::nullopt);
  // Lays out and queues text (settings.color tints it).
  static void AddText(int sortingOrder, Font& font, std::string_view utf8, const TextSettings& settings,
                      const std::optional<Rect>& clip = std::nullopt);
  // Already laid-out glyphs of that font.
  static void AddGlyphs(int sortingOrder, const Font& font, const std::vector<GlyphQuad>& glyphs, const Color& color,
                        const std::optional<Rect>& clip = std::nullopt);

  // Called every frame inside the render step, lowest order first. Returns an id for RemoveDrawer.
  static int AddDrawer(std::function<void()> drawer, int order = 0);
  static void RemoveDrawer(int id);

  // The render system's side: runs the drawers and takes this frame's quads, sorted.
  static std::vector<OverlayQuad> TakeFrame();
  // The same into a list the caller keeps: its storage goes back to the overlay for the next
  // frame's quads, so that a steady frame allocates nothing.
  static void TakeFrame(std::vector<OverlayQuad>& out);
  // Forgets queued quads (drawers stay).
  static void Clear();
};

}  // namespace engine
