#pragma once
// A fresh engine on the headless platform with every scene and template of the game
// registered, as the game binary has them before its first frame.
#include <string>

#include "app/scene_registry.h"
#include "engine/platform/platform.h"
#include "tests/support/engine_test.h"

namespace testsupport {

class GameScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlatformConfig config;
    config.headless = true;
    std::string error;
    ASSERT_TRUE(engine::Platform::Init(config, &error)) << error;
    brookmere::app::RegisterAll();
  }
  void TearDown() override {
    engine::Platform::Shutdown();
    EngineTest::TearDown();
  }
};

}  // namespace testsupport
