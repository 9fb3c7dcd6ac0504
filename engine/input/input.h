#pragma once
// The input state that game code reads: touches, mouse and keys, as they stand during the
// current frame. Devices (SdlInput) and scripts (ScriptedInput) only queue events; the
// queue is applied once per frame in the engine's Input step, so "down" and "up" flags hold
// for exactly the frame in which they happen.
//
// A change that would hide an earlier one of the same frame waits for the next frame: a key
// pressed and released between two frames is down in one frame and up in the next, and a
// touch that begins and ends between two frames is Began in one frame and Ended in the next.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  // The pointer id of the mouse in pointer queries; fingers are 0 and up.
  static constexpr int MOUSE_POINTER_ID = -1;
  // Order of the Input-step hook that applies the queue; feed events before it.
  static constexpr int HOOK_ORDER = 0;
  // Taps in a row: the next touch must begin within this time of the last one ending...
  static constexpr double TAP_INTERVAL_SECONDS = 0.5;
  // ...and this close to where it ended.
  static constexpr float TAP_DISTANCE_PIXELS = 40.0f;

  // Registers the frame hook and the reset listener; safe to call more than once.
  static void Install();
  static bool installed();

  // Queues an event for the next Input step (installs the hook when needed).
  static void QueueEvent(const InputEvent& event);
  // Releases every held key and mouse button and cancels every touch, through the queue
  // (used when the window loses focus, so nothing stays stuck down).
  static void ReleaseAll();
  // Applies the queued events: the Input-step hook calls it once per frame.
  static void ProcessQueuedEvents();
  // Forgets every event, key, button and touch and puts the switches back to their defaults
  // (runs on the engine's reset). The pointer-over-UI query stays.
  static void ResetState();

  // Touches, in the order they began.
  static int touchCount();
  // Logs an error and returns a Canceled touch with finger id -1 when index is out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The current touch with that finger id, or nullptr.
  static const Touch* FindTouch(int fingerId);
  static bool touchSupported();
  static void SetTouchSupported(bool supported);
  // When true (the default), finger 0 also drives the mouse: its press, moves and release
  // are the left button's.
  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool simulate);

  // Mouse. Buttons: 0 left, 1 right, 2 middle.
  static bool mousePresent();
  static void SetMousePresent(bool present);
  // Screen pixels, bottom-left origin, y up.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Keys: held, went down this frame, went up this frame. Mouse0..Mouse2 read the buttons.
  static bool GetKey(EKeyCode key);
  static bool GetKeyDown(EKeyCode key);
  static bool GetKeyUp(EKeyCode key);
  // By short name ("escape", "space", "up"; see KeyCodeFromInputName). An unknown name is
  // logged once as an error and reads as not pressed.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();

  // Virtual buttons: "Cancel" (Escape), "Submit" (Return, keypad Enter), "Jump" (Space).
  // An unknown name is logged once as an error and reads as not pressed.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  // Whether the pointer (MOUSE_POINTER_ID, or a current finger id) lies over an on-screen
  // control. The interface layer installs the test; without one, or for a finger that is not
  // down, the answer is false.
  using PointerOverUIQuery = std::function<bool(int pointerId, Vector2 screenPosition)>;
  static void SetPointerOverUIQuery(PointerOverUIQuery query);
  static bool IsPointerOverUI(int pointerId = MOUSE_POINTER_ID);

  // Called with every queued event when the Input step takes it (recorders use this).
  // Events made internally (the mouse driven by finger 0) are not reported.
  using EventObserver = std::function<void(const InputEvent&)>;
  static int AddEventObserver(EventObserver observer);
  static void RemoveEventObserver(int id);
};

}  // namespace engine
