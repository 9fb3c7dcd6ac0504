/*
 * Checks how queued input events become the state a game reads from Input: touches, keys, mouse
 * buttons and the pointer. The tests share one pattern: queue events, run frames, read the state
 * back, since a queued event shows nothing until a frame has applied it. The rule behind many of
 * them is that a press and its release queued together are spread over two frames, so that code
 * polling once a frame sees both, while other keys and fingers go ahead. Later tests cover what
 * happens to state and queue on release and reset, and the order of events and component updates.
 */
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class InputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
  }
  static void Queue(const InputEvent& e) { Input::QueueEvent(e); }
  static void Frame() { Frames(1); }
};

// "B0 M1" lists the current touches: phase letter and finger id, in touch order.
std::string TouchSummary() {
  std::string s;
  for (const Touch& t : Input::touches()) {
    // Indexed by the numeric value of the phase, so the letters must stay in the order of
    // ETouchPhase: Began, Moved, Stationary, Ended, Canceled.
    const char* letters = "BMSEC";
    if (!s.empty()) s += ' ';
    s += letters[static_cast<int>(t.phase)];
    s += std::to_string(t.fingerId);
  }
  return s;
}

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEnded) {
  Queue(InputEvent::FingerDown(0, {10, 20}));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, ETouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(10, 20));
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Stationary);

  // From (10,20) the finger goes to (13,20), then (15,24). The delta is taken from where the last
  // frame left it, giving (5,4); measured from the previous event it would be (2,4).
  Queue(InputEvent::FingerMove(0, {13, 20}));
  Queue(InputEvent::FingerMove(0, {15, 24}));
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, ETouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(15, 24));
  EXPECT_EQ(t.deltaPosition, Vector2(5, 4));  // both moves of the frame add up

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  // A release carries a position of its own: going from (15,24) to (16,24) still counts as a delta
  // of (1,0) in the Ended frame.
  Queue(InputEvent::FingerUp(0, {16, 24}));
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, ETouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, Vector2(1, 0));

  // An ended touch stays listed for the one frame that reports it and is gone in the next.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// The phase follows the net change over the frame, not the arrival of move events: x goes 10, 30,
// 10, so the finger has not moved.
TEST_F(InputTest, MoveBackToTheSamePlaceWithinAFrameIsStationary) {
  Queue(InputEvent::FingerDown(0, {10, 10}));
  Frame();
  Queue(InputEvent::FingerMove(0, {30, 10}));
  Queue(InputEvent::FingerMove(0, {10, 10}));
  Frame();
  EXPECT_EQ(TouchSummary(), "S0");
}

