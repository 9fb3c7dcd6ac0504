#pragma once
// Keyboard keys and mouse buttons as the game names them. The numeric values are stable:
// scene data and recorded input files store them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class EKeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  Keypad0 = 256,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  KeypadEquals = 272,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  RightCommand = 309,
  LeftCommand = 310,
  Menu = 319,
  // Mouse buttons read through the key functions (GetKey(Mouse0) is the left button).
  Mouse0 = 323,
  Mouse1 = 324,
  Mouse2 = 325,
};

// The enumerator's own name ("Space", "UpArrow", "KeypadEnter"), as logs print keys.
std::string KeyCodeName(EKeyCode key);
// Parses an enumerator name, ignoring case ("space" or "Space"); none for an unknown name.
std::optional<EKeyCode> KeyCodeFromName(std::string_view name);
// The short lowercase key names of the by-name queries: "escape", "space", "backspace",
// "return", "enter" (keypad), "up", "down", "left", "right", "a", "1", "[1]" (keypad), "f11",
// "left shift", "mouse 0"...; case is ignored; none for an unknown name.
std::optional<EKeyCode> KeyCodeFromInputName(std::string_view name);
std::string KeyCodeInputName(EKeyCode key);

// Mouse button index of Mouse0..Mouse2, else -1.
inline int MouseButtonOfKey(EKeyCode key) {
  int v = static_cast<int>(key);
  return (v >= static_cast<int>(EKeyCode::Mouse0) && v <= static_cast<int>(EKeyCode::Mouse2))
             ? v - static_cast<int>(EKeyCode::Mouse0)
             : -1;
}

}  // namespace engine
