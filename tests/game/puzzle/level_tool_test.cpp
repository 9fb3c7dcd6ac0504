// brookmere-level show and play, run as the program they are.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/tool_run.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace puzzletest;

fs::path LevelToolPath() { return testsupport::BuiltTool("brookmere-level"); }

using testsupport::ToolRun;

ToolRun Tool(const std::string& arguments) { return testsupport::RunTool("brookmere-level", arguments); }

class LevelToolRun : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / "brookmere-level-tool-test";
    fs::create_directories(dir);
  }
  std::string Save(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend, const std::string& name) {
    // The fixture's colour table is the shipped one, so these images read the same in the tool.
    auto tex = Paint(rows, legend, name);
    fs::path file = dir / (name + ".png");
    EXPECT_TRUE(tex->SavePng(file));
    return file.string();
  }
  fs::path dir;
};

TEST_F(LevelToolRun, ShowPrintsTheGridTheShapesAndTheImportErrors) {
  ASSERT_TRUE(fs::exists(LevelToolPath()));
  std::string level = Save({"~~~~~", "~SaA~", "~~~~~"}, {bm::EKey::Star}, "show_ok");
  ToolRun r = Tool("show " + level);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("start (1, 1)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(2, 1) Key Star #E61E1EFF"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(3, 1) Door Star #E61E1EFF"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("~SkD~"), std::string::npos) << r.output;

  std::string broken = Save({"~~~~~", "~SaA~", "~~~~~"}, {}, "show_no_legend");
  r = Tool("show " + broken);
  EXPECT_NE(r.output.find("import stopped"), std::string::npos) << r.output;
}

TEST_F(LevelToolRun, PlayPrintsEachEventAndTheResult) {
  std::string level = Save({"~~~~~~", "~SaA.~", "~~~~~~"}, {bm::EKey::Circle}, "play_key");
  ToolRun win = Tool("play " + level + " --moves RRR");
  EXPECT_EQ(win.exitCode, 0) << win.output;
  EXPECT_NE(win.output.find("event (2, 1) Key Continue"), std::string::npos) << win.output;
  EXPECT_NE(win.output.find("result: Win"), std::string::npos) << win.output;

  ToolRun lose = Tool("play " + level + " --moves R");
  EXPECT_EQ(lose.exitCode, 0);
  EXPECT_NE(lose.output.find("result: Lose at (2, 1)"), std::string::npos) << "the door is still closed\n" << lose.output;

  ToolRun idle = Tool("play " + level + " --moves L");  // into the water: nothing to walk
  EXPECT_NE(idle.output.find("result: Idle"), std::string::npos) << idle.output;

  ToolRun mouse = Tool("play " + level + " --cells \"1,1 2,1 3,1 4,1\"");
  EXPECT_NE(mouse.output.find("result: Win"), std::string::npos) << mouse.output;
}

TEST_F(LevelToolRun, PlayRefusesMissingFilesAndBadArguments) {
  EXPECT_EQ(Tool("play " + (dir / "nothing.png").string() + " --moves R").exitCode, 2);
  std::string level = Save({"~~~~", "~S.~", "~~~~"}, {}, "play_args");
  EXPECT_EQ(Tool("play " + level + " --moves RX").exitCode, 2);
  EXPECT_EQ(Tool("play " + level).exitCode, 2);
  EXPECT_EQ(Tool("play " + level + " --cells \"1;1\"").exitCode, 2);
  std::string broken = Save({"~~~~", "~Sa~", "~~~~"}, {}, "play_broken");
  ToolRun r = Tool("play " + broken + " --moves R");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("cannot be played"), std::string::npos) << r.output;
}

}  // namespace
