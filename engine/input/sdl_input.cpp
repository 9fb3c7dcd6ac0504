/*
 * Translates SDL events into engine input events and passes them to Input's queue. HandleEvent
 * picks the case by event type, drops key repeats and pointer events that SDL synthesised,
 * converts key or position with the helpers above it, and queues the result. The state kept here
 * is a table giving each touching finger a small id: finger down adds an entry, motion looks it
 * up, finger up removes it. Focus loss, Reset and the engine's reset empty the table. It has no
 * lock, so calls must come from one thread.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// A finger is matched on both touch device and SDL finger id, so equal finger ids on two devices
// stay two fingers.
struct FingerSlot {
  SDL_TouchID touch;
  SDL_FingerID finger;
  int id;
};

struct SdlState {
  std::vector<FingerSlot> fingers;
  bool resetHooked = false;
};

// Creates the state on first use and hooks the engine's reset once. The flag is set before Add so
// that a nested call to S() cannot register the callback again, and clearing the fingers leaves it
// set.
SdlState& S() {
  static SdlState state;
  if (!state.resetHooked) {
    state.resetHooked = true;
    Engine::Instance().resetting().Add([] { S().fingers.clear(); });
  }
  return state;
}

// Finger ids are small and reused, lowest free first, so the first finger down is 0.
int FingerIdFor(SDL_TouchID touch, SDL_FingerID finger, bool create) {
  auto& list = S().fingers;
  // A finger already in the table keeps its id, so a second down for it adds no second slot.
  for (const FingerSlot& f : list)
    if (f.touch == touch && f.finger == finger) return f.id;
  // A move or up for a finger not in the table, for example after focus loss emptied it, gives -1
  // and the caller drops the event.
  if (!create) return -1;
  // The list is not sorted by id, so each candidate is checked against all slots. With ids 0 and 2
  // in use, 0 is taken, 1 is free, and the new finger gets 1.
  int id = 0;
  while (std::any_of(list.begin(), list.end(), [id](const FingerSlot& f) { return f.id == id; })) ++id;
  list.push_back({touch, finger, id});
  return id;
}

void ReleaseFingerId(SDL_TouchID touch, SDL_FingerID finger) {
  std::erase_if(S().fingers, [&](const FingerSlot& f) { return f.touch == touch && f.finger == finger; });
}

// Pixels per window unit: a window 800 units wide with 1600 pixels gives 2. A zero width gives 1
// rather than a division by zero.
float ScaleX(const SdlWindowSize& w) {
  return w.width > 0 ? static_cast<float>(w.pixelWidth) / static_cast<float>(w.width) : 1.0f;
}
float ScaleY(const SdlWindowSize& w) {
  return w.height > 0 ? static_cast<float>(w.pixelHeight) / static_cast<float>(w.height) : 1.0f;
}

// SDL gives the pixel row from the top; the bottom row is row 0 here.
Vector2 MousePixels(int x, int y, const SdlWindowSize& w) {
  // In a window 600 high at scale 1, y 0 becomes 599 and y 599 becomes 0.
  return {static_cast<float>(x) * ScaleX(w), static_cast<float>(w.pixelHeight - 1) - static_cast<float>(y) * ScaleY(w)};
}

// Finger positions are normalised to the window: 0 and 1 are its first and last pixels.
Vector2 FingerPixels(float x, float y, const SdlWindowSize& w) {
  // At 1080 pixels wide, x 1.0 gives 1079, the last column. The max keeps an empty window at 0
  // instead of -1.
  return {x * static_cast<float>(std::max(0, w.pixelWidth - 1)),
          (1.0f - y) * static_cast<float>(std::max(0, w.pixelHeight - 1))};
}

// Right comes before middle here, while SDL numbers middle before right, so the value cannot be
// had by subtracting 1. Other buttons give -1, which HandleEvent drops.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

// Works only for runs that are consecutive in both SDL's codes and EKeyCode: SDLK_KP_3 is 2 past
// SDLK_KP_1 and so lands 2 past Keypad1.
EKeyCode Offset(EKeyCode first, int by) { return static_cast<EKeyCode>(static_cast<int>(first) + by); }

}  // namespace

// Takes the SDL keycode, which follows the keyboard layout, not the physical position. Keys
// without a counterpart give None, and HandleEvent queues nothing for them.
EKeyCode SdlInput::KeyCodeFromSdl(int32_t sym) {
  // Printable keys share their ASCII value (letters in lower case).
  if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return static_cast<EKeyCode>(sym);
  switch (sym) {
    case SDLK_BACKSPACE:
      return EKeyCode::Backspace;
    case SDLK_TAB:
      return EKeyCode::Tab;
    case SDLK_CLEAR:
      return EKeyCode::Clear;
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return EKeyCode::Return;
    case SDLK_PAUSE:
      return EKeyCode::Pause;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the phone's back button is the game's Escape
      return EKeyCode::Escape;
    case SDLK_SPACE:
      return EKeyCode::Space;
    case SDLK_QUOTE:
      return EKeyCode::Quote;
    case SDLK_COMMA:
      return EKeyCode::Comma;
    case SDLK_MINUS:
      return EKeyCode::Minus;
    case SDLK_PERIOD:
      return EKeyCode::Period;
    case SDLK_SLASH:
      return EKeyCode::Slash;
    case SDLK_SEMICOLON:
      return EKeyCode::Semicolon;
    case SDLK_EQUALS:
      return EKeyCode::Equals;
    case SDLK_LEFTBRACKET:
      return EKeyCode::LeftBracket;
    case SDLK_BACKSLASH:
      return EKeyCode::Backslash;
    case SDLK_RIGHTBRACKET:
      return EKeyCode::RightBracket;
    case SDLK_BACKQUOTE:
      return EKeyCode::BackQuote;
    case SDLK_DELETE:
      return EKeyCode::Delete;
    // SDL places keypad 0 after keypad 9, so it cannot join the run below.
    case SDLK_KP_0:
      return EKeyCode::Keypad0;
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
      return Offset(EKeyCode::Keypad1, sym - SDLK_KP_1);
    case SDLK_KP_PERIOD:
      return EKeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
      return EKeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
      return EKeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
      return EKeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
      return EKeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
      return EKeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
      return EKeyCode::KeypadEquals;
    case SDLK_UP:
      return EKeyCode::UpArrow;
    case SDLK_DOWN:
      return EKeyCode::DownArrow;
    case SDLK_RIGHT:
      return EKeyCode::RightArrow;
    case SDLK_LEFT:
      return EKeyCode::LeftArrow;
    case SDLK_INSERT:
      return EKeyCode::Insert;
    case SDLK_HOME:
      return EKeyCode::Home;
    case SDLK_END:
      return EKeyCode::End;
    case SDLK_PAGEUP:
      return EKeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return EKeyCode::PageDown;
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
    case SDLK_F11:
    case SDLK_F12:
      return Offset(EKeyCode::F1, sym - SDLK_F1);
    // SDL's codes for F13 and up do not follow on from F12, so they need a base of their own.
    case SDLK_F13:
    case SDLK_F14:
    case SDLK_F15:
      return Offset(EKeyCode::F13, sym - SDLK_F13);
    case SDLK_RSHIFT:
      return EKeyCode::RightShift;
    case SDLK_LSHIFT:
      return EKeyCode::LeftShift;
    case SDLK_RCTRL:
      return EKeyCode::RightControl;
    case SDLK_LCTRL:
      return EKeyCode::LeftControl;
    case SDLK_RALT:
      return EKeyCode::RightAlt;
    case SDLK_LALT:
      return EKeyCode::LeftAlt;
    case SDLK_RGUI:
      return EKeyCode::RightCommand;
    case SDLK_LGUI:
      return EKeyCode::LeftCommand;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return EKeyCode::Menu;
    default:
      return EKeyCode::None;
  }
}

bool SdlInput::HandleEvent(const SDL_Event& e, int windowWidthPixels, int windowHeightPixels) {
  return HandleEvent(e, SdlWindowSize{windowWidthPixels, windowHeightPixels, windowWidthPixels, windowHeightPixels});
}

// True means the event was input, even when it was dropped as a repeat, an unknown key or a
// synthetic event; false leaves it to the caller.
bool SdlInput::HandleEvent(const SDL_Event& e, const SdlWindowSize& window) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats are dropped so that a held key gives one KeyDown until its KeyUp.
      if (e.key.repeat) return true;
      EKeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
      if (key == EKeyCode::None) return true;
      Input::QueueEvent(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Input::QueueEvent(InputEvent::MouseMove(MousePixels(e.motion.x, e.motion.y, window)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int button = MouseButtonIndex(e.button.button);
      if (button < 0) return true;
      Vector2 p = MousePixels(e.button.x, e.button.y, window);
      Input::QueueEvent(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, p) : InputEvent::MouseUp(button, p));
      return true;
    }
    case SDL_MOUSEWHEEL:
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      // Tested before touch support is switched on, so a mouse posing as a finger does not enable
      // it.
      if (f.touchId == SDL_MOUSE_TOUCHID) return true;
      Input::SetTouchSupported(true);
      Vector2 p = FingerPixels(f.x, f.y, window);
      if (e.type == SDL_FINGERDOWN) {
        Input::QueueEvent(InputEvent::FingerDown(FingerIdFor(f.touchId, f.fingerId, true), p));
      } else if (e.type == SDL_FINGERMOTION) {
        int id = FingerIdFor(f.touchId, f.fingerId, false);
        if (id >= 0) Input::QueueEvent(InputEvent::FingerMove(id, p));
      } else {
        int id = FingerIdFor(f.touchId, f.fingerId, false);
        if (id >= 0) Input::QueueEvent(InputEvent::FingerUp(id, p));
        // Must follow the lookup above: with the slot gone first, the id would be -1 and the
        // FingerUp would be lost. From here the id is free for the next finger.
        ReleaseFingerId(f.touchId, f.fingerId);
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::ReleaseAll();
        // Later motion or up events of these fingers find no id and are ignored, so they cannot
        // disturb fingers put down afterwards.
        S().fingers.clear();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Only the id table is emptied; no FingerUp is queued for the fingers in it.
void SdlInput::Reset() { S().fingers.clear(); }

}  // namespace engine
