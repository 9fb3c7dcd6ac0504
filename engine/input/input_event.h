#pragma once
// One raw input event, as a device (SDL) or a script reports it. Positions are screen pixels,
// bottom-left origin, y up.
#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {

enum class EInputEventType {
  KeyDown = 0,
  KeyUp,
  MouseMove,
  MouseDown,  // id: button (0 left, 1 right, 2 middle)
  MouseUp,
  FingerDown,  // id: finger id
  FingerMove,
  FingerUp,
  FingerCancel,
};

struct InputEvent {
  EInputEventType type = EInputEventType::KeyDown;
  EKeyCode key = EKeyCode::None;
  int id = 0;
  Vector2 position{0, 0};

  static InputEvent KeyDown(EKeyCode k) { return {EInputEventType::KeyDown, k, 0, {0, 0}}; }
  static InputEvent KeyUp(EKeyCode k) { return {EInputEventType::KeyUp, k, 0, {0, 0}}; }
  static InputEvent MouseMove(Vector2 p) { return {EInputEventType::MouseMove, EKeyCode::None, 0, p}; }
  static InputEvent MouseDown(int button, Vector2 p) { return {EInputEventType::MouseDown, EKeyCode::None, button, p}; }
  static InputEvent MouseUp(int button, Vector2 p) { return {EInputEventType::MouseUp, EKeyCode::None, button, p}; }
  static InputEvent FingerDown(int finger, Vector2 p) { return {EInputEventType::FingerDown, EKeyCode::None, finger, p}; }
  static InputEvent FingerMove(int finger, Vector2 p) { return {EInputEventType::FingerMove, EKeyCode::None, finger, p}; }
  static InputEvent FingerUp(int finger, Vector2 p) { return {EInputEventType::FingerUp, EKeyCode::None, finger, p}; }
  static InputEvent FingerCancel(int finger, Vector2 p) {
    return {EInputEventType::FingerCancel, EKeyCode::None, finger, p};
  }

  bool operator==(const InputEvent& o) const {
    return type == o.type && key == o.key && id == o.id && position == o.position;
  }
};

}  // namespace engine
