/*
 * Holds one process-wide record of the screen's size, density and full-screen flag. A resize
 * request goes to the handler when one is set and otherwise writes the record directly.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  bool fullScreen = false;
  Screen::ResizeHandler resize;
};

ScreenState& State() {
  static ScreenState s;
  return s;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // With a handler set, nothing is stored here: the getters change only once UpdateFromWindow
  // reports what the window became.
  if (State().resize) {
    State().resize(width, height, fullScreen);
    return;
  }
  State().width = width;
  State().height = height;
  State().fullScreen = fullScreen;
}

void Screen::UpdateFromWindow(int width, int height, float dpi, bool fullScreen) {
  // A reported 0 x 0 is stored as 1 x 1, so an aspect ratio never divides by zero.
  State().width = std::max(width, 1);
  State().height = std::max(height, 1);
  State().dpi = dpi > 0 ? dpi : 96.0f;
  State().fullScreen = fullScreen;
}

void Screen::SetResizeHandler(ResizeHandler handler) { State().resize = std::move(handler); }

}  // namespace engine
