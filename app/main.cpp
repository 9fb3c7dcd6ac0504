// The game binary: parses options, opens the platform (or runs headless) and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scene_registry.h"
#include "engine/core/core.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "game/progress/profiles.h"

using namespace brookmere;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseOptions(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "brookmere: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  const app::Options& o = *parsed;
  if (o.help) {
    std::printf("%s", app::Usage().c_str());
    return 0;
  }
  if (o.version) {
    std::printf("brookmere %s\n", BM_VERSION);
    return 0;
  }
  if (!o.dataDir.empty()) engine::Storage::SetPersistentDataPath(o.dataDir);
  // Before any scene reads the save: the chosen child's save is the one played.
  vardeno::brookmere::data::Profiles::Apply();

  app::RegisterAll();
  std::string scene = o.scene.empty() ? app::StartSceneName() : o.scene;
  if (!engine::SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "brookmere: no scene named '%s'\n", scene.c_str());
    return 2;
  }
  engine::PlatformConfig config;
  config.headless = o.headless;
  config.fullscreen = o.fullscreen;
  config.width = o.width;
  config.height = o.height;
  config.dpi = static_cast<float>(o.dpi);
  config.audio = !o.headless;
  if (!engine::Platform::Init(config, &error)) {
    std::fprintf(stderr, "brookmere: %s\n", error.c_str());
    if (!o.headless)
      std::fprintf(stderr, "brookmere: without a display, use --headless, or SDL_VIDEODRIVER=offscreen to render offscreen\n");
    return 1;
  }
  engine::Log::Info("Renderer: " + engine::Platform::rendererDescription());
  engine::Engine& eng = engine::Engine::Instance();
  engine::SceneManager::LoadSceneAsync(scene);

  // Recorded runs replay exactly when they step by fixed frames (--frames).
  engine::InputRecorder recorder;
  if (!o.recordInput.empty() && !recorder.Start(o.recordInput)) {
    std::fprintf(stderr, "brookmere: cannot write the input record '%s'\n", o.recordInput.c_str());
    engine::Platform::Shutdown();
    return 1;
  }
  if (!o.playInput.empty()) {
    auto timeline = engine::ScriptedInput::Load(o.playInput, &error);
    if (!timeline) {
      std::fprintf(stderr, "brookmere: cannot play the input '%s': %s\n", o.playInput.c_str(), error.c_str());
      engine::Platform::Shutdown();
      return 2;
    }
    timeline->Play();
  }

  // Played live, a frame is drawn only where the screen changed, at the display's rate at most.
  bool live = o.frames < 0;
  engine::RenderSystem::SetRedrawOnlyChanges(live);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (!eng.quitRequested() && !engine::Platform::quitRequested() && (o.frames < 0 || frame < o.frames)) {
    engine::Platform::PumpEvents();
    // A run of a fixed number of frames steps by 1/60 s, so that screenshots are reproducible.
    float dt = 1.0f / 60.0f;
    if (!o.headless && o.frames < 0) {
      auto now = Clock::now();
      dt = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
      last = now;
    }
    eng.RunFrame(dt);
    if (live) engine::Platform::WaitForNextFrame();
    ++frame;
  }
  recorder.Stop();
  int status = 0;
  if (!o.screenshot.empty()) {
    if (engine::Platform::SaveScreenshot(o.screenshot, &error)) {
      engine::Log::Info("Screenshot written to " + o.screenshot + " after frame " + std::to_string(frame));
    } else {
      std::fprintf(stderr, "brookmere: cannot write the screenshot: %s\n", error.c_str());
      status = 1;
    }
  }
  eng.NotifyQuitting();
  engine::Preferences::Save();
  engine::Platform::Shutdown();
  return status;
}
