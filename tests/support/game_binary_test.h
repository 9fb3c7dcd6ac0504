#pragma once
// A fixture for tests that run the game binary itself: a data folder of the test's own, the
// game run headless over it, and scripted input saved where the game can read it.
#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "tests/support/engine_test.h"
#include "tests/support/game_run.h"
#include "tests/support/tool_run.h"

namespace testsupport {

class GameBinaryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = engine::Storage::PersistentDataPath();
    std::filesystem::create_directories(dir);
  }
  // The game, headless, with its data in dir/data; a prefix runs it under another tool.
  ToolRun Game(const std::string& arguments, const std::string& prefix = "") {
    return RunTool("brookmere", "--headless --data-dir " + Quoted(dir / "data") + " " + arguments, prefix);
  }
  std::filesystem::path Script(const std::string& name, const engine::ScriptedInput& s) {
    std::filesystem::path p = dir / name;
    EXPECT_TRUE(s.Save(p));
    return p;
  }
  std::filesystem::path dir;
};

}  // namespace testsupport
