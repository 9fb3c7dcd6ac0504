#pragma once
// Turns SDL's keyboard, mouse and finger events into queued input events. This is the one
// place where SDL's top-left window coordinates become the engine's bottom-left pixels.
#include <cstdint>

#include "engine/input/key_code.h"

union SDL_Event;

namespace engine {

// Window size in SDL window coordinates and its drawable size in pixels (they differ on
// high-DPI screens).
struct SdlWindowSize {
  int width = 0;
  int height = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

class SdlInput {
 public:
  // Queues the input that the event carries; returns whether it was an input event. Window
  // focus loss releases every held key, button and finger. SDL's own mouse-from-touch and
  // touch-from-mouse events are dropped: Input applies its own rule.
  static bool HandleEvent(const SDL_Event& event, const SdlWindowSize& window);
  // The same for a window whose coordinates are its pixels.
  static bool HandleEvent(const SDL_Event& event, int windowWidthPixels, int windowHeightPixels);

  static EKeyCode KeyCodeFromSdl(int32_t sdlKeycode);
  // Forgets which SDL finger has which finger id (also done on the engine's reset).
  static void Reset();
};

}  // namespace engine
