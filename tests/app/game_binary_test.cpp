// The game binary's ways into the puzzle, run as the program it is: a child's first run from
// launch by keys alone, --play with an input script wins World 1's first level and leaves the
// save behind, --record writes a script that --input reads, --level plays a level image by
// itself, and bad input exits with 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "game/progress/player_save.h"
#include "game/puzzle/move_keys.h"
#include "tests/support/game_binary_test.h"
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

using GameBinary = testsupport::GameBinaryTest;

// Where each line first appears in the output after `from`; npos when it does not.
size_t Seen(const std::string& output, const std::string& line, size_t from) {
  return from == std::string::npos ? from : output.find(line, from);
}

TEST_F(GameBinary, FromLaunchByKeysAloneAChildWinsTheFirstLevelAndTheMenuShowsIt) {
  const std::string walk = FirstLevelWalk();
  ASSERT_FALSE(walk.empty());
  // Each key comes well after what the one before it started has settled (the flight down
  // to the worlds, the quick curtain, the scene curtains of about three seconds).
  engine::ScriptedInput s;
  s.KeyPress(60, EKeyCode::Return);    // the title's start button has the focus
  s.KeyPress(240, EKeyCode::Return);   // the world to play next: World 1
  s.KeyPress(360, EKeyCode::Return);   // its level to play next: level 0, where the hero stands
  s.KeyPress(640, EKeyCode::Space);    // the introduction, skipped
  const engine::ScriptedInput typed = vardeno::brookmere::TypedWalk(walk, 960, 12);  // level 0 won
  for (const auto& e : typed.events()) s.Add(e.frame, e.event);
  s.KeyPress(1800, EKeyCode::Escape);  // from level 1, back to the menu, on the worlds
  s.KeyPress(2160, EKeyCode::Return);  // World 1 again: its levels
  fs::path script = Script("first-run.txt", s);
  ToolRun r = Game("--input " + Quoted(script) + " --frames 2400");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // In this order: the introduction skipped, level 0 played and won, level 1 loaded, and the
  // menu's level view with level 0 complete and level 1 to play.
  const std::vector<std::string> lines = {"Story: skipped", "Puzzle: world 0, level 0", WIN_LINE,
                                          "Puzzle: world 0, level 1",
                                          "Menu: world 0 shows its levels: 0 Complet, 1 Available, 2 Locked"};
  size_t at = 0;
  for (const std::string& line : lines) {
    at = Seen(r.output, line, at);
    ASSERT_NE(at, std::string::npos) << "missing, or out of turn: " << line << "\n" << r.output;
  }
  EXPECT_EQ(r.output.find("Game Over"), std::string::npos) << r.output;

  ToolRun dump = RunTool("brookmere-save", "dump " + Quoted(dir / "data" / "PlayerSave" / "save.sps"));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  const size_t world0 = dump.output.find("world 0 ");
  ASSERT_NE(world0, std::string::npos) << dump.output;
  const size_t level0 = Seen(dump.output, "  level 0 ", world0), level1 = Seen(dump.output, "  level 1 ", world0);
  ASSERT_NE(level1, std::string::npos) << dump.output;
  auto lineAt = [&](size_t p) { return dump.output.substr(p, dump.output.find('\n', p) - p); };
  EXPECT_NE(lineAt(level0).find(": Complet"), std::string::npos) << dump.output;
  EXPECT_NE(lineAt(level1).find(": Available"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("intro shown yes"), std::string::npos) << dump.output;
}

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
