// The game binary's ways into the puzzle, run as the program it is: --play with an input
// script wins World 1's first level and leaves the save behind, --record writes a script
// that --input reads, --level plays a level image by itself, and bad input exits with 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "game/progress/player_save.h"
#include "game/puzzle/move_keys.h"
#include "tests/support/engine_test.h"
#include "tests/support/game_run.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using engine::EKeyCode;
using testsupport::RunTool;
using testsupport::ToolRun;

using testsupport::FirstLevelWalk;
using testsupport::Quoted;
using testsupport::WIN_LINE;
// The transition into the puzzle is over well before this frame.
constexpr int FIRST_PRESS = 300;

engine::ScriptedInput Typed(const std::string& moves) {
  return vardeno::brookmere::TypedWalk(moves, FIRST_PRESS, 12);
}

class GameBinary : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = engine::Storage::PersistentDataPath();
    fs::create_directories(dir);
  }
  ToolRun Game(const std::string& arguments) {
    return RunTool("brookmere", "--headless --data-dir " + Quoted(dir / "data") + " " + arguments);
  }
  fs::path Script(const std::string& name, const engine::ScriptedInput& s) {
    fs::path p = dir / name;
    EXPECT_TRUE(s.Save(p));
    return p;
  }
  fs::path dir;
};

TEST_F(GameBinary, PlayWithAnInputScriptWinsLevelZeroAndSavesTheNextOneAvailable) {
  std::string walk = FirstLevelWalk();
  ASSERT_FALSE(walk.empty());
  fs::path script = Script("win.txt", Typed(walk));
  ToolRun r = Game("--play 0 0 --input " + Quoted(script) + " --frames 1200");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(WIN_LINE), std::string::npos) << r.output;

  namespace bd = vardeno::brookmere::data;
  bd::PlayerSave::SetPath((dir / "data" / "PlayerSave" / "save.sps").string());
  ASSERT_TRUE(bd::PlayerSave::Exist());
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 0), bd::EStatus::Complet);
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 1), bd::EStatus::Available);
  bd::PlayerSave::SetPath("");
}

TEST_F(GameBinary, ARecordedSessionIsAScriptWithTheKeysPlayed) {
  fs::path script = Script("in.txt", Typed("RR"));
  fs::path recorded = dir / "recorded.txt";
  ToolRun r = Game("--play 0 0 --input " + Quoted(script) + " --record " + Quoted(recorded) + " --frames 400");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string error;
  auto back = engine::ScriptedInput::Load(recorded, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->events(), Typed("RR").events()) << "frames count from the run's first frame in both";
}

TEST_F(GameBinary, ALevelImagePlaysByItself) {
  fs::path map = dir / "walk.txt";
  std::ofstream(map) << "~~~~~\n~S..~\n~~~~~\n";
  fs::path png = dir / "walk.png";
  ToolRun paint = RunTool("brookmere-level", "paint " + Quoted(map) + " " + Quoted(png));
  ASSERT_EQ(paint.exitCode, 0) << paint.output;
  ToolRun r = Game("--level " + Quoted(png) + " --input " + Quoted(Script("s.txt", Typed("RR"))) + " --frames 700");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(WIN_LINE), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "data" / "PlayerSave" / "save.sps")) << "single-level play records nothing";
}

TEST_F(GameBinary, BadPuzzleOptionsExitWithTwoAndSayWhy) {
  fs::path map = dir / "pairs.txt";
  std::ofstream(map) << "~~~~~~\n~Sa.A~\n~~~~~~\n";  // a pair the legend does not list
  fs::path png = dir / "pairs.png";
  ASSERT_EQ(RunTool("brookmere-level", "paint " + Quoted(map) + " " + Quoted(png)).exitCode, 0);
  std::ofstream(dir / "bad.txt") << "# brookmere input 1\nten KeyDown Space\n";
  struct Case {
    std::string arguments;
    std::string says;
  } cases[] = {
      {"--play 99 0 --frames 5", "no world 99"},
      {"--play 0 999 --frames 5", "has no level 999"},
      {"--play 0", "needs a value"},
      {"--level " + Quoted(dir / "none.png") + " --frames 5", "cannot read"},
      {"--level " + Quoted(png) + " --world Nowhere --frames 5", "no world settings named 'Nowhere'"},
      {"--level " + Quoted(png) + " --frames 300", "Level cannot be played: "},
      {"--input " + Quoted(dir / "bad.txt") + " --frames 5", "--input"},
  };
  for (const Case& c : cases) {
    ToolRun r = Game(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
  }
}

}  // namespace
