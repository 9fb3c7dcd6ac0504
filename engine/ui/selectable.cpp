/*
 * Implements the controls' reactions to pointers. Down and up events feed the press count that
 * picks the tint, buttons turn callbacks into events, and sliders turn a screen point into a
 * value. Each slider change goes through Clamp, and only SetValue raises the event.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Color Selectable::CurrentTint() const {
  if (!interactable) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (interactable) onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (interactable) onPointerUp.Invoke();
}

void Button::OnPointerExit(const PointerEventData&) {
  if (interactable) onPointerExit.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
  // The extra check covers a button that was disabled or deactivated between press and release.
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void RepeatButton::OnPointerDown(const PointerEventData& e) {
  Button::OnPointerDown(e);
  if (!interactable) return;
  _held = true;
  _nextRepeat = Time::realtimeSinceStartup() + initialDelay;
}

void RepeatButton::OnPointerUp(const PointerEventData& e) {
  Button::OnPointerUp(e);
  _held = false;
}

void RepeatButton::OnPointerExit(const PointerEventData& e) {
  Button::OnPointerExit(e);
  // Sliding off ends the repeat for good; coming back needs a new press.
  _held = false;
}

void RepeatButton::Update() {
  if (!_held || !interactable) return;
  double now = Time::realtimeSinceStartup();
  // Catches up after a slow frame: 0.25 s past due with an interval of 0.1 fires three times. The
  // 0.01 floor keeps a zero interval from looping forever.
  while (now >= _nextRepeat) {
    onRepeat.Invoke();
    _nextRepeat += std::max(0.01f, repeatInterval);
  }
}

float Slider::Clamp(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? Round(v) : v;
}

void Slider::SetValue(float v) {
  float nv = Clamp(v);
  if (nv == _value) return;
  _value = nv;
  onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) { _value = Clamp(v); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Reversed limits work too: from 1 to 0, a value of 0.25 gives 0.75.
  return (_value - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromScreenPoint(const Vector2& p) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  if (r.width <= 0) return;
  SetNormalizedValue((p.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (interactable) SetFromScreenPoint(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (interactable) SetFromScreenPoint(e.position);
}

}  // namespace engine
