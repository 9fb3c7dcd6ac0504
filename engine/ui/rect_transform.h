#pragma once
// Layout rectangle of an interface element, placed inside its parent's rectangle by anchors,
// a pivot, an anchored position and a size delta (all in canvas units).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // Stretches over the whole parent rectangle.
  void StretchToParent();
  void SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin = min;
    anchorMax = max;
  }

  // The rectangle in the parent's canvas units, relative to the parent rectangle's bottom-left.
  Rect LocalRectInParent(const Rect& parentRect) const;
  // The rectangle in screen pixels (origin bottom-left), through every parent and the canvas scale.
  Rect ScreenRect() const;
  // The canvas this element is drawn by (the nearest one up the hierarchy).
  Canvas* canvas() const;
  // Whether a screen point lies inside the rectangle.
  bool Contains(const Vector2& screenPoint) const;
};

}  // namespace engine
