// The shipped game is offline: with no ads server configured, a whole scripted run of the game
// binary (the menu, the grown-ups' screen behind the gate, World 1's first level won) hands
// nothing to the network. The run reports its own count of web transfers when it ends; where
// strace can watch it, the process opens no internet socket either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "game/progress/player_save.h"
#include "game/puzzle/move_keys.h"
#include "tests/support/game_binary_test.h"
#include "tests/support/game_run.h"
#include "tests/support/tool_run.h"
#include "toolkit/grownups/comfort_settings.h"

namespace {

namespace fs = std::filesystem;
using engine::EKeyCode;
using engine::Vector2;
using testsupport::RunTool;
using testsupport::ToolRun;

using testsupport::FirstLevelWalk;
using testsupport::Quoted;
using testsupport::WIN_LINE;
constexpr int RUN_FRAMES = 2100;

// From the title: the grown-ups' cog by keys, a grown-up's year on the gate's pad, reduced
// motion switched on in the grown-ups' screen, back to the title; then the worlds, World 1,
// its first level, past the introduction, and the walk that wins it. The window is 1280 x 720.
engine::ScriptedInput WholeRun() {
  engine::ScriptedInput s;
  s.KeyPress(150, EKeyCode::UpArrow);
  s.KeyPress(160, EKeyCode::RightArrow);
  s.KeyPress(170, EKeyCode::Return);
  // The gate's pad: 1 2 3 / 4 5 6 / 7 8 9 / 0, its middle column at x 640.
  const Vector2 one{520, 397}, nine{760, 221}, eight{640, 221}, zero{640, 133};
  int frame = 220;
  for (Vector2 key : {one, nine, eight, zero}) {
    s.Tap(frame, key);
    frame += 12;
  }
  s.Tap(330, {1050, 168});  // reduced motion
  s.KeyPress(360, EKeyCode::Escape);
  // The focus is back on the cog: down to the start button.
  s.KeyPress(420, EKeyCode::LeftArrow);
  s.KeyPress(430, EKeyCode::DownArrow);
  s.KeyPress(450, EKeyCode::Return);
  s.KeyPress(560, EKeyCode::Return);
  s.KeyPress(670, EKeyCode::Return);
  s.KeyPress(900, EKeyCode::Space);  // skips the introduction
  engine::ScriptedInput walk = vardeno::brookmere::TypedWalk(FirstLevelWalk(), 1200, 12);
  for (const auto& e : walk.events()) s.Add(e.frame, e.event);
  return s;
}

class OfflineRun : public testsupport::GameBinaryTest {
 protected:
  void SetUp() override {
    GameBinaryTest::SetUp();
    run = Script("run.txt", WholeRun());
  }
  // The game with nothing configured but its data folder; prefix runs it under another tool.
  ToolRun WholeGame(const std::string& prefix = "") {
    return Game("--size 1280x720 --input " + Quoted(run) + " --frames " + std::to_string(RUN_FRAMES), prefix);
  }
  fs::path run;
  // What the run did: the grown-ups' screen was used and the level won.
  void ExpectTheWholeRunPlayed(const ToolRun& r) {
    EXPECT_NE(r.output.find(WIN_LINE), std::string::npos) << r.output;
    namespace bd = vardeno::brookmere::data;
    bd::PlayerSave::SetPath((dir / "data" / "PlayerSave" / "save.sps").string());
    EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 0), bd::EStatus::Complet);
    bd::PlayerSave::SetPath("");
    std::ifstream prefs(dir / "data" / "preferences.json");
    std::stringstream text;
    text << prefs.rdbuf();
    EXPECT_NE(text.str().find(std::string("\"") + vardeno::tools::ComfortSettings::REDUCED_MOTION_KEY + "\""),
              std::string::npos)
        << "the grown-ups' screen switched reduced motion on:\n"
        << text.str();
  }
};

TEST_F(OfflineRun, AWholeRunWithNoAdsServerHandsNothingToTheNetwork) {
  ToolRun r = WholeGame();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectTheWholeRunPlayed(r);
  EXPECT_NE(r.output.find("Web transfers: 0\n"), std::string::npos) << r.output;
}

TEST_F(OfflineRun, AWholeRunWithNoAdsServerOpensNoInternetSocket) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  fs::path trace = dir / "connect.trace";
  ToolRun r = WholeGame("strace -f -qq -e trace=socket,connect -o " + Quoted(trace));
  if (r.output.find("PTRACE_") != std::string::npos || r.output.find("ptrace") != std::string::npos)
    GTEST_SKIP() << "strace cannot follow processes here: " << r.output.substr(0, 200);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectTheWholeRunPlayed(r);
  std::ifstream in(trace);
  ASSERT_TRUE(in) << "strace wrote no trace";
  // The window system and the sound server may use local sockets; only internet ones count.
  std::string line, internet;
  int calls = 0;
  while (std::getline(in, line)) {
    ++calls;
    if (line.find("AF_INET") != std::string::npos || line.find("PF_INET") != std::string::npos) internet += line + "\n";
  }
  EXPECT_TRUE(internet.empty()) << internet;
  RecordProperty("socket_calls_seen", calls);
}

}  // namespace
