// brookmere-level show and play, run as the program they are.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/tool_run.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace puzzletest;

// Needed apart from Tool so that a test can tell a program that was not built from one that ran
// and failed.
fs::path LevelToolPath() { return testsupport::BuiltTool("brookmere-level"); }

using testsupport::ToolRun;

ToolRun Tool(const std::string& arguments) { return testsupport::RunTool("brookmere-level", arguments); }

// Writes level images to a temporary folder and runs the built program on them, judging it by exit
// code and printed text alone. The folder has a fixed name and is not emptied between tests or
// runs, so a test that counts files or needs one to be absent must see to that itself.
class LevelToolRun : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / "brookmere-level-tool-test";
    fs::create_directories(dir);
  }
  // Returns the path as text because the tests paste it into the argument line. It goes in without
  // quotes, so names are kept free of spaces.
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
  // Key and door print the same colour, since both tiles of a pair carry the key's colour.
  EXPECT_NE(r.output.find("(2, 1) Key Star #E61E1EFF"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(3, 1) Door Star #E61E1EFF"), std::string::npos) << r.output;
  // The printed grid has letters of its own: the key painted as a shows as k and the door painted
  // as A shows as D.
  EXPECT_NE(r.output.find("~SkD~"), std::string::npos) << r.output;

  // The same rows without a legend: the key finds no shape to take, which stops the import.
  std::string broken = Save({"~~~~~", "~SaA~", "~~~~~"}, {}, "show_no_legend");
  r = Tool("show " + broken);
  EXPECT_NE(r.output.find("import stopped"), std::string::npos) << r.output;
}

TEST_F(LevelToolRun, PlayPrintsEachEventAndTheResult) {
  std::string level = Save({"~~~~~~", "~SaA.~", "~~~~~~"}, {bm::EKey::Circle}, "play_key");
  // From (1, 1) the three steps take the key at (2, 1), open the door at (3, 1) and end on the
  // ground at (4, 1).
  ToolRun win = Tool("play " + level + " --moves RRR");
  EXPECT_EQ(win.exitCode, 0) << win.output;
  EXPECT_NE(win.output.find("event (2, 1) Key Continue"), std::string::npos) << win.output;
  EXPECT_NE(win.output.find("result: Win"), std::string::npos) << win.output;

  ToolRun lose = Tool("play " + level + " --moves R");
  // A lost walk still exits with 0: for play the code says that the level could be played, not how
  // it ended.
  EXPECT_EQ(lose.exitCode, 0);
  EXPECT_NE(lose.output.find("result: Lose at (2, 1)"), std::string::npos) << "the door is still closed\n" << lose.output;

  ToolRun idle = Tool("play " + level + " --moves L");  // into the water: nothing to walk
  EXPECT_NE(idle.output.find("result: Idle"), std::string::npos) << idle.output;

  // The list of cells begins with the start itself, so these four cells are the same walk as RRR.
  ToolRun mouse = Tool("play " + level + " --cells \"1,1 2,1 3,1 4,1\"");
  EXPECT_NE(mouse.output.find("result: Win"), std::string::npos) << mouse.output;
}

TEST_F(LevelToolRun, PlayRefusesMissingFilesAndBadArguments) {
  EXPECT_EQ(Tool("play " + (dir / "nothing.png").string() + " --moves R").exitCode, 2);
  std::string level = Save({"~~~~", "~S.~", "~~~~"}, {}, "play_args");
  // X is not a move letter. The two calls below give no path at all, and a cell written with a
  // semicolon where a comma belongs.
  EXPECT_EQ(Tool("play " + level + " --moves RX").exitCode, 2);
  EXPECT_EQ(Tool("play " + level).exitCode, 2);
  EXPECT_EQ(Tool("play " + level + " --cells \"1;1\"").exitCode, 2);
  // The key has no legend entry, so the import stops and play refuses the level before any move.
  std::string broken = Save({"~~~~", "~Sa~", "~~~~"}, {}, "play_broken");
  ToolRun r = Tool("play " + broken + " --moves R");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("cannot be played"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// Takes over the folder and Save unchanged; the type of its own only groups the solve and check
// tests under another name.
class LevelSolveRun : public LevelToolRun {};

TEST_F(LevelSolveRun, SolvePrintsTheShortestWinThatPlayWins) {
  // Top row first, the start is (1, 2), the key (2, 2), the door (3, 2) and the gift (4, 2). The
  // friend at (2, 1) hangs below the key.
  std::string level = Save({"~~~~~~", "~SaAT~", "~~F~~~", "~~~~~~"}, {bm::EKey::Oval}, "solve_pair");
  ToolRun r = Tool("solve " + level);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // RR wins because the walk ends on the only door with its key in hand.
  EXPECT_NE(r.output.find("shortest 2: RR"), std::string::npos) << r.output;
  // The friend is met only with empty hands, and the only way to it is over the key.
  EXPECT_NE(r.output.find("friend on a winning path: no"), std::string::npos) << r.output;
  // The gift lies one step beyond the shortest win, so this answer covers longer wins such as RRR
  // too.
  EXPECT_NE(r.output.find("gift on a winning path: yes"), std::string::npos) << r.output;
  ToolRun play = Tool("play " + level + " --moves RR");
  EXPECT_NE(play.output.find("result: Win"), std::string::npos) << play.output;

  // The door stands between the start and its key in a corridor one cell wide, so the key can
  // never be reached. Solve reports that with exit code 1.
  std::string locked = Save({"~~~~~~", "~SA.a~", "~~~~~~"}, {bm::EKey::Oval}, "solve_locked");
  r = Tool("solve " + locked);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no solution"), std::string::npos) << r.output;
}

TEST_F(LevelSolveRun, CheckFailsOnUnwinnableLevelsWrongSolutionsAndFaultyImages) {
  fs::path levels = dir / "check_levels";
  // Levels left by an earlier run would change the totals checked below, so the folder starts out
  // empty.
  fs::remove_all(levels);
  fs::create_directories(levels);
  // Saves in the outer folder and moves the image in, so that check finds nothing in its folder
  // but the levels put there.
  auto put = [&](const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend, const std::string& name) {
    fs::rename(Save(rows, legend, name), levels / (name + ".png"));
    return (levels / (name + ".png")).string();
  };
  std::string good = put({"~~~~~~", "~SaA.~", "~~~~~~"}, {bm::EKey::Circle}, "good");
  ToolRun r = Tool("check " + levels.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("1 levels, 0 failed"), std::string::npos) << r.output;

  // Each line holds a level's path and its moves. The stream below is a temporary that closes at
  // the end of its statement, so the text is written out before the tool reads it. R stops on the
  // key with the door still closed, so this stated solution cannot win.
  fs::path solutions = dir / "check_solutions.txt";
  { std::ofstream(solutions) << good << " R\n"; }
  r = Tool("check " + levels.string() + " --solutions " + solutions.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("the stated solution R does not win"), std::string::npos) << r.output;

  put({"~~~~~~", "~SA.a~", "~~~~~~"}, {bm::EKey::Circle}, "locked");
  // This level can be won, but its legend has a Star that no pair takes, and that alone fails it.
  // With the good level still in the folder the total is 3 levels, 2 failed.
  put({"~~~~~~", "~SaA.~", "~~~~~~"}, {bm::EKey::Circle, bm::EKey::Star}, "extra_legend");
  r = Tool("check " + levels.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot be won"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("extra legend entry"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("3 levels, 2 failed"), std::string::npos) << r.output;
}

TEST_F(LevelSolveRun, ShowAndCheckReportCellsTheTableDoesNotName) {
  auto tex = Paint({"~~~~~", "~S..~", "~~~~~"}, {}, "faulty");
  const bm::data::LevelImportSettings* s = MakeImportSettings();
  struct Fault {
    int x, y;
    engine::Color colour;
    const char* says;
  };
  // Red is one step of 255 below the ground colour: hardly visible, but no longer the table's
  // colour, and it must be reported as such.
  engine::Color oneOff = s->ground;
  oneOff.r -= 1.0f / 255.0f;
  engine::Color faint = s->ground;
  faint.a = 0.5f;
  const Fault faults[] = {{2, 1, oneOff, "fault at (2, 1): colour"},
                          {3, 1, faint, "fault at (3, 1): half-transparent"},
                          {2, 1, engine::Color::FromBytes(77, 77, 77, 255), "fault at (2, 1): grey"}};
  for (const Fault& f : faults) {
    // A fresh image for each case keeps the earlier cell out of it, so exit code 1 comes from this
    // one pixel.
    auto copy = Paint({"~~~~~", "~S..~", "~~~~~"}, {}, "faulty");
    copy->SetPixel(f.x, f.y, f.colour);
    fs::path file = dir / "faulty_cell.png";
    ASSERT_TRUE(copy->SavePng(file));
    ToolRun r = Tool("show " + file.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(f.says), std::string::npos) << r.output;
  }
  // The untouched image under the same file name gives 0, which shows that the changed pixels
  // caused the failures.
  ASSERT_TRUE(tex->SavePng(dir / "faulty_cell.png"));
  EXPECT_EQ(Tool("show " + (dir / "faulty_cell.png").string()).exitCode, 0);
}

TEST_F(LevelSolveRun, LevelsWithoutOneStartAreRefused) {
  // One level has no start and the other has two; both are refused with the same code and a word
  // about the start pixel.
  for (const auto& rows : std::vector<std::vector<std::string>>{{"~~~~", "~..~", "~~~~"}, {"~~~~", "~SS~", "~~~~"}}) {
    std::string level = Save(rows, {}, "starts");
    ToolRun r = Tool("play " + level + " --moves R");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("start pixel"), std::string::npos) << r.output;
  }
  fs::path map = dir / "no_start.txt";
  { std::ofstream(map) << "legend:\n~~~~\n~..~\n~~~~\n"; }
  ToolRun r = Tool("paint " + map.string() + " " + (dir / "no_start.png").string());
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("no start cell"), std::string::npos) << r.output;
  // A refused map must leave no image behind. No other test here writes this name.
  EXPECT_FALSE(fs::exists(dir / "no_start.png"));
}

}  // namespace
