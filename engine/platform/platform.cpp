#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/gl_driver_preload.h"
#include "engine/platform/ui_overlay_bridge.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/image_codec.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

struct PlatformState {
  bool initialized = false;
  bool headless = false;
  bool quit = false;
  bool fullscreen = false;
  bool sdlVideo = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string renderer = "null";
  bool vsync = false;  // the swap waits for the display
  FramePacer pacer;
  // When the player last touched, clicked, moved the mouse or typed.
  std::chrono::steady_clock::time_point lastInput{};
  std::FILE* frameLog = nullptr;
  int scenesLoaded = 0;
  int sceneListener = 0;
  float dpiOverride = 0;
};

PlatformState& State() {
  static PlatformState s;
  return s;
}

bool g_slowAtRest = true;  // a setting of the program, kept through Init and Shutdown

float DisplayDpi(SDL_Window* window) {
  if (State().dpiOverride > 0) return State().dpiOverride;
  float ddpi = 0;
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayDPI(std::max(display, 0), &ddpi, nullptr, nullptr) != 0) return 96.0f;
  return ddpi;
}

void RefreshScreen() {
  PlatformState& s = State();
  if (!s.window) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  Screen::UpdateFromWindow(w, h, DisplayDpi(s.window), s.fullscreen);
}

SdlWindowSize WindowSize() {
  SdlWindowSize size;
  SDL_GetWindowSize(State().window, &size.width, &size.height);
  SDL_GL_GetDrawableSize(State().window, &size.pixelWidth, &size.pixelHeight);
  return size;
}

// A GL context of the given kind on a new window; none (and SDL's reason) when the driver refuses.
bool OpenWindow(const PlatformConfig& config, bool gles, std::string* error) {
  PlatformState& s = State();
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A software rasteriser draws frames straight into the window, with the window's depth
  // buffer; elsewhere frames are drawn off-screen and the window only shows them.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(config.width, 1), std::max(config.height, 1), flags);
  if (!s.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    if (error) *error = std::string(gles ? "no GLES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  return true;
}

// The driver readied while the window opens; lives apart from PlatformState, which is reset
// by value.
GlDriverPreload& DriverPreload() {
  static GlDriverPreload preload;
  return preload;
}

void ApplyFullscreen(bool fullscreen) {
  PlatformState& s = State();
  if (!s.window) {
    s.fullscreen = fullscreen;
    return;
  }
  if (SDL_SetWindowFullscreen(s.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  s.fullscreen = fullscreen;
  RefreshScreen();
}

}  // namespace

bool Platform::Init(const PlatformConfig& config, std::string* error) {
  if (State().initialized) Shutdown();
  PlatformState& s = State();
  s = PlatformState{};
  s.headless = config.headless;
  s.fullscreen = config.fullscreen;
  s.dpiOverride = config.dpi;

  Input::Install();
  UiSystem::Install();
  UiOverlayBridge::Install();

  if (config.headless) {
    Screen::SetResizeHandler(nullptr);
    Screen::UpdateFromWindow(config.width, config.height, config.dpi > 0 ? config.dpi : 96.0f, false);
    RenderSystem::SetDevice(std::make_unique<NullRenderDevice>());
    RenderSystem::Install();
    AudioDevice::Open(false);
    s.initialized = true;
    return true;
  }

  // Without a display SDL would fall back to drawing offscreen, unseen, for ever; a video
  // driver asked for by name (offscreen for screenshots) is taken as meant.
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
    if (error) *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // The driver loads on the second core while SDL reaches the display; the window waits for it.
  DriverPreload().Start(config.onceDriverLoaded);
  if (config.whileDriverLoads) config.whileDriverLoads();
  bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  DriverPreload().WaitLoaded();
  if (!videoStarted) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    DriverPreload().Finish();
    return false;
  }
  s.sdlVideo = true;
  std::string reason;
  bool gles = false;
  if (!OpenWindow(config, false, &reason)) {
    std::string esReason;
    if (!OpenWindow(config, true, &esReason)) {
      if (error) *error = reason + "; " + esReason;
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      s.sdlVideo = false;
      DriverPreload().Finish();
      return false;
    }
    gles = true;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  // The window's context now holds the compiler's shared state too: the preload's context
  // goes while the window's programs are built, so that the two are not both held during the
  // first frame (about 4 MiB at the launch's peak).
  DriverPreload().Release();
  s.vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (config.vsync && !s.vsync) Log::Info("No vsync on this display");
  if (!config.vsync) SDL_GL_SetSwapInterval(0);

  auto device = std::make_unique<GlRenderDevice>();
  bool built = device->Initialize(gles ? EGlslDialect::Essl300 : EGlslDialect::Glsl330, config.msaaSamples, &reason);
  if (!built) {
    DriverPreload().Finish();
    if (error) *error = "renderer: " + reason;
    device.reset();
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.sdlVideo = false;
    return false;
  }
  SDL_Window* window = s.window;
  if (const char* path = std::getenv("BROOKMERE_FRAME_LOG"); path && *path) {
    s.frameLog = std::fopen(path, "w");
    if (s.frameLog) std::setvbuf(s.frameLog, nullptr, _IOLBF, 0);
    else Log::Warning(std::string("Cannot write the frame log ") + path);
    s.sceneListener = SceneManager::sceneLoaded().Add([](Scene*, ELoadSceneMode) { ++State().scenesLoaded; });
  }
  device->SetSwapCallback([window] { SDL_GL_SwapWindow(window); });
  s.renderer = std::string(gles ? "GLES " : "GL ") + device->DescribeContext() + " (" +
               std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + ")";
  RenderSystem::SetDevice(std::move(device));
  RenderSystem::Install();

  RefreshScreen();
  Screen::SetResizeHandler([](int w, int h, bool fullscreen) {
    PlatformState& st = State();
    if (fullscreen != st.fullscreen) ApplyFullscreen(fullscreen);
    if (!st.fullscreen && st.window) SDL_SetWindowSize(st.window, w, h);
    RefreshScreen();
  });

  AudioDevice::Open(config.audio);
  s.initialized = true;
  return true;
}

void Platform::PumpEvents() {
  PlatformState& s = State();
  if (!s.initialized || s.headless || !s.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.quit = true;
        // The window system may have dropped what the window showed.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN)
          RenderSystem::InvalidateFrame();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
          RefreshScreen();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          ApplyFullscreen(!s.fullscreen);
          continue;
        }
        break;
      default:
        break;
    }
    switch (e.type) {
      case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL: case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        s.lastInput = std::chrono::steady_clock::now();
        break;
      default:
        break;
    }
    SdlInput::HandleEvent(e, WindowSize());
  }
}

bool Platform::quitRequested() { return State().quit || Engine::Instance().quitRequested(); }

bool Platform::SaveScreenshot(const std::string& pngPath, std::string* error) {
  int w = Screen::width(), h = Screen::height();
  std::vector<uint8_t> rgba;
  std::string reason;
  if (!RenderSystem::ReadPixels(nullptr, RectInt(0, 0, w, h), &rgba, &reason)) {
    if (error) *error = "screenshot: " + reason;
    return false;
  }
  // The window shows the frame opaque, whatever alpha the drawing left behind.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!WritePngFile(pngPath, rgba.data(), w, h, &reason)) {
    if (error) *error = "screenshot: " + reason;
    return false;
  }
  return true;
}