struct BetweenFramesCase {
  const char* name;
  std::vector<InputEvent> events;        // all queued before the first frame
  // Its length also decides how many frames the test runs.
  std::vector<std::string> perFrame;     // TouchSummary() after each frame
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then print the case name instead of raw bytes.
void PrintTo(const BetweenFramesCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface to InputTest. TestWithParam would bring a second testing::Test
// base with it.
class TouchBetweenFramesTest : public InputTest, public ::testing::WithParamInterface<BetweenFramesCase> {};

// With everything queued up front, the frames have to spread the events out. Two taps of one
// finger are four events and take four frames, B0 E0 B0 E0. A move between down and up gets no
// frame of its own, so DownMoveUp goes straight from B0 to E0.
TEST_P(TouchBetweenFramesTest, NoPhaseIsLost) {
  for (const InputEvent& e : GetParam().events) Queue(e);
  for (size_t i = 0; i < GetParam().perFrame.size(); ++i) {
    Frame();
    EXPECT_EQ(TouchSummary(), GetParam().perFrame[i]) << "frame " << i;
  }
}

// The lambda at the end turns the case name into part of the test name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchBetweenFramesTest,
    ::testing::Values(
        BetweenFramesCase{"DownUp", {InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerUp(0, {1, 1})},
                          {"B0", "E0", ""}},
        BetweenFramesCase{"DownCancel", {InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerCancel(0, {1, 1})},
                          {"B0", "C0", ""}},
        BetweenFramesCase{"DownMoveUp",
                          {InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerMove(0, {5, 1}),
                           InputEvent::FingerUp(0, {5, 1})},
                          {"B0", "E0", ""}},
        BetweenFramesCase{"TwoTapsOfOneFinger",
                          {InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerUp(0, {1, 1}),
                           InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerUp(0, {1, 1})},
                          {"B0", "E0", "B0", "E0", ""}},
        BetweenFramesCase{"OtherFingerIsNotHeldBack",
                          {InputEvent::FingerDown(0, {1, 1}), InputEvent::FingerDown(1, {9, 9}),
                           InputEvent::FingerUp(0, {1, 1}), InputEvent::FingerUp(1, {9, 9})},
                          {"B0 B1", "E0 E1", ""}},
        BetweenFramesCase{"UpWithoutDownIsIgnored", {InputEvent::FingerUp(3, {1, 1})}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// GetKeyDown and GetKeyUp mark the change and hold for one frame, while GetKey follows the held
// state. In the release frame GetKeyUp is already true and GetKey already false.
TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
  Queue(InputEvent::KeyDown(EKeyCode::Space));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(EKeyCode::Space));
  EXPECT_TRUE(Input::GetKey(EKeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(EKeyCode::Space));
  EXPECT_TRUE(Input::GetKey(EKeyCode::Space));
  Queue(InputEvent::KeyDown(EKeyCode::Space));  // auto-repeat while held
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(EKeyCode::Space));
  Queue(InputEvent::KeyUp(EKeyCode::Space));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(EKeyCode::Space));
  EXPECT_FALSE(Input::GetKey(EKeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(EKeyCode::Space));
}

// Holding back works per key: the release of Escape waits a frame, yet the LeftArrow press queued
// behind it is applied at once.
TEST_F(InputTest, KeyTappedBetweenFramesIsDownOneFrameAndUpTheNext) {
  Queue(InputEvent::KeyDown(EKeyCode::Escape));
  Queue(InputEvent::KeyUp(EKeyCode::Escape));
  Queue(InputEvent::KeyDown(EKeyCode::LeftArrow));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(EKeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(EKeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(EKeyCode::LeftArrow));  // other keys are not held back
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(EKeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(EKeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(EKeyCode::Escape));
}

TEST_F(InputTest, KeysByNameAndTheCancelButton) {
  Queue(InputEvent::KeyDown(EKeyCode::Escape));
  Queue(InputEvent::KeyDown(EKeyCode::KeypadEnter));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_TRUE(Input::GetKeyDown("enter"));
  EXPECT_FALSE(Input::GetKeyDown("return"));
  EXPECT_TRUE(Input::GetButtonDown("Cancel"));
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));

  // Capturing starts here, so only the three lookups below are counted. Two of them repeat one key
  // name, which leaves two errors: one for the key and one for the button.
  LogCapture log;
  EXPECT_FALSE(Input::GetKeyDown("no such key"));
  EXPECT_FALSE(Input::GetKeyDown("no such key"));
  EXPECT_FALSE(Input::GetButtonDown("Fly"));
  EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 2u);  // each unknown name once
}

// A release that is held back keeps its position back too, so the pointer reads (40,30) in the
// down frame and reaches (42,30) only with the release.
TEST_F(InputTest, MouseButtonClickedBetweenFramesIsSeenDownThenUp) {
  Queue(InputEvent::MouseDown(0, {40, 30}));
  Queue(InputEvent::MouseUp(0, {42, 30}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(EKeyCode::Mouse0));
  EXPECT_EQ(Input::mousePosition(), Vector2(40, 30));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(42, 30));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, FingerZeroDrivesTheMouseByDefault) {
  ASSERT_TRUE(Input::simulateMouseWithTouches());
  // Finger 1 goes down first to show that the finger id decides, not the place in the touch list.
  Queue(InputEvent::FingerDown(1, {5, 5}));
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));  // only finger 0 counts
  Queue(InputEvent::FingerDown(0, {100, 50}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));
  Queue(InputEvent::FingerMove(0, {110, 55}));
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(110, 55));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Queue(InputEvent::FingerUp(0, {111, 55}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(111, 55));
}

TEST_F(InputTest, SwitchedOffTouchesLeaveTheMouseAlone) {
  Input::SetSimulateMouseWithTouches(false);
  // Gives the mouse a known position; if finger 0 still drove it, the pointer would end at
  // (100,50) instead of (1,2).
  Queue(InputEvent::MouseMove({1, 2}));
  Queue(InputEvent::FingerDown(0, {100, 50}));
  Frame();
  EXPECT_EQ(TouchSummary(), "B0");
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(1, 2));
}

