// brookmere-save run as the program it is, on the shipped catalogue and on one of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/tool_run.h"
#include "engine/core/storage.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ToolRun;

ToolRun RunTool(const std::string& arguments) { return testsupport::RunTool("brookmere-save", arguments); }

bool Has(const ToolRun& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// A dump line: two blanks, the name, blanks, the type, blanks, the value.
bool HasMember(const ToolRun& r, const std::string& name, const std::string& type, const std::string& value) {
  // Splits each line on blanks, so the widths of the dump's columns don't matter. Each field is
  // read as one word and compared whole: `'0` does not match `'00`, and a value holding a blank is
  // compared by its first word.
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string n, t, v;
    // `rfind` with position 0 can match nowhere but at the line's start, so this asks for the
    // two-blank indent and keeps unindented lines, such as the `world 0 ...` ones, from passing as
    // members.
    if (words >> n >> t >> v && n == name && t == type && v == value && line.rfind("  ", 0) == 0) return true;
  }
  return false;
}

class SaveToolTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so an unbuilt tool gives one clear
  // message instead of a failure at each step.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testsupport::BuiltTool("brookmere-save"))) << testsupport::BuiltTool("brookmere-save") << " is not built";
    // The folder carries the test's own name, so tests run side by side don't share files. It is
    // emptied first, and `save` is a path with no file behind it until the test makes one.
    dir = fs::temp_directory_path() / "brookmere-tests" / "save-tool" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    save = (dir / "save.sps").string();
  }
  std::string Q(const fs::path& p) const { return "\"" + p.string() + "\""; }
  fs::path dir;
  std::string save;
};

// A world's member holds its index plus its status: with Available as 2, `~0` is 0 + 2 = 2 and
// `~1` is 1 + 2 = 3. Level members hold the bare status, so the open level 0 reads 2 and the
// locked level 1 reads 0.
TEST_F(SaveToolTest, AFreshSaveOfTheShippedCatalogueDumpsEveryMember) {
  ToolRun fresh = RunTool("fresh " + Q(save));
  ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
  ToolRun dump = RunTool("dump " + Q(save));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_TRUE(HasMember(dump, "version", "Int16", "1")) << dump.output;
  EXPECT_TRUE(HasMember(dump, "~0", "Int16", "2"));
  EXPECT_TRUE(HasMember(dump, "~1", "Int16", "3"));
  EXPECT_TRUE(HasMember(dump, "'00", "Int16", "2"));
  EXPECT_TRUE(HasMember(dump, "'01", "Int16", "0"));
  EXPECT_TRUE(HasMember(dump, "`00", "Boolean", "false"));
  EXPECT_TRUE(HasMember(dump, "timbreDisable", "Boolean", "false"));
  EXPECT_TRUE(Has(dump, "world 0 \"World_01\": Available"));
}

TEST_F(SaveToolTest, WinStartsFreshWhenTheFileIsMissingAndOpensTheNextLevel) {
  // World 1's seventh level meets the squirrel and gives the pirate's hat.
  ToolRun win = RunTool("win " + Q(save) + " 0 6 --gift --friend");
  // No `fresh` came before this, so the missing file must count as a new save and not as an error.
  // Afterwards level 6 is Complet (4), level 7 Available (2), and level 0 keeps the 2 it started
  // with.
  ASSERT_EQ(win.exitCode, 0) << win.output;
  EXPECT_TRUE(Has(win, "note: the level was Locked")) << win.output;
  EXPECT_TRUE(Has(win, "friend Ecureuil met")) << win.output;
  EXPECT_TRUE(Has(win, "gift pirate Head unlocked")) << win.output;
  EXPECT_TRUE(Has(win, "level 7 is now Available")) << win.output;
  ToolRun dump = RunTool("dump " + Q(save));
  EXPECT_TRUE(HasMember(dump, "'06", "Int16", "4")) << dump.output;
  EXPECT_TRUE(HasMember(dump, "`06", "Boolean", "true"));
  EXPECT_TRUE(HasMember(dump, "|06", "Boolean", "true"));
  EXPECT_TRUE(HasMember(dump, "'07", "Int16", "2"));
  EXPECT_TRUE(HasMember(dump, "'00", "Int16", "2"));
}

TEST_F(SaveToolTest, WinningTheLastLevelCompletesTheWorld) {
  ASSERT_EQ(RunTool("fresh " + Q(save)).exitCode, 0);
  // Level 11 is the last one, counted from 0. The save is fresh, so the levels before it are still
  // unwon: the world completes on its last level alone. `~2` then reads 2 + 4 = 6.
  ToolRun win = RunTool("win " + Q(save) + " 2 11");
  ASSERT_EQ(win.exitCode, 0) << win.output;
  EXPECT_TRUE(Has(win, "world 2 is Complet; the menu follows")) << win.output;
  EXPECT_TRUE(HasMember(RunTool("dump " + Q(save)), "~2", "Int16", "6"));
}

