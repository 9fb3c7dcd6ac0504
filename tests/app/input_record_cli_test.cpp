// The game binary records a run's input and plays a recorded one back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/storage.h"
#include "engine/input/scripted_input.h"
#include "tests/support/engine_test.h"
#include "tests/support/tool_run.h"

using namespace engine;

namespace {

// Runs the game from its command line and judges it by its exit code, its output and the file it
// leaves behind. One test saves a timeline, has a single run play it while recording, and compares
// the two as text. The other passes a timeline path that does not exist and expects a refusal.
class InputRecordCliTest : public testsupport::EngineTest {};

TEST_F(InputRecordCliTest, APlayedTimelineIsRecordedAgainEventForEvent) {
  const auto dir = Storage::PersistentDataPath();
  std::filesystem::create_directories(dir);
  ScriptedInput played;
  played.PointerDown(3, 0, {600, 300}).PointerUp(3, 0, {600, 300});  // between two frames
  played.PointerDown(5, 1, {700, 320}).PointerMove(7, 1, {740, 330}).PointerUp(9, 1, {740, 330});
  played.KeyPress(10, EKeyCode::Escape);
  ASSERT_TRUE(played.Save(dir / "in.txt"));

  // The last event falls on frame 10, so 20 frames leave room for the whole timeline. The quotes
  // keep a path with spaces in one argument.
  auto run = testsupport::RunTool("brookmere", "--headless --scene Island --frames 20 --data-dir \"" + dir.string() +
                                                   "\" --input \"" + (dir / "in.txt").string() +
                                                   "\" --record \"" + (dir / "out.txt").string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  auto recorded = ScriptedInput::Load(dir / "out.txt", &error);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->ToText(), played.ToText());
}

TEST_F(InputRecordCliTest, AMissingTimelineIsReportedAndNothingRuns) {
  auto run = testsupport::RunTool("brookmere", "--headless --frames 5 --input /nonexistent/in.txt --data-dir \"" +
                                                   Storage::PersistentDataPath().string() + "\"");
  // The exact code, with the option and path below, tells this refusal from other failures.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--input: /nonexistent/in.txt"), std::string::npos) << run.output;
}

}  // namespace
