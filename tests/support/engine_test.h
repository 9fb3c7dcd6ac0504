#pragma once
// Fixture that gives every test a fresh engine: no objects, routines or loaded assets,
// time at zero, and a private data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/core.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Instance().Reset();
    engine::Resources::UnloadAll();
    engine::Time::SetTimeScale(1.0f);
    auto dir = std::filesystem::temp_directory_path() / "brookmere-tests" /
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    engine::Storage::SetPersistentDataPath(dir);
  }
  void TearDown() override {
    engine::Engine::Instance().Reset();
    engine::Resources::UnloadAll();
    engine::Time::SetTimeScale(1.0f);
  }
  static void Frames(int n, float dt = 1.0f / 60.0f) { engine::Engine::Instance().RunFrames(n, dt); }
};

}  // namespace testsupport