TEST_F(InputTest, SwitchingOffWhileFingerZeroIsDownReleasesTheMouse) {
  Queue(InputEvent::FingerDown(0, {100, 50}));
  Frame();
  ASSERT_TRUE(Input::GetMouseButton(0));
  // The simulated button is held at this point. The next frame must report its release, or it
  // would stay down for good; the real finger-up later must not report a second one.
  Input::SetSimulateMouseWithTouches(false);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(TouchSummary(), "S0");  // the finger itself stays down
  Queue(InputEvent::FingerUp(0, {100, 50}));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, QuickTapsInOnePlaceCount) {
  // Reads the count in the frame where the finger lands. The extra frame after the release lets
  // the ended touch leave the list, so index 0 is the new touch at the next tap.
  auto tap = [](Vector2 p) {
    Queue(InputEvent::FingerDown(0, p));
    Frame();
    int count = Input::GetTouch(0).tapCount;
    Queue(InputEvent::FingerUp(0, p));
    Frame();
    Frame();
    return count;
  };
  EXPECT_EQ(tap({50, 50}), 1);
  // Only 5 and 2 pixels off the first tap, so it continues the series; the next one is 245 pixels
  // away and starts a new one.
  EXPECT_EQ(tap({55, 52}), 2);
  EXPECT_EQ(tap({300, 50}), 1);  // too far away
  Frames(60);                     // a second later
  EXPECT_EQ(tap({300, 50}), 1);
}

TEST_F(InputTest, PointerOverUIAsksTheInstalledQuery) {
  EXPECT_FALSE(Input::IsPointerOverUI());
  std::vector<int> asked;
  Input::SetPointerOverUIQuery([&](int id, Vector2 p) {
    asked.push_back(id);
    return p.x < 100;  // a panel along the left edge
  });
  Queue(InputEvent::MouseMove({50, 10}));
  // Finger 1 is used because finger 0 would also drive the mouse and pull it to x = 150, off the
  // panel.
  Queue(InputEvent::FingerDown(1, {150, 10}));
  Frame();
  EXPECT_TRUE(Input::IsPointerOverUI(Input::MOUSE_POINTER_ID));
  EXPECT_FALSE(Input::IsPointerOverUI(1));
  EXPECT_FALSE(Input::IsPointerOverUI(4));  // no such finger: not asked
  EXPECT_EQ(asked, (std::vector<int>{-1, 1}));
  // The query holds a reference to the local vector, so it must be removed before the test
  // returns.
  Input::SetPointerOverUIQuery(nullptr);
}

TEST_F(InputTest, GetTouchOutOfRangeIsReported) {
  LogCapture log;
  // With no touches, index 0 is out of range: the call logs one error and returns a placeholder
  // with finger id -1 and phase Canceled.
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, -1);
  EXPECT_EQ(t.phase, ETouchPhase::Canceled);
  EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 1u);
}

TEST_F(InputTest, ReleaseAllLetsNothingStayDown) {
  Queue(InputEvent::KeyDown(EKeyCode::UpArrow));
  Queue(InputEvent::MouseDown(1, {3, 3}));
  Queue(InputEvent::FingerDown(0, {5, 5}));
  Frame();
  Queue(InputEvent::KeyDown(EKeyCode::A));  // still queued when focus goes
  Queue(InputEvent::FingerDown(2, {7, 7}));
  Input::ReleaseAll();
  // More than one frame, so that releases can be reported first and anything left in the queue
  // would have time to show up.
  Frames(3);
  EXPECT_FALSE(Input::anyKey());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, EngineResetForgetsEverything) {
  Queue(InputEvent::KeyDown(EKeyCode::Space));
  Queue(InputEvent::FingerDown(0, {5, 5}));
  Frame();
  // Set away from its default, so that the check after the reset proves the setting was restored.
  Input::SetSimulateMouseWithTouches(false);
  Queue(InputEvent::KeyDown(EKeyCode::B));
  Engine::Instance().Reset();
  EXPECT_FALSE(Input::GetKey(EKeyCode::Space));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::simulateMouseWithTouches());
  Frame();
  EXPECT_FALSE(Input::GetKey(EKeyCode::B));  // the queue went too
}

class ReturnProbe : public Component {
  ENGINE_COMPONENT(ReturnProbe)
  std::vector<bool> seen;
  // Every frame.
  void Update() override { seen.push_back(Input::GetKeyDown(EKeyCode::Return)); }
};

// The key is queued before the second frame, and the probe sees it in that frame's Update. If
// updates ran before events, the press would not yet be there at index 1.
TEST_F(InputTest, EventsAreAppliedBeforeUpdates) {
  auto* probe = GameObject::Create("probe")->AddComponent<ReturnProbe>();
  Frame();
  Queue(InputEvent::KeyDown(EKeyCode::Return));
  Frames(2);
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
