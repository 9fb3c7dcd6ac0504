/*
 * Checks which animation events are delivered, how often, in what order and to whom. Each test
 * puts timed events in a clip, adds receivers to the animated object and runs frames that pass the
 * event times. Events fire for the span of time a frame covers, so one long frame delivers what
 * many short ones would. The later tests have receivers that change the object or its animator in
 * the middle of that delivery.
 */
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::EventRecorder;

namespace {

// The events cover the awkward times: the very start, the middle and the exact end. In a loop, End
// of one round and Begin of the next fall on the same moment.
const char* LOOPING_EVENTS = R"({
  "clips": { "walk": { "length": 1, "loop": true, "events": [
      { "time": 0, "function": "Begin" },
      { "time": 0.25, "function": "Hit", "float": 1.5, "int": 7, "string": "Step" },
      { "time": 1, "function": "End" } ] } },
  "states": [ { "name": "Walk", "clip": "walk" } ] })";

// Each case covers the same 2.5 s in different steps, with the counts expected for each function.
struct FrameCase {
  const char* label;
  int frames;
  float dt;
  int begins, hits, ends;
};

TEST_F(AnimTest, EventsFireOnceForEveryTimePassedWhateverTheFrames) {
  // Over 2.5 s of a 1 s loop: starts at 0, 1, 2; hits at 0.25, 1.25, 2.25; ends at 1, 2.
  const FrameCase cases[] = {
      {"small frames", 150, 1.0f / 60, 3, 3, 2},
      {"quarter frames", 10, 0.25f, 3, 3, 2},
      {"one long frame", 1, 2.5f, 3, 3, 2},
      {"uneven frames", 3, 2.5f / 3, 3, 3, 2},
  };
  // The quarter second frames stop exactly on event times such as 0.25 and 1, and an event there
  // must fire in just one of the two frames that meet. The total of 2.5 s lies between events, so
  // rounding in the sum cannot change the counts.
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.label);
    Animator* a = MakeAnimated(LOOPING_EVENTS);
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    Frames(c.frames, c.dt);
    EXPECT_EQ(rec->Count("Begin"), c.begins);
    EXPECT_EQ(rec->Count("Hit"), c.hits);
    EXPECT_EQ(rec->Count("End"), c.ends);
  }
}

TEST_F(AnimTest, EventsArriveInTimeOrderWithTheirParameters) {
  Animator* a = MakeAnimated(LOOPING_EVENTS);
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  Frames(1, 1.3f);
  // The frame passes 0, 0.25, 1, 1 and 1.25. At 1 s, End comes before the Begin of the next round.
  // The assertion is fatal because the loop below indexes five entries.
  ASSERT_EQ(rec->received.size(), 5u);
  const char* order[] = {"Begin", "Hit", "End", "Begin", "Hit"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rec->received[i].function, order[i]) << i;
  EXPECT_FLOAT_EQ(rec->received[1].f, 1.5f);
  EXPECT_EQ(rec->received[1].i, 7);
  EXPECT_EQ(rec->received[1].s, "Step");
}

TEST_F(AnimTest, AnEventAtTheEndOfAOnceClipFiresOnceThoughTimeGoesOn) {
  Animator* a = MakeAnimated(R"({ "clips": { "out": { "length": 0.5, "events": [ { "time": 0.5, "function": "HideMole" } ] } },
    "states": [ { "name": "Mole_Out", "clip": "out" } ] })");
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  // 29/60 s is about 0.483, just short of the event at 0.5; the next frame reaches it.
  Frames(29);
  EXPECT_EQ(rec->Count("HideMole"), 0);
  Frames(1);
  EXPECT_EQ(rec->Count("HideMole"), 1);
  Frames(120);
  EXPECT_EQ(rec->Count("HideMole"), 1);
  // After 150 frames, 2.5 s have passed on a clip of 0.5 s, so normalised time is about 5. It
  // keeps growing, yet the event does not repeat.
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 4.0f);
}

TEST_F(AnimTest, AnEventOnAnExitTimeFiresBeforeTheStateIsLeft) {
  Animator* a = MakeAnimated(R"({ "clips": {
      "pick": { "length": 1, "events": [ { "time": 0.5, "function": "AnimationSync" } ] },
      "idle": { "length": 1, "loop": true } },
    "states": [
      { "name": "PickUp", "clip": "pick", "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 0.5 } ] },
      { "name": "Idle", "clip": "idle" } ] })");
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  // The frame ends exactly on both the event and the exit. The state has changed to Idle by the
  // end, and the event of PickUp must still have been delivered.
  Frames(1, 0.5f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(rec->Count("AnimationSync"), 1);
}

