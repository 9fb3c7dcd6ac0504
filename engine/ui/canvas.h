#pragma once
// A screen-space layer of interface elements drawn over the scene. Canvases draw in
// ascending sortingOrder; inside one, children draw after (over) their parents, in sibling order.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

enum class ECanvasRenderMode { ScreenSpaceOverlay = 0 };
enum class EScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class EScreenMatchMode { MatchWidthOrHeight = 0 };

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

  ECanvasRenderMode renderMode = ECanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Canvas units to screen pixels (set by a CanvasScaler on the same object, else 1).
  float scaleFactor() const;
  // The whole canvas in canvas units: (0, 0) to the screen size divided by the scale factor.
  Rect rootRect() const;
  bool isRootCanvas() const;

  // Once, when first active: registers with the interface system.
  void Awake() override;
  // On destruction: leaves the interface system.
  void OnDestroy() override;
};

class CanvasScaler : public Component {
  ENGINE_COMPONENT(CanvasScaler)

  EScaleMode uiScaleMode = EScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  EScreenMatchMode screenMatchMode = EScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, values between blend them.
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // used with ConstantPixelSize
  // When above 0, one canvas unit never measures less than this many millimetres on the
  // screen (by Screen::dpi()): on small dense screens the canvas grows so that controls
  // keep the size a finger needs.
  float minUnitMillimetres = 0.0f;

  float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
