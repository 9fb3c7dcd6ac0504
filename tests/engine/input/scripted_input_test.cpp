/*
 * Checks timelines of input events: building them with script calls, playing them into Input,
 * turning them into text and back, and recording a live session. A script numbers its frames from
 * the call to Play(), and its effects are read through Input as for real devices. The longest test
 * joins the pieces: it records a session to a file, resets the engine, loads the file and compares
 * what Input reports frame by frame.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class ScriptedInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
  }
  static void Frame() { Frames(1); }
};

// Everything a game can read from Input, as one line.
std::string Snapshot() {
  // Runs are compared as text, so a difference shows up in the failure message. Floats print with
  // the stream's default six significant digits; smaller differences go unnoticed.
  std::ostringstream s;
  s << "mouse " << Input::mousePosition().x << "," << Input::mousePosition().y << " b";
  for (int b = 0; b < 3; ++b)
    s << Input::GetMouseButton(b) << Input::GetMouseButtonDown(b) << Input::GetMouseButtonUp(b);
  for (EKeyCode k : {EKeyCode::Space, EKeyCode::Escape, EKeyCode::UpArrow})
    s << " " << KeyCodeName(k) << Input::GetKey(k) << Input::GetKeyDown(k) << Input::GetKeyUp(k);
  for (const Touch& t : Input::touches())
    s << " t" << t.fingerId << ":" << static_cast<int>(t.phase) << "@" << t.position.x << "," << t.position.y << "d"
      << t.deltaPosition.x << "," << t.deltaPosition.y << "x" << t.tapCount;
  return s.str();
}

std::string Phases() {
  std::string s;
  // The phase value indexes the literal, so the letters must keep the order of ETouchPhase.
  for (const Touch& t : Input::touches()) s += "BMSEC"[static_cast<int>(t.phase)];
  return s;
}

TEST_F(ScriptedInputTest, FramesCountFromWhenTheScriptStarts) {
  // Frames run before the script starts; if it used the engine's frame count, a press at frame 2
  // would already be in the past.
  Frames(5);
  ScriptedInput script;
  script.KeyPress(2, EKeyCode::Space);
  script.Play();
  std::vector<int> downAt, upAt;
  for (int f = 0; f < 6; ++f) {
    Frame();
    if (Input::GetKeyDown(EKeyCode::Space)) downAt.push_back(f);
    if (Input::GetKeyUp(EKeyCode::Space)) upAt.push_back(f);
  }
  EXPECT_EQ(downAt, std::vector<int>{2});
  EXPECT_EQ(upAt, std::vector<int>{3});
}

TEST_F(ScriptedInputTest, DragWithAFingerGoesThroughEveryPhase) {
  ScriptedInput script;
  // Three points two frames apart: down at frame 0, moves at 2 and 4, up at 6. The frames between
  // are stationary and frame 7 has no touch, which gives BSMSMSE-.
  script.Drag(0, {{0, 0}, {10, 0}, {20, 5}}, 2, 0);
  int id = script.Play();
  std::string seen;
  for (int f = 0; f < 8; ++f) {
    Frame();
    seen += Phases().empty() ? "-" : Phases();
  }
  EXPECT_EQ(seen, "BSMSMSE-");
  EXPECT_FALSE(ScriptedInput::IsPlaying(id));
}

// With no pointer given, Tap uses the left mouse button: down at frame 1, up at frame 2. Pointer
// -2 is mouse button 1, pressed at frame 3 for two frames: down at 3, still held at 4, up at 5.
TEST_F(ScriptedInputTest, TapWithTheMouseClicksTheLeftButton) {
  ScriptedInput script;
  script.Tap(1, {30, 40});
  script.Press(3, {1, 1}, 2, -2);  // right button held two frames
  script.Play();
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(ScriptedInputTest, StopEndsAPlayback) {
  ScriptedInput script;
  script.KeyPress(1, EKeyCode::Escape);
  int id = script.Play();
  EXPECT_TRUE(ScriptedInput::IsPlaying(id));
  // Stopped before any frame has run, so the press due at frame 1 never reaches Input, and neither
  // does its release.
  ScriptedInput::Stop(id);
  Frames(3);
  EXPECT_FALSE(Input::GetKey(EKeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(EKeyCode::Escape));
}

// Values such as 0.1f and 1e-7f come back equal only if the text has enough digits. The last press
// starts at frame 6 and lasts 3 frames, so its release is at 9 and the length, one past the last
// frame, is 10.
TEST_F(ScriptedInputTest, TextKeepsEveryEventExactly) {
  ScriptedInput script;
  script.KeyPress(0, EKeyCode::KeypadEnter)
      .PointerDown(3, 1, {0.1f, 1e-7f})
      .PointerMove(3, 1, {1234.5677f, -3.0f})
      .PointerCancel(4, 1, {1234.5677f, -3.0f})
      .PointerMove(5, -1, {640, 359.5f})
      .Press(6, {7, 8}, 3, -3);
  std::string error;
  auto back = ScriptedInput::FromText(script.ToText(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, script);
  EXPECT_EQ(back->length(), 10);
}

TEST_F(ScriptedInputTest, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Comment and blank lines count towards the line number, as the second case shows. MouseMove
  // takes only x and y, so a third number is an error, and frame numbers cannot be negative.
  for (const Case& c : {
           Case{"0 KeyDown Space\nx KeyDown Space\n", "line 2: expected a frame number and an event type"},
           Case{"# comment\n\n1 Jump 3\n", "line 3: unknown event type \"Jump\""},
           Case{"1 KeyDown Nope\n", "line 1: unknown key \"Nope\""},
           Case{"1 MouseDown 0 10\n", "line 1: expected an id, x and y"},
           Case{"1 MouseMove 1 2 3\n", "line 1: expected x and y"},
           Case{"-1 KeyUp Space\n", "line 1: expected a frame number and an event type"},
       }) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::FromText(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST_F(ScriptedInputTest, RecordedSessionReplaysTheSameFrames) {
  auto file = Storage::PersistentDataPath() / "session.txt";
  std::vector<std::string> original;
  {
    InputRecorder recorder;
    ASSERT_TRUE(recorder.Start(file));
    original.push_back(Snapshot());
    Frame();
    original.push_back(Snapshot());
    Input::QueueEvent(InputEvent::FingerDown(0, {10, 10}));
    Input::QueueEvent(InputEvent::FingerUp(0, {10, 10}));  // between two frames
    Input::QueueEvent(InputEvent::KeyDown(EKeyCode::Space));
    for (int f = 0; f < 3; ++f) {
      Frame();
      original.push_back(Snapshot());
    }
    Input::QueueEvent(InputEvent::KeyUp(EKeyCode::Space));
    Input::QueueEvent(InputEvent::MouseDown(2, {5, 6}));
    Input::QueueEvent(InputEvent::FingerDown(1, {50, 60}));
    Frame();
    original.push_back(Snapshot());
    Input::QueueEvent(InputEvent::FingerMove(1, {52.25f, 61}));
    Input::QueueEvent(InputEvent::MouseUp(2, {5, 6}));
    for (int f = 0; f < 3; ++f) {
      Frame();
      original.push_back(Snapshot());
    }
    recorder.Stop();
    // Three events before the first group of frames, three before the next and two after it make
    // eight.
    EXPECT_EQ(recorder.timeline().events().size(), 8u);
  }

  // Clears what the live session left in Input, so that the replay starts from the state the
  // recording started from.
  Engine::Instance().Reset();
  std::string error;
  auto loaded = ScriptedInput::Load(file, &error);
  ASSERT_TRUE(loaded) << error;
  std::vector<std::string> replayed{Snapshot()};
  loaded->Play();
  // One snapshot before playing and eight after it match the nine taken while recording: 1 + 1 + 3
  // + 1 + 3.
  for (int f = 0; f < 8; ++f) {
    Frame();
    replayed.push_back(Snapshot());
  }
  EXPECT_EQ(replayed, original);
}

TEST_F(ScriptedInputTest, RecorderStopsOnEngineReset) {
  InputRecorder recorder;
  recorder.Start();
  // The reset must end the recording by itself; the key queued afterwards would otherwise land in
  // the timeline.
  Engine::Instance().Reset();
  EXPECT_FALSE(recorder.recording());
  Input::QueueEvent(InputEvent::KeyDown(EKeyCode::A));
  Frame();
  EXPECT_TRUE(recorder.timeline().empty());
}

TEST_F(ScriptedInputTest, RecorderReportsAnUnwritableFile) {
  InputRecorder recorder;
  EXPECT_FALSE(recorder.Start(Storage::PersistentDataPath() / "no" / "such" / "dir" / "f.txt"));
  EXPECT_FALSE(recorder.recording());
}

}  // namespace
