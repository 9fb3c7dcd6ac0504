#include <gtest/gtest.h>

#include <epoxy/egl.h>

#include <memory>

#include "engine/platform/gl_driver_preload.h"

using namespace engine;

namespace {

bool HasDisplaylessEgl() { return epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"); }

// Each step returns (none hangs), in the order the platform uses them, again after a restart,
// and the compiler is set up wherever display-less EGL exists.
TEST(GlDriverPreloadTest, LoadsAndSetsUpTheCompilerAcrossRestarts) {
  GlDriverPreload preload;
  for (int run = 0; run < 2; ++run) {
    preload.Start();
    preload.WaitLoaded();
    preload.WaitLoaded();  // a second wait finds it loaded
    preload.Release();
    if (HasDisplaylessEgl()) {
      EXPECT_TRUE(preload.compilerReady()) << "run " << run;
    }
    preload.Finish();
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