// The inner block closes the stream, so the text is on disk before the tool opens the file.
TEST_F(SaveToolTest, AnUnreadableFileIsReportedAndLeftAlone) {
  { std::ofstream(save, std::ios::binary) << "not a save"; }
  for (std::string command : {"dump ", "win "}) {
    // `win` gets a valid world and level here; without them it would stop at its arguments with
    // exit code 2 and the file would not be read.
    ToolRun r = RunTool(command + Q(save) + (command == "win " ? " 0 0" : ""));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(Has(r, "cannot be read: not a binary-format stream")) << r.output;
  }
  // A missing file lets `win` start fresh, but an unreadable one must not, or the player's file
  // would be overwritten.
  EXPECT_EQ(engine::Storage::ReadText(save).value_or(""), "not a save");
  ToolRun missing = RunTool("dump " + Q(dir / "none.sps"));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Has(missing, "no such file"));
}

TEST_F(SaveToolTest, BadArgumentsExitWithTwoAndSayWhy) {
  // Each pair is a command line and a piece of the message it must give. `-1` is refused as an
  // option because of its dash, before it is looked at as a level number.
  const std::pair<std::string, std::string> cases[] = {
      {"", "usage"},
      {"lose " + Q(save), "unknown command 'lose'"},
      {"dump", "dump takes one save file"},
      {"fresh a b", "fresh takes one save file"},
      {"win " + Q(save) + " 0", "win takes FILE WORLD LEVEL"},
      {"win " + Q(save) + " one 0", "WORLD must be a world number, not 'one'"},
      {"win " + Q(save) + " 0 -1", "unknown option '-1'"},
      {"win " + Q(save) + " 0 2x", "LEVEL must be a level number, not '2x'"},
      {"win " + Q(save) + " 7 0", "world 7 is not in the catalogue (worlds 0 to 4)"},
      {"win " + Q(save) + " 0 12", "world 0 has no level 12 (levels 0 to 11)"},
      {"win " + Q(save) + " 0 0 --present", "unknown option '--present'"},
      {"--catalogue", "--catalogue needs a file"},
      {"--catalogue " + Q(dir / "none.json") + " fresh " + Q(save), "cannot read the catalogue"},
  };
  for (const auto& [args, message] : cases) {
    ToolRun r = RunTool(args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    EXPECT_TRUE(Has(r, message)) << args << "\n" << r.output;
  }
  // Several of these lines name `save`, one of them with `fresh`, so this shows that arguments and
  // catalogue are checked before a file is written.
  EXPECT_FALSE(fs::exists(save));
}

TEST_F(SaveToolTest, AnotherCatalogueShapesTheSave) {
  fs::path catalogue = dir / "catalogue.json";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // tool reads it.
  std::ofstream(catalogue) << R"({ "worlds": [ { "levels": [ {}, {} ] }, { "levels": [ {} ] } ] })";
  ToolRun win = RunTool("--catalogue " + Q(catalogue) + " win " + Q(save) + " 1 0");
  ASSERT_EQ(win.exitCode, 0) << win.output;
  ToolRun dump = RunTool("dump " + Q(save) + " --catalogue " + Q(catalogue));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  // 8 fixed members, 2 worlds and 3 for each of the 3 levels: 8 + 2 + 9 = 19. World 1's single
  // level is won, so `~1` is 1 + 4 = 5.
  EXPECT_TRUE(Has(dump, "19 members")) << dump.output;
  EXPECT_TRUE(HasMember(dump, "~1", "Int16", "5"));
  // The shipped catalogue needs more worlds than this file has.
  ToolRun shipped = RunTool("dump " + Q(save));
  // World 0 has levels 0 and 1 in this file, so level 2 is the first the shipped catalogue misses.
  // A save that doesn't fit exits with 1, a bad catalogue with 2.
  EXPECT_EQ(shipped.exitCode, 1);
  EXPECT_TRUE(Has(shipped, "member \"'02\" is missing")) << shipped.output;

  std::ofstream(catalogue) << R"({ "worlds": [ { "levels": [] } ] })";
  ToolRun bad = RunTool("--catalogue " + Q(catalogue) + " fresh " + Q(save));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(Has(bad, "a world needs at least one level")) << bad.output;
}

}  // namespace
