// The game binary: parses options, opens the platform (or runs headless) and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/scene_registry.h"
#include "engine/core/core.h"
#include "engine/core/memory_usage.h"
#include "engine/device/device.h"
#include "engine/input/input_recorder.h"
#include "engine/net/web_request.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "game/progress/grownups_screen.h"
#include "game/progress/profiles.h"
#include "game/puzzle/game_scene.h"
#include "toolkit/houseads/ads_settings.h"
#include "toolkit/scenes/transition.h"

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
  // One game per data folder: two would write the same save.
  if (!engine::Storage::LockDataFolder(&error)) {
    std::fprintf(stderr, "brookmere: %s\n", error.c_str());
    return 1;
  }
  engine::Device::Install(std::make_unique<engine::SystemDevice>());
  if (!o.lang.empty()) engine::Device::SetLanguageOverride(engine::SystemLanguageFromLocale(o.lang));
  vardeno::ads::AdsSettings::SetServerOverride(o.adsServer);
  // Before any scene reads the save: the chosen child's save is the one played.
  vardeno::brookmere::data::Profiles::Apply();

  app::RegisterAll();
  bool puzzleStart = false;
  if (!app::PreparePuzzleStart(o, &puzzleStart, &error)) {
    std::fprintf(stderr, "brookmere: %s\n", error.c_str());
    return 2;
  }
  std::string scene = puzzleStart ? vardeno::brookmere::GAME_SCENE : o.scene.empty() ? app::StartSceneName() : o.scene;
  if (!engine::SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "brookmere: no scene named '%s'\n", scene.c_str());
    return 2;
  }
  engine::PlatformConfig config;
  config.headless = o.headless || o.monkey;
  config.fullscreen = o.fullscreen;
  config.width = o.width;
  config.height = o.height;
  config.dpi = static_cast<float>(o.dpi);
  config.audio = !o.headless && !o.nosound;
  app::PlanFirstFrame(scene, &config);
  if (!engine::Platform::Init(config, &error)) {
    std::fprintf(stderr, "brookmere: %s\n", error.c_str());
    if (!o.headless)
      std::fprintf(stderr, "brookmere: without a display, use --headless, or SDL_VIDEODRIVER=offscreen to render offscreen\n");
    return 1;
  }
  engine::Log::Info("Renderer: " + engine::Platform::rendererDescription());
  for (const auto& folder : engine::Resources::ContentFolders()) engine::Log::Info("Content: " + folder.string());
  engine::Engine& eng = engine::Engine::Instance();
  vardeno::brookmere::StartGrownUps();
  std::unique_ptr<engine::InputRecorder> recorder;
  if (!app::StartInputOptions(o, &recorder, &error)) {
    std::fprintf(stderr, "brookmere: %s\n", error.c_str());
    engine::Platform::Shutdown();
    return 2;
  }
  if (puzzleStart)
    vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(scene);
  else
    engine::SceneManager::LoadSceneAsync(scene);

  const int frames = o.monkey && o.frames < 0 ? 6000 : o.frames;
  std::optional<app::MonkeyRun> monkey;
  if (o.monkey) monkey.emplace(o.monkeySeed, frames);

  // Played live, a frame is drawn only where the screen changed, at the display's rate at most.
  bool live = frames < 0;
  engine::RenderSystem::SetRedrawOnlyChanges(live);
  // Input timed in frames keeps its timing only if no frame is skipped while the screen rests.
  engine::Platform::SetSlowFramesAtRest(!recorder && o.inputScript.empty());
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (!eng.quitRequested() && !engine::Platform::quitRequested() && (frames < 0 || frame < frames)) {
    engine::Platform::PumpEvents();
    if (monkey) monkey->BeforeFrame(frame);
    // A run of a fixed number of frames steps by 1/60 s, so that screenshots are reproducible.
    float dt = 1.0f / 60.0f;
    if (!config.headless && frames < 0) {
      auto now = Clock::now();
      dt = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
      last = now;
    }
    eng.RunFrame(dt);
    if (monkey && eng.quitRequested()) {
      engine::Log::Info("Monkey: the game asked to quit at frame " + std::to_string(frame) + "; going on");
      eng.CancelQuitRequest();
    }
    if (live) engine::Platform::WaitForNextFrame();
    if (frame == 0) vardeno::brookmere::StartRatingSchedule();
    ++frame;
  }
  int status = monkey ? monkey->Finish(frame) : vardeno::brookmere::GameSceneExitStatus();
  if (recorder) recorder->Stop();
  if (!o.screenshot.empty()) {
    if (engine::Platform::SaveScreenshot(o.screenshot, &error)) {
      engine::Log::Info("Screenshot written to " + o.screenshot + " after frame " + std::to_string(frame));
    } else {
      std::fprintf(stderr, "brookmere: cannot write the screenshot: %s\n", error.c_str());
      status = 1;
    }
  }
  // How many transfers the run handed to the network (none unless an ads server is set).
  engine::Log::Info("Web transfers: " + std::to_string(engine::WebRequest::TransfersStarted()));
  eng.NotifyQuitting();
  engine::Preferences::Save();
  engine::Platform::Shutdown();
  return status;
}
