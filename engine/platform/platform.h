#pragma once
// The window, its GL context and the per-frame plumbing between SDL and the engine.
//
//   PlatformConfig config;                  // 1280 x 720 window, sound on
//   std::string error;
//   if (!Platform::Init(config, &error)) { ... }
//   while (!Platform::quitRequested()) {
//     Platform::PumpEvents();
//     Engine::Instance().RunFrame(dt);      // draws at the Render step, swaps at EndOfFrame
//   }
//   Platform::Shutdown();
//
// Headless runs (config.headless) open no window and no sound device: rendering goes to the
// null device, Screen keeps the configured size. With SDL_VIDEODRIVER=offscreen a real GL
// context is made without a display (Mesa's software rasteriser), so screenshots work in CI.
//
// With BROOKMERE_FRAME_LOG=FILE set, every frame that ends in WaitForNextFrame() adds a line
// to FILE: the wall-clock time (CLOCK_REALTIME, nanoseconds), the number of scenes loaded so
// far and whether the frame was drawn (1) or left as it was (0), so that a script can measure
// start-up and frame rates from outside (bench/frugal.sh).
#include <functional>
#include <string>

namespace engine {

struct PlatformConfig {
  bool headless = false;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Brookmere";
  bool audio = true;
  // Samples per pixel of the frame (0 or 1: no multisampling).
  int msaaSamples = 4;
  bool vsync = true;
  // The display's dots per inch when given (above 0), instead of what the display says
  // (96 when it says nothing, and headless).
  float dpi = 0;
  // Work for the main thread while the GL driver loads on the second core, before the display
  // is reached (loading the first screen's files, say): it must not use the display, the
  // window, the renderer or the sound output. Not called when headless.
  std::function<void()> whileDriverLoads;
  // Work for the second core once the GL driver is loaded, while the main thread opens the
  // window (decoding pictures queued ahead, say): it runs on another thread, so it may only
  // touch what is made for that. Not called when headless.
  std::function<void()> onceDriverLoaded;
};

class Platform {
 public:
  // Opens the window (or sets up headless running), the renderer and the sound output, and
  // installs the frame hooks. A second call shuts the first set-up down first.
  static bool Init(const PlatformConfig& config, std::string* error);
  // Polls SDL's events: input goes to the input layer; window close and quit events set
  // quitRequested(); F11 toggles fullscreen; resizes update Screen. Headless: does nothing.
  static void PumpEvents();
  // The window was closed, or the engine was asked to quit.
  static bool quitRequested();
  // Writes what the window shows (the last rendered frame) as a PNG.
  static bool SaveScreenshot(const std::string& pngPath, std::string* error);
  static void Shutdown();
  // Sleeps until the next frame is due at the display's refresh rate (60 per second when the
  // display does not say, or without a window). Frames are due on a steady beat (FramePacer):
  // a frame late by a few beats is made up for, a later one is not. While the screen rests
  // (half a second of nothing but ambient motion, RenderSystem::framesAtRest(), and of no
  // input), only every fourth beat is waited for, and any event from the window (a touch, a
  // key) ends that wait at once.
  static void WaitForNextFrame();
  // Whether a screen at rest waits several beats (on by default). Off, every beat is a frame:
  // input recorded or played by frame number keeps its timing.
  static void SetSlowFramesAtRest(bool on);
  static bool slowFramesAtRest();
  static int refreshRate();
  static bool initialized();
  static bool headless();

  static int screenWidth();
  static int screenHeight();
  static void SetFullscreen(bool fullscreen);
  static bool fullscreen();
  // "gl 3.3/llvmpipe ..." or "null", for logs.
  static std::string rendererDescription();
};

}  // namespace engine
