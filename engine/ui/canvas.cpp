/*
 * Works out how many screen pixels one canvas unit covers and, from that, the canvas size in
 * units. Nested canvases defer to the topmost one, and the scale is computed anew on each call.
 * Awake and OnDestroy pair up to enrol and withdraw the canvas.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
  if (uiScaleMode == EScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  // Blend in log space, so that matching half-way between width and height is symmetric.
  float lw = std::log2(w / referenceResolution.x);
  // With a 1280x720 reference, a 2560x720 screen and a match of 0.5, lw is 1 and lh is 0, giving
  // 2^0.5, about 1.41.
  float lh = std::log2(h / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float fitted = std::exp2(lw + (lh - lw) * m);
  constexpr float MM_PER_INCH = 25.4f;
  return std::max(fitted, minUnitMillimetres * Screen::dpi() / MM_PER_INCH);
}

float Canvas::scaleFactor() const {
  const Canvas* root = this;
  // There is no early stop: the last canvas found is the topmost, and only its scaler counts.
  for (GameObject* g = gameObject().parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) root = c;
  if (auto* scaler = root->GetComponent<CanvasScaler>())
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return 1.0f;
}

Rect Canvas::rootRect() const {
  float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject().parent();
  return !p || !p->GetComponentInParent<Canvas>(true);
}

void Canvas::Awake() {
  UiSystem::Install();
  UiSystem::RegisterCanvas(this);
}

void Canvas::OnDestroy() { UiSystem::UnregisterCanvas(this); }

}  // namespace engine
