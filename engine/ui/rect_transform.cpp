/*
 * Places an interface element on screen. The parent chain is walked recursively up to the root
 * canvas, each level laying itself out inside its parent's result, and the canvas scale is applied
 * once at the end. Nothing is cached, so a changed field shows in the next query.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

Rect RectTransform::LocalRectInParent(const Rect& parent) const {
  Vector2 aMin = parent.position() + anchorMin * parent.size();
  Vector2 aMax = parent.position() + anchorMax * parent.size();
  // In a parent 200 wide, anchors 0 and 1 with a delta of -20 give a width of 180; when the
  // anchors coincide, the delta is the whole size.
  Vector2 size = (aMax - aMin) + sizeDelta;
  // The pivot sits at the anchors' reference point (blended by the pivot) plus the anchored position.
  Vector2 ref = aMin + (aMax - aMin) * pivot;
  Vector2 pivotPoint = ref + anchoredPosition;
  Vector2 min = pivotPoint - size * pivot;
  return {min.x, min.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

// The rectangle in canvas units of the root canvas.
static Rect CanvasRect(const RectTransform& rt) {
  GameObject* parent = rt.gameObject().parent();
  if (auto* own = rt.GetComponent<Canvas>(); own && (!parent || !parent->GetComponentInParent<Canvas>(true))) {
    return own->rootRect();
  }
  Rect parentRect;
  if (parent) {
    if (auto* prt = parent->GetComponent<RectTransform>())
      parentRect = CanvasRect(*prt);
    else if (auto* c = parent->GetComponentInParent<Canvas>(true))
      parentRect = c->rootRect();
  }
  return rt.LocalRectInParent(parentRect);
}

Rect RectTransform::ScreenRect() const {
  Rect r = CanvasRect(*this);
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool RectTransform::Contains(const Vector2& p) const {
  Rect r = ScreenRect();
  // Edges are inclusive, so a point on a shared border lies in both neighbours.
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine
