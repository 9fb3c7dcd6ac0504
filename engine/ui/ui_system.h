#pragma once
// The interface system: keeps the canvases, routes pointers to controls during the input
// step (after the devices are sampled), answers "is the pointer over a control", and lists
// what the canvases draw, in drawing order, for the renderer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas;
class Graphic;
class Texture;
class Font;

// One thing to draw in screen pixels (origin bottom-left).
struct UiDrawItem {
  enum class EKind { Quad, Text } kind = EKind::Quad;
  Rect rect;
  Color color = Color::White();
  const Texture* texture = nullptr;  // none: plain colour
  Vector2 uvMin{0, 0};
  Vector2 uvMax{1, 1};
  // Quads of an element turned or scaled (its own transform or a parent's, each about its
  // pivot): the rect's corners as drawn, bottom-left, top-left, top-right, bottom-right.
  bool transformed = false;
  std::array<Vector2, 4> corners{};
  // Text items.
  std::string text;
  float fontSizePixels = 0;
  int alignment = 4;  // ETextAnchor
  int canvasOrder = 0;
};

class UiSystem {
 public:
  static constexpr int INPUT_HOOK_ORDER = 50;

  // Registers the input-step hook and the pointer-over-control query; idempotent.
  static void Install();
  static void RegisterCanvas(Canvas* canvas);
  static void UnregisterCanvas(Canvas* canvas);

  // The topmost graphic that catches pointers at a screen point, or none.
  static Graphic* Raycast(const Vector2& screenPoint);
  static bool IsOverControl(const Vector2& screenPoint) { return Raycast(screenPoint) != nullptr; }

  // Every graphic of the enabled canvases in drawing order.
  static std::vector<Graphic*> GraphicsInDrawOrder();
  // What to draw this frame, in drawing order.
  static void BuildDrawList(std::vector<UiDrawItem>* out);

  // Routes this frame's pointers (called by the input-step hook).
  static void ProcessPointers();
  static void Reset();
};

}  // namespace engine