TEST_F(AnimTest, EventsGoToEveryEnabledComponentOfTheAnimatedObjectOnly) {
  Animator* a = MakeAnimated(LOOPING_EVENTS);
  auto* first = a->gameObject().AddComponent<EventRecorder>();
  // The first recorder accepts the message, which must not stop it from reaching this one.
  auto* second = a->gameObject().AddComponent<EventRecorder>();
  auto* off = a->gameObject().AddComponent<EventRecorder>();
  off->SetEnabled(false);
  auto* child = GameObject::Create("child", &a->transform());
  auto* onChild = child->AddComponent<EventRecorder>();
  Frames(1, 0.3f);
  EXPECT_EQ(first->Count("Hit"), 1);
  EXPECT_EQ(second->Count("Hit"), 1);
  EXPECT_EQ(off->Count("Hit"), 0);
  EXPECT_EQ(onChild->Count("Hit"), 0);
}

TEST_F(AnimTest, AnEventWithoutReceiverIsLogged) {
  MakeAnimated(LOOPING_EVENTS);
  LogCapture log;
  // The event at time 0 fires in the very first frame, with no component there to accept it.
  Frames(1);
  EXPECT_TRUE(log.ContainsSubstring("\"Begin\""));
}

TEST_F(AnimTest, EventsFireFromBothStatesDuringATransition) {
  Animator* a = MakeAnimated(R"({ "parameters": [ {"name":"Go","type":"Trigger"} ],
    "clips": {
      "a": { "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Mid" } ] },
      "b": { "length": 1, "loop": true, "events": [ { "time": 0, "function": "Begin" } ] } },
    "states": [
      { "name": "A", "clip": "a", "transitions": [ { "to": "B", "duration": 1, "conditions": [{"parameter":"Go"}] } ] },
      { "name": "B", "clip": "b" } ] })");
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  a->SetTrigger("Go");
  // The transition lasts 1 s, so at 0.6 s both states are running: A has passed its event at 0.5
  // and B has passed the one at its start.
  Frames(1, 0.6f);
  EXPECT_EQ(rec->Count("Mid"), 1);
  EXPECT_EQ(rec->Count("Begin"), 1);
}

// Deactivates its own object when the mole's end event arrives, as a mole hides itself.
class Hider : public Component {
  ENGINE_COMPONENT(Hider)
  int calls = 0;
  bool OnMessage(std::string_view method, const MessageArgs&) override {
    if (method != "HideMole") return false;
    ++calls;
    // Switches the object off while the animator is still going through the events of the current
    // frame.
    gameObject().SetActive(false);
    return true;
  }
};

TEST_F(AnimTest, AReceiverThatHidesTheObjectStopsTheRestOfTheEvents) {
  Animator* a = MakeAnimated(R"({ "clips": { "c": { "length": 1, "events": [
      { "time": 0.2, "function": "HideMole" }, { "time": 0.4, "function": "Hit" } ] } },
    "states": [ { "name": "S", "clip": "c" } ] })");
  auto* hider = a->gameObject().AddComponent<Hider>();
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  // Both events, at 0.2 and 0.4, lie within this one frame. Hiding the object at the first drops
  // the second, though the recorder would accept it.
  Frames(1, 0.5f);
  EXPECT_EQ(hider->calls, 1);
  EXPECT_EQ(rec->Count("Hit"), 0);
  EXPECT_FALSE(a->gameObject().activeSelf());
}

// Resets its animator when the loop starts again.
class Resetter : public Component {
  ENGINE_COMPONENT(Resetter)
  Ref<Animator> animator;
  bool OnMessage(std::string_view method, const MessageArgs&) override {
    if (method != "Begin") return false;
    // Called from inside the animator's own advance, at each Begin.
    animator->Rebind();
    return true;
  }
};

TEST_F(AnimTest, ARebindFromAnEventTakesEffectAfterTheAdvance) {
  Animator* a = MakeAnimated(LOOPING_EVENTS);
  a->gameObject().AddComponent<Resetter>()->animator = a;
  auto* rec = a->gameObject().AddComponent<EventRecorder>();
  Frames(1, 1.3f);
  // Begin fires at 0 and 1, so a rebind is asked for twice. Both hits, at 0.25 and 1.25, still
  // arrive, which shows that the advance runs to its end first; only then does the time return to
  // 0 instead of staying at 1.3.
  EXPECT_EQ(rec->Count("Hit"), 2);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

}  // namespace
