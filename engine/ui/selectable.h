#pragma once
// Interface controls that react to pointers: buttons, press-and-hold buttons and sliders.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

struct PointerEventData {
  int pointerId = -1;  // -1 the mouse, else a finger id
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  // Tints of the target graphic by state.
  Color normalColor = Color::White();
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Graphic> targetGraphic;

  bool isPressed() const { return _pressCount > 0; }
  // Colour the target graphic is drawn with now.
  Color CurrentTint() const;

  // Pointer callbacks, called by the interface system during the input step.
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) { ++_pressCount; }
  virtual void OnPointerUp(const PointerEventData&) {
    if (_pressCount > 0) --_pressCount;
  }
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}

 private:
  int _pressCount = 0;
};

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
  Event<> onClick;
  Event<> onPointerDown;
  Event<> onPointerUp;
  Event<> onPointerExit;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  // Runs the click as a pointer would (back-key handlers use it).
  void Press() { onClick.Invoke(); }
};

// A button that keeps firing onRepeat while it is held, after an initial delay.
class RepeatButton : public Button {
  ENGINE_COMPONENT(RepeatButton)
  float initialDelay = 0.4f;
  float repeatInterval = 0.1f;
  Event<> onRepeat;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  // Every frame: fires onRepeat while held.
  void Update() override;

 private:
  bool _held = false;
  double _nextRepeat = 0;
};

class Slider : public Selectable {
  ENGINE_COMPONENT(Slider)
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return _value; }
  void SetValue(float v);
  // Sets the value without raising onValueChanged.
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void SetFromScreenPoint(const Vector2& p);
  float Clamp(float v) const;
  float _value = 0;
};

}  // namespace engine
