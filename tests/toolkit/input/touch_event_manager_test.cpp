/*
 * Checks how TouchEventManager turns raw pointers into press, drag, stay, release and cancel
 * events and whom it sends them to. A scripted pointer is aimed at a box through the main camera;
 * the manager looks for a touchable under it, presses it and from then on sends it the later
 * events through its OnRelease and OnDrag lists. Probe objects write down what they hear as short
 * texts, and the tests compare those texts in order. The manager belongs to the running engine, so
 * a test that resets the engine has to run SetUp again before it uses the touch pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/camera.h"
#include "tests/support/engine_test.h"
#include "toolkit/input/touch_event_manager.h"

using namespace vardeno::tools;
using engine::Vector2;
using engine::Vector3;
using TE = PointerData::TypeEvent;

namespace {

const char* Name(TE t) {
  switch (t) {
    case TE::Release: return "release";
    case TE::Drag: return "drag";
    case TE::Stay: return "stay";
    case TE::Press: return "press";
    case TE::ForcePress: return "force";
    case TE::Cancel: return "cancel";
  }
  return "?";
}

// A touchable that writes what reaches it as "press 0", "drag 1", "cancel -1"; it keeps
// listening until the release of the pointer that pressed it (or a cancel).
class Probe : public engine::Component, public IDragable {
  ENGINE_COMPONENT(Probe)
  std::vector<std::string> heard;
  Vector3 hit{0, 0, 0};

  int IdInterraction() const override { return _id; }
  bool Enabled() const override { return _on; }
  void Enabled(bool on) override { _on = on; }
  // The probe never subscribes itself: the manager puts it on OnRelease and OnDrag when it is
  // pressed. The pointer's id is kept so that OnRelease can tell its own pointer from others.
  void OnPress(PointerData& d) override {
    _id = d.idPointer();
    hit = d.HitPosition;
    Note(d);
  }
  void OnRelease(PointerData& d) override {
    // Noted before the check, so the releases of other pointers show up in the record too.
    Note(d);
    // A probe pressed by finger 0 goes on listening when finger 1 lifts. A cancel carries id -1,
    // which matches no finger, so it is let through by its type.
    if (d.idPointer() != _id && d.type() != TE::Cancel) return;
    TouchEventManager::Instance()->OnRelease.Remove(this);
    TouchEventManager::Instance()->OnDrag.Remove(this);
  }
  void OnDrag(PointerData& d) override { Note(d); }

 private:
  void Note(const PointerData& d) { heard.push_back(std::string(Name(d.type())) + " " + std::to_string(d.idPointer())); }
  int _id = 0;
  bool _on = true;
};

using Heard = std::vector<std::string>;

class TouchEventManagerTest : public testsupport::EngineTest {
 protected:
  TouchEventManager* touch = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    // Ten units in front of the plane z = 0, where most boxes stand; their near face is then at z
    // = -0.5.
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    touch = TouchEventManager::Instance();
    Frames(2);
  }
  // A 3D (or 2D) box with a probe, at a world point.
  static Probe* Box(const std::string& name, Vector3 at, bool flat = false, bool withProbe = true) {
    // A box without a probe returns null but still has its collider, so it can stand in the way of
    // a press.
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform().SetPosition(at);
    if (flat)
      g->AddComponent<engine::BoxCollider2D>();
    else
      g->AddComponent<engine::BoxCollider>();
    return withProbe ? g->AddComponent<Probe>() : nullptr;
  }
  static Vector2 Screen(Vector3 world) {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Plays the timeline and runs its frames and one more.
  static void Run(const engine::ScriptedInput& script) {
    script.Play();
    // With the extra frame a script that only presses at frame 0 leaves "press 0" and "stay 0".
    Frames(script.length() + 1);
  }
};

TEST_F(TouchEventManagerTest, TwoFingersAtOnceAreToldApart) {
  touch->range = TouchEventManager::Dimension_3;
  Probe* left = Box("Left", {-2, 0, 0});
  Probe* right = Box("Right", {2, 0, 0});
  Vector2 l = Screen({-2, 0, 0}), r = Screen({2, 0, 0});
  engine::ScriptedInput script;
  script.PointerDown(0, 0, l).PointerDown(0, 1, r);
  script.PointerMove(1, 0, l + Vector2(40, 0));  // finger 0 drags...
  script.PointerUp(2, 1, r);                     // ...while finger 1 lifts
  script.PointerUp(3, 0, l + Vector2(40, 0));
  Run(script);

  // Both probes hear every pointer while they listen and each stops at its own release. A
  // frame's events go out by type, in the order the types were first seen (drag before stay).
  EXPECT_EQ(left->heard, (Heard{"press 0", "drag 0", "stay 1", "stay 0", "release 1", "release 0"}));
  // Ends at release 1: the probe took itself off both lists there and misses release 0.
  EXPECT_EQ(right->heard, (Heard{"press 1", "drag 0", "stay 1", "stay 0", "release 1"}));
  EXPECT_EQ(left->IdInterraction(), 0);
  EXPECT_EQ(right->IdInterraction(), 1);
  EXPECT_TRUE(touch->OnRelease.Empty());
  EXPECT_TRUE(touch->OnDrag.Empty());
}

TEST_F(TouchEventManagerTest, AFingerDownAndUpBetweenTwoFramesIsPressedThenReleased) {
  Probe* box = Box("Box", {0, 0, 0});
  touch->range = TouchEventManager::Dimension_3;
  engine::ScriptedInput script;
  // Both fall into frame 0, yet the press is reported in one frame and the release in the next,
  // with no stay between them, so a very quick tap is not lost.
  script.PointerDown(0, 0, Screen({0, 0, 0})).PointerUp(0, 0, Screen({0, 0, 0}));
  script.Play();
  Frames(1);
  EXPECT_TRUE(touch->IsInputDown());
  EXPECT_FALSE(touch->IsInputUp());
  Frames(1);
  EXPECT_FALSE(touch->IsInputDown());
  EXPECT_TRUE(touch->IsInputUp());
  EXPECT_EQ(box->heard, (Heard{"press 0", "release 0"}));
}

// Pointer ids of every event that the layer delivers, frame after frame.
class EventLog {
 public:
  explicit EventLog(TouchEventManager* touch) : _touch(touch) {
    // Drag and stay both arrive through OnDrag. Presses go through neither list but straight to
    // the object that is hit, which is why the log also needs a probe of its own.
    _ids[0] = touch->OnRelease.Add([this](PointerData& d) { Note(d); });
    _ids[1] = touch->OnDrag.Add([this](PointerData& d) { Note(d); });
    // A flat probe that covers the whole view.
    engine::GameObject* g = engine::GameObject::Create("Catch all");
    g->AddComponent<engine::BoxCollider2D>()->size = {100, 100};
    catchAll = g->AddComponent<Probe>();
  }
  // The two listeners point back to this object, so they must be gone before it is.
  ~EventLog() {
    _touch->OnRelease.Remove(_ids[0]);
    _touch->OnDrag.Remove(_ids[1]);
  }
  // A copy would remove the same two listeners a second time, and they would still write to the
  // first object.
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  Heard heard;
  Probe* catchAll = nullptr;

 private:
  TouchEventManager* _touch;
  int _ids[2] = {0, 0};
  void Note(const PointerData& d) { heard.push_back(std::string(Name(d.type())) + " " + std::to_string(d.idPointer())); }
};

TEST_F(TouchEventManagerTest, FingerZeroIsNotCountedTwiceAsTheMouse) {
  struct Case {
    bool simulateMouse;
    int finger;
    bool alsoClickMouse;
    Heard presses;  // what the catch-all object is pressed by, in order
  };
  const Case cases[] = {
      {true, 0, false, {"press 0"}},              // finger 0 also drives the mouse: reported once
      {false, 0, false, {"press 0"}},             // switched off: the mouse stays up anyway
      {true, 1, true, {"press 1", "press -1"}},   // finger 1 is not the mouse: both are reported
      {false, 1, true, {"press 1", "press -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.simulateMouse) + " finger " + std::to_string(c.finger));
    // Gives every case an engine without pointers or objects from the one before. SetUp then
    // fetches the new manager, which has to happen before EventLog subscribes to it.
    engine::Engine::Instance().Reset();
    SetUp();
    engine::Input::SetSimulateMouseWithTouches(c.simulateMouse);
    EventLog log(touch);
    Probe* all = log.catchAll;
    engine::ScriptedInput script;
    const Vector2 p = Screen({0, 0, 0});
    script.PointerDown(0, c.finger, p).PointerUp(3, c.finger, p);
    // The mouse has pointer id -1, hence "press -1" in the expected lists.
    if (c.alsoClickMouse) script.PointerDown(0, engine::Input::MOUSE_POINTER_ID, p).PointerUp(3, -1, p);
    Run(script);
    Heard presses;
    for (const std::string& h : all->heard)
      if (h.rfind("press", 0) == 0) presses.push_back(h);
    EXPECT_EQ(presses, c.presses);
    // Every pointer that was pressed is released exactly once.
    for (const std::string& press : c.presses) {
      // Keeps the part from the blank on: "press -1" becomes "release -1".
      std::string release = "release" + press.substr(5);
      EXPECT_EQ(std::count(log.heard.begin(), log.heard.end(), release), 1) << release;
    }
  }
}

TEST_F(TouchEventManagerTest, AMoveWithinTheDeadZoneIsStayAndBeyondItDrag) {
  struct Case {
    float move;
    const char* expected;
  };
  // The moves of 15 and 25 pixels lie on either side of the dead zone's edge.
  for (Case c : {Case{15, "stay 2"}, Case{25, "drag 2"}}) {
    SCOPED_TRACE(c.move);
    EventLog log(touch);
    engine::ScriptedInput script;
    script.PointerDown(0, 2, {100, 100}).PointerMove(2, 2, {100 + c.move, 100}).PointerUp(4, 2, {100 + c.move, 100});
    script.Play();
    // Runs frames 0 to 2, so the last event heard is the one for the move at frame 2, before the
    // finger lifts at frame 4.
    Frames(3);
    // back() on an empty vector is undefined, so the test stops here if nothing was heard.
    ASSERT_FALSE(log.heard.empty());
    EXPECT_EQ(log.heard.back(), c.expected);
    // Lets the release at frame 4 go through, so finger 2 is up again when the next case presses
    // it.
    Frames(3);
  }
}

TEST_F(TouchEventManagerTest, PauseCancelsEveryListenerAndStopsTheEventsUntilResume) {
  touch->range = TouchEventManager::Dimension_3;
  Probe* box = Box("Box", {0, 0, 0});
  engine::ScriptedInput hold;
  hold.PointerDown(0, 0, Screen({0, 0, 0}));
  Run(hold);
  ASSERT_TRUE(touch->IsInputStay());

  touch->Pause();
  // The cancel arrives inside Pause itself, as no frame runs in between, and makes the probe leave
  // both lists.
  EXPECT_EQ(box->heard, (Heard{"press 0", "stay 0", "cancel -1"}));
  EXPECT_FALSE(touch->IsInputDown() || touch->IsInputDragOrStay() || touch->IsInputUp());
  EXPECT_TRUE(touch->OnRelease.Empty());

  engine::ScriptedInput more;
  // Finger 0 lifts and finger 1 goes down on the box while paused. Neither is reported, and finger
  // 1 is still down at Resume.
  more.PointerUp(0, 0, Screen({0, 0, 0})).PointerDown(2, 1, Screen({0, 0, 0}));
  Run(more);
  EXPECT_EQ(box->heard.size(), 3u);  // nothing while paused
  EXPECT_FALSE(touch->IsRunning());

  touch->Resume();
  engine::ScriptedInput again;
  // Lifting finger 1 tells the box nothing, since its press was never delivered; a new press by
  // finger 0 is heard as usual.
  again.PointerUp(0, 1, Screen({0, 0, 0})).PointerDown(1, 0, Screen({0, 0, 0}));
  Run(again);
  // Skips the three entries from before the pause.
  EXPECT_EQ(Heard(box->heard.begin() + 3, box->heard.end()), (Heard{"press 0", "stay 0"}));
}

TEST_F(TouchEventManagerTest, PressSearchOrderAcrossOverlappingObjects) {
  struct Case {
    const char* name;
    int32_t range;
    bool multipleTouch;
    bool bubbleTouch;
    bool frontHasProbe;
    bool frontPressed, backPressed;
  };
  // bubbleTouch works in opposite ways in the two searches: switched on, it lets a press through
  // an untouchable 3D box, but makes an untouchable 2D box block it. multipleTouch decides whether
  // the search goes on after a touchable was pressed.
  const Case cases[] = {
      {"3D nearer only", TouchEventManager::Dimension_3, false, false, true, true, false},
      {"3D both, nearer first", TouchEventManager::Dimension_3, true, false, true, true, true},
      {"3D untouchable front lets it through", TouchEventManager::Dimension_3, false, true, false, false, true},
      {"2D untouchable front without bubbling lets it through", TouchEventManager::Dimension_2, false, false, false,
       false, true},
      {"2D untouchable front with bubbling blocks it", TouchEventManager::Dimension_2, false, true, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Instance().Reset();
    SetUp();
    touch->range = c.range;
    touch->multipleTouch = c.multipleTouch;
    touch->bubbleTouch = c.bubbleTouch;
    const bool flat = c.range == TouchEventManager::Dimension_2;
    Probe* front = Box("Front", {0, 0, 0}, flat, c.frontHasProbe);
    // Straight behind the front box as seen from the camera, so one ray through the centre crosses
    // both.
    Probe* back = Box("Back", {0, 0, 3}, flat, true);
    engine::ScriptedInput tap;
    tap.Tap(0, Screen({0, 0, 0}), 0);
    Run(tap);
    // The front pointer is null in the cases without a probe; the test for it comes first, and the
    // result is then false, as those cases expect.
    EXPECT_EQ(front && !front->heard.empty() && front->heard.front() == "press 0", c.frontPressed);
    EXPECT_EQ(!back->heard.empty() && back->heard.front() == "press 0", c.backPressed);
    if (c.frontPressed) {
      // A 3D hit lies on the near face, half a unit before the centre: 0 - 0.5 = -0.5.
      EXPECT_NEAR(front->hit.z, flat ? 0.0f : -0.5f, 1e-4f);
    }
  }
}

TEST_F(TouchEventManagerTest, APressOverAnOnScreenControlReachesNoObject) {
  touch->range = TouchEventManager::Dimension_3;
  Probe* box = Box("Box", {0, 0, 0});
  // Claims that every pointer is over a control, wherever it is.
  engine::Input::SetPointerOverUIQuery([](int, Vector2) { return true; });
  engine::ScriptedInput tap;
  tap.Tap(0, Screen({0, 0, 0}), 0);
  Run(tap);
  // Taken back before the check so that later tests can press objects again.
  engine::Input::SetPointerOverUIQuery(nullptr);
  EXPECT_TRUE(box->heard.empty());
}

TEST_F(TouchEventManagerTest, AFailingSubscriberIsLoggedAndDroppedAndTheOthersStillHear) {
  engine::LogCapture log;
  int heard = 0;
  // Added first, so the counter behind it is reached only if the manager carries on after the
  // exception.
  touch->OnRelease.Add([](PointerData&) { throw std::runtime_error("listener broke"); });
  touch->OnRelease.Add([&](PointerData&) { ++heard; });
  touch->ReleaseAll();
  // The second round shows that the failing listener was dropped: the counter reaches 2, but the
  // message is logged once.
  touch->ReleaseAll();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(log.Count("listener broke"), 1);
  EXPECT_EQ(touch->OnRelease.Count(), 1u);
  touch->OnRelease.Clear();  // the listener refers to this test's locals
}

TEST_F(TouchEventManagerTest, ADestroyedListenerIsNoLongerCalled) {
  touch->range = TouchEventManager::Dimension_3;
  Probe* box = Box("Box", {0, 0, 0});
  engine::ScriptedInput hold;
  hold.PointerDown(0, 0, Screen({0, 0, 0}));
  Run(hold);
  ASSERT_EQ(touch->OnRelease.Count(), 1u);
  // Destroyed while the finger is still down, so the probe never gets the release at which it
  // would remove itself.
  engine::Destroy(&box->gameObject());
  Frames(1);
  // The list has to drop the entry by itself, as nothing here calls Remove.
  EXPECT_EQ(touch->OnRelease.Count(), 0u);
  touch->ReleaseAll();  // must not reach the destroyed probe
}

}  // namespace
