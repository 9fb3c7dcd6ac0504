#pragma once
// The size of what the player sees, in pixels (drawable pixels on high-DPI displays).
// The platform layer keeps it up to date with the window; headless runs and tests set it.
#include <functional>

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch of the display; 96 when unknown.
  static float dpi();
  static bool fullScreen();

  // Resizes the window when there is one (through the platform's handler), otherwise just
  // sets the size that cameras and interface layout use.
  static void SetResolution(int width, int height, bool fullScreen = false);

  // Used by the platform layer: the size the window really has now, and who resizes it.
  static void UpdateFromWindow(int width, int height, float dpi, bool fullScreen);
  using ResizeHandler = std::function<void(int width, int height, bool fullScreen)>;
  static void SetResizeHandler(ResizeHandler handler);
};

}  // namespace engine
