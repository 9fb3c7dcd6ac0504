#include <gtest/gtest.h>

#include <epoxy/egl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/gl_driver_preload.h"
#include "engine/platform/platform.h"

using namespace engine;

namespace {

bool HasDisplaylessEgl() { return epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"); }

// Each step returns (none hangs), in the order the platform uses them, and again after a
// restart; the work given runs once, on the preload thread; and the compiler is set up (its
// program built and drawn with) wherever display-less EGL exists.
TEST(GlDriverPreloadTest, LoadsAndSetsUpTheCompilerAcrossRestarts) {
  GlDriverPreload preload;
  for (int run = 0; run < 2; ++run) {
    int ran = 0;
    std::thread::id ranOn;
    preload.Start([&] {
      ++ran;
      ranOn = std::this_thread::get_id();
    });
    preload.WaitLoaded();
    preload.WaitLoaded();  // a second wait finds it loaded
    preload.Release();
    preload.Finish();
    EXPECT_EQ(ran, 1) << "run " << run;
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "run " << run;
    if (HasDisplaylessEgl()) {
      EXPECT_TRUE(preload.compilerReady()) << "run " << run;
    }
  }
}

TEST(GlDriverPreloadTest, StepsWithoutAStartDoNothing) {
  GlDriverPreload preload;
  preload.WaitLoaded();
  preload.Release();
  preload.Finish();
  EXPECT_FALSE(preload.compilerReady());
}

// Started and dropped at once (a start-up that failed early): the destructor waits for it.
TEST(GlDriverPreloadTest, DroppedWhileLoadingIsWaitedFor) {
  auto preload = std::make_unique<GlDriverPreload>();
  preload->Start();
  preload.reset();
  SUCCEED();
}

}  // namespace

namespace {

// The platform hands the main thread's wait for the driver to the given work, once, before
// the window exists; a headless set-up has no driver to wait for and does not call it.
TEST(GlDriverPreloadTest, ThePlatformRunsTheWorkGivenForTheWaitOnceBeforeTheWindow) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  for (bool headless : {false, true}) {
    PlatformConfig config;
    config.headless = headless;
    config.width = 64;
    config.height = 48;
    config.audio = false;
    int calls = 0;
    bool windowThen = true;
    config.whileDriverLoads = [&] {
      ++calls;
      windowThen = Platform::rendererDescription() != "null";
    };
    std::string error;
    if (!Platform::Init(config, &error)) GTEST_SKIP() << "no GL context in this environment: " << error;
    EXPECT_EQ(calls, headless ? 0 : 1) << (headless ? "headless" : "window");
    if (!headless) {
      EXPECT_FALSE(windowThen);
    }
    Platform::Shutdown();
  }
}

}  // namespace