void Platform::Shutdown() {
  PlatformState& s = State();
  DriverPreload().Finish();
  if (!s.initialized) return;
  AudioDevice::Close();
  UiOverlayBridge::Uninstall();
  RenderSystem::Uninstall();
  Screen::SetResizeHandler(nullptr);
  // GL objects go while their context is still current.
  RenderSystem::SetDevice(std::make_unique<NullRenderDevice>());
  if (s.frameLog) std::fclose(s.frameLog);
  if (s.sceneListener) SceneManager::sceneLoaded().Remove(s.sceneListener);
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  s = PlatformState{};
}

int Platform::refreshRate() {
  PlatformState& s = State();
  SDL_DisplayMode mode;
  if (s.window && SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

namespace {

// Half a second of a screen at rest, and of no input, before frames slow down, so that a pause
// inside some motion (a hop, a blink) or between a player's moves keeps the full rate.
constexpr int REST_AFTER_FRAMES = 30;
constexpr std::chrono::milliseconds REST_AFTER_INPUT{500};
// A resting screen runs one frame every this many beats: its scenery is drawn only a few
// times a second, and whatever starts moving on its own is shown at most this late.
constexpr int RESTING_FRAME_BEATS = 4;

// Sleeps until `deadline`, or until the window has an event waiting (left in the queue for
// PumpEvents): whether an event ended the wait.
bool WaitForEventUntil(std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  for (;;) {
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    // SDL waits in whole milliseconds: the last ones are slept precisely.
    if (left <= 1) break;
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(left - 1)) == 1) {
      // Waiting leaves SDL's end-of-poll mark ahead of the event, where it would end the next
      // PumpEvents before the event is read.
      SDL_FlushEvent(SDL_POLLSENTINEL);
      return true;
    }
  }
  std::this_thread::sleep_until(deadline);
  return false;
}

}  // namespace

void Platform::WaitForNextFrame() {
  using Clock = std::chrono::steady_clock;
  PlatformState& s = State();
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRate()));
  auto now = Clock::now();
  if (s.frameLog) {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(s.frameLog, "%lld %d %d\n", static_cast<long long>(wall.tv_sec) * 1000000000LL + wall.tv_nsec,
                 s.scenesLoaded, RenderSystem::lastFrameDrawn() ? 1 : 0);
  }
  // A player touching or typing keeps every beat, even where nothing changes on screen.
  if (Input::touchCount() > 0 || Input::GetMouseButton(0) || Input::anyKey()) s.lastInput = now;
  const bool resting = g_slowAtRest && RenderSystem::framesAtRest() >= REST_AFTER_FRAMES &&
                       now - s.lastInput >= REST_AFTER_INPUT;
  // A frame shown with vsync has already waited for the display: the beat is now, and
  // sleeping as well could miss the next refresh.
  if (s.vsync && RenderSystem::lastFrameDrawn() && !resting) {
    s.pacer.Restart(now);
    return;
  }
  const auto due = s.pacer.Next(now, period, resting ? RESTING_FRAME_BEATS : 1);
  if (!resting || !s.window) {
    std::this_thread::sleep_until(due);
    return;
  }
  // Answered at once, and paced from then on.
  if (WaitForEventUntil(due)) s.pacer.Restart(Clock::now());
}

void Platform::SetSlowFramesAtRest(bool on) { g_slowAtRest = on; }
bool Platform::slowFramesAtRest() { return g_slowAtRest; }

bool Platform::initialized() { return State().initialized; }
bool Platform::headless() { return State().headless; }
int Platform::screenWidth() { return Screen::width(); }
int Platform::screenHeight() { return Screen::height(); }
void Platform::SetFullscreen(bool fullscreen) { ApplyFullscreen(fullscreen); }
bool Platform::fullscreen() { return State().fullscreen; }
std::string Platform::rendererDescription() { return State().renderer; }

}  // namespace engine
