/*
 * Checks when an animator changes state and how it measures time. Small controllers written as
 * JSON isolate one rule each: conditions, triggers, exit times, blends, transitions from any
 * state, speeds and layers. A test sets parameters, runs frames of known length and compares the
 * current state and its normalised time with values worked out by hand. Time left over in a frame
 * after a change goes to the new state, and many expected numbers rest on that.
 */
#include <cmath>

#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// Two states of one second each; A goes to B under the condition given.
std::string TwoStates(const std::string& parameters, const std::string& conditions) {
  // Both arguments are pasted inside array brackets, so either may hold several objects separated
  // by commas. The transition gives no duration, and the tests expect B to be current in the same
  // frame the conditions hold.
  return R"({ "parameters": [)" + parameters + R"(],
    "clips": { "one": { "length": 1, "loop": true } },
    "states": [
      { "name": "A", "clip": "one", "transitions": [ { "to": "B", "conditions": [)" +
         conditions + R"(] } ] },
      { "name": "B", "clip": "one" } ] })";
}

struct ConditionCase {
  const char* label;
  const char* parameter;  // JSON of one parameter named "p"
  const char* condition;  // JSON of one condition on "p"
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*set)(Animator&);
  bool leaves;
};

// Most modes appear once where they hold and once where they do not, with equality as the failing
// side of Greater and Less. Defaults are chosen so that no case leaves A before its setter runs.
// The Less case on a float, for example, starts at 1, because a default of 0 would already be
// below 0.5.
const ConditionCase CONDITION_CASES[] = {
    {"bool If, set", R"({"name":"p","type":"Bool"})", R"({"parameter":"p","mode":"If"})",
     [](Animator& a) { a.SetBool("p", true); }, true},
    {"bool If, unset", R"({"name":"p","type":"Bool"})", R"({"parameter":"p","mode":"If"})", [](Animator&) {}, false},
    {"bool IfNot, default true", R"({"name":"p","type":"Bool","default":true})", R"({"parameter":"p","mode":"IfNot"})",
     [](Animator&) {}, false},
    {"bool IfNot, cleared", R"({"name":"p","type":"Bool","default":true})", R"({"parameter":"p","mode":"IfNot"})",
     [](Animator& a) { a.SetBool("p", false); }, true},
    {"float Greater, above", R"({"name":"p","type":"Float"})", R"({"parameter":"p","mode":"Greater","threshold":0.5})",
     [](Animator& a) { a.SetFloat("p", 0.51f); }, true},
    {"float Greater, equal", R"({"name":"p","type":"Float"})", R"({"parameter":"p","mode":"Greater","threshold":0.5})",
     [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
    {"float Less, below", R"({"name":"p","type":"Float","default":1})", R"({"parameter":"p","mode":"Less","threshold":0.5})",
     [](Animator& a) { a.SetFloat("p", -3.0f); }, true},
    {"int Greater, above", R"({"name":"p","type":"Int"})", R"({"parameter":"p","mode":"Greater","threshold":2})",
     [](Animator& a) { a.SetInteger("p", 3); }, true},
    {"int Less, equal", R"({"name":"p","type":"Int","default":5})", R"({"parameter":"p","mode":"Less","threshold":2})",
     [](Animator& a) { a.SetInteger("p", 2); }, false},
    {"int Equals, equal", R"({"name":"p","type":"Int"})", R"({"parameter":"p","mode":"Equals","threshold":4})",
     [](Animator& a) { a.SetInteger("p", 4); }, true},
    {"int Equals, other", R"({"name":"p","type":"Int"})", R"({"parameter":"p","mode":"Equals","threshold":4})",
     [](Animator& a) { a.SetInteger("p", 5); }, false},
    {"int NotEqual, default", R"({"name":"p","type":"Int","default":4})", R"({"parameter":"p","mode":"NotEqual","threshold":4})",
     [](Animator&) {}, false},
    {"int NotEqual, other", R"({"name":"p","type":"Int","default":4})", R"({"parameter":"p","mode":"NotEqual","threshold":4})",
     [](Animator& a) { a.SetInteger("p", -1); }, true},
    {"trigger If, set", R"({"name":"p","type":"Trigger"})", R"({"parameter":"p","mode":"If"})",
     [](Animator& a) { a.SetTrigger("p"); }, true},
    {"trigger If, set then reset", R"({"name":"p","type":"Trigger"})", R"({"parameter":"p","mode":"If"})",
     [](Animator& a) {
       a.SetTrigger("p");
       a.ResetTrigger("p");
     },
     false},
};

TEST_F(AnimTest, ConditionsOnEveryParameterType) {
  for (const ConditionCase& c : CONDITION_CASES) {
    SCOPED_TRACE(c.label);
    Animator* a = MakeAnimated(TwoStates(c.parameter, c.condition));
    Frames(1);
    // Shows that the condition does not hold before the setter runs, so a later change is due to
    // the setter.
    ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    c.set(*a);
    Frames(2);
    EXPECT_EQ(StateName(*a, {"A", "B"}), c.leaves ? "B" : "A");
  }
}

TEST_F(AnimTest, AllConditionsOfATransitionMustHold) {
  Animator* a = MakeAnimated(TwoStates(R"({"name":"run","type":"Bool"},{"name":"n","type":"Int"})",
                                       R"({"parameter":"run","mode":"If"},{"parameter":"n","mode":"Greater","threshold":1})"));
  a->SetBool("run", true);
  // With n still at 0 the second condition fails, and run alone must not be enough.
  Frames(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  a->SetInteger("n", 2);
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// A and B both leave on the same trigger, so a trigger that outlived its first use would carry the
// animator through to C.
const char* TRIGGER_CHAIN = R"({
  "parameters": [ {"name":"Go","type":"Trigger"}, {"name":"Other","type":"Trigger"} ],
  "clips": { "one": { "length": 1, "loop": true } },
  "states": [
    { "name": "A", "clip": "one", "transitions": [ { "to": "B", "conditions": [{"parameter":"Go"}] } ] },
    { "name": "B", "clip": "one", "transitions": [ { "to": "C", "conditions": [{"parameter":"Go"}] } ] },
    { "name": "C", "clip": "one" } ] })";

TEST_F(AnimTest, ATriggerIsConsumedByOneTransition) {
  Animator* a = MakeAnimated(TRIGGER_CHAIN);
  a->SetTrigger("Go");
  EXPECT_TRUE(a->GetBool("Go"));
  // Five frames leave ample time for a second step, yet the animator stops in B until Go is set
  // again.
  Frames(5);
  EXPECT_EQ(StateName(*a, {"A", "B", "C"}), "B");
  EXPECT_FALSE(a->GetBool("Go"));
  a->SetTrigger("Go");
  Frames(1);
  EXPECT_EQ(StateName(*a, {"A", "B", "C"}), "C");
}

TEST_F(AnimTest, ATriggerStaysSetUntilATransitionUsesIt) {
  Animator* a = MakeAnimated(TRIGGER_CHAIN);
  a->Play("C");
  Frames(1);
  a->SetTrigger("Go");
  a->SetTrigger("Other");
  Frames(30);  // C has no transition on Go
  EXPECT_TRUE(a->GetBool("Go"));
  // One frame serves both steps: it takes the request for A and then finds Go still set, so the
  // animator ends in B.
  a->Play("A");
  Frames(1);
  EXPECT_EQ(StateName(*a, {"A", "B", "C"}), "B");
  EXPECT_FALSE(a->GetBool("Go"));
  EXPECT_TRUE(a->GetBool("Other")) << "a trigger no transition tested is left set";
}

TEST_F(AnimTest, TriggersByHashWork) {
  Animator* a = MakeAnimated(TRIGGER_CHAIN);
  a->SetTrigger(Animator::StringToHash("Go"));
  EXPECT_TRUE(a->GetBool(Animator::StringToHash("Go")));
  // Resetting by hash before any frame runs cancels the trigger, so A is never left.
  a->ResetTrigger(Animator::StringToHash("Go"));
  Frames(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

// The clip does not loop. A leaves at three quarters of its length and B at its end, so from the
// start the changes fall at 0.75 s and 1.75 s.
const char* EXIT_CHAIN = R"({
  "clips": { "second": { "length": 1 } },
  "states": [
    { "name": "A", "clip": "second", "transitions": [ { "to": "B", "hasExitTime": true, "exitTime": 0.75 } ] },
    { "name": "B", "clip": "second", "transitions": [ { "to": "C", "hasExitTime": true, "exitTime": 1 } ] },
    { "name": "C", "clip": "second" } ] })";

TEST_F(AnimTest, AOneSecondStateWithExitTimeThreeQuartersLeavesAtThreeQuartersOfASecond) {
  Animator* a = MakeAnimated(EXIT_CHAIN);
  Frames(7, 0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-5f);
  // The frame runs from 0.7 to 0.8 s and passes the exit at 0.75. B receives the remaining 0.05 s.
  Frames(1, 0.1f);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-5f) << "B starts at 0.75 s, not at the frame";
}

TEST_F(AnimTest, ExitTimeReachedOnTheFrameThatSumsToIt) {
  Animator* a = MakeAnimated(EXIT_CHAIN);
  Frames(44);  // 44/60 s < 0.75 s
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  // Forty-five additions of 1/60 in floating point need not give exactly 0.75, but the exit must
  // still be taken on this frame and not one later.
  Frames(1);  // 45/60 s = 0.75 s
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimTest, ALongFramePassesSeveralExitTimes) {
  Animator* a = MakeAnimated(EXIT_CHAIN);
  // A uses 0.75 s of the frame and B one full second, which leaves 0.25 s for C.
  Frames(1, 2.0f);  // A leaves at 0.75, B at 1.75
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("C"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
}

TEST_F(AnimTest, ExitTimeBelowOneIsCheckedOnEveryLoop) {
  Animator* a = MakeAnimated(R"({
    "parameters": [ {"name":"ready","type":"Bool"} ],
    "clips": { "loop": { "length": 1, "loop": true } },
    "states": [
      { "name": "A", "clip": "loop", "transitions": [
          { "to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter":"ready"}] } ] },
      { "name": "B", "clip": "loop" } ] })");
  // Passes the exit at 0.5 while ready is still false, so that chance is missed. Setting ready
  // afterwards does not make up for it; the animator waits for the same point in the next round.
  Frames(1, 0.6f);
  a->SetBool("ready", true);
  Frames(1, 0.8f);  // 1.4: the next crossing is at 1.5
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  Frames(1, 0.2f);  // 1.6
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  // The change happened at 1.5, and the frame ended at 1.6.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f);
}

// The two transitions measure duration differently: A to B takes 0.5 s, while B to A takes a
// quarter of its source state. The offset is a fraction of B, not seconds.
const char* BLEND = R"({
  "parameters": [ {"name":"Go","type":"Trigger"} ],
  "clips": { "two": { "length": 2, "loop": true } },
  "states": [
    { "name": "A", "clip": "two", "transitions": [
        { "to": "B", "duration": 0.5, "offset": 0.25, "conditions": [{"parameter":"Go"}] } ] },
    { "name": "B", "clip": "two", "transitions": [
        { "to": "A", "duration": 0.25, "fixedDuration": false, "conditions": [{"parameter":"Go"}] } ] } ] })";

TEST_F(AnimTest, TransitionsTakeTheirDurationAndReportProgress) {
  Animator* a = MakeAnimated(BLEND);
  a->SetTrigger("Go");
  // Setting the trigger only records it; the transition begins with the next advance.
  EXPECT_FALSE(a->IsInTransition(0));
  Frames(1, 0.1f);
  ASSERT_TRUE(a->IsInTransition(0));
  AnimatorTransitionInfo t = a->GetAnimatorTransitionInfo(0);
  EXPECT_FLOAT_EQ(t.duration, 0.5f);
  // 0.1 s of a 0.5 s blend is 0.2.
  EXPECT_NEAR(t.normalizedTime, 0.2f, 1e-5f);
  EXPECT_TRUE(t.IsName("A -> B"));
  // While the blend lasts, the state being left remains the current one and the target is reported
  // as next.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  AnimatorStateInfo next = a->GetNextAnimatorStateInfo(0);
  EXPECT_TRUE(next.IsName("B"));
  // B lasts 2 s, so 0.1 s adds 0.05 to the offset of 0.25, giving 0.30.
  EXPECT_NEAR(next.normalizedTime, 0.25f + 0.1f / 2, 1e-5f) << "starts at its offset";
  Frames(3, 0.1f);
  EXPECT_TRUE(a->IsInTransition(0));
  // The blend ends at 0.5 s, inside these frames. B then becomes current with the time it built up
  // during the blend, 0.25 + 0.3 = 0.55, and does not start again.
  Frames(2, 0.1f);  // 0.6 s
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f + 0.6f / 2, 1e-5f);
  // With no transition running, both queries answer with zero values.
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).shortNameHash, 0);
  EXPECT_EQ(a->GetAnimatorTransitionInfo(0).duration, 0.0f);
}

TEST_F(AnimTest, ANormalisedDurationIsAFractionOfTheSourceState) {
  Animator* a = MakeAnimated(BLEND);
  a->Play("B");
  // Makes B current before the trigger is set; otherwise A would use the trigger for its own
  // transition.
  Frames(1);
  a->SetTrigger("Go");
  Frames(1);
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(a->GetAnimatorTransitionInfo(0).duration, 0.5f);  // a quarter of 2 s
}

// The entry for Sad leaves out canTransitionToSelf, and the test below relies on that permitting a
// restart. Busy forbids it.
const char* ANY_STATE = R"({
  "parameters": [ {"name":"Sad","type":"Trigger"}, {"name":"Busy","type":"Bool"}, {"name":"Next","type":"Trigger"} ],
  "clips": { "one": { "length": 1, "loop": true } },
  "anyState": [
    { "to": "Sad", "conditions": [{"parameter":"Sad"}] },
    { "to": "Busy", "canTransitionToSelf": false, "conditions": [{"parameter":"Busy"}] } ],
  "states": [
    { "name": "Idle", "clip": "one", "transitions": [ { "to": "Walk", "conditions": [{"parameter":"Next"}] } ] },
    { "name": "Walk", "clip": "one" },
    { "name": "Sad", "clip": "one" },
    { "name": "Busy", "clip": "one" } ] })";

TEST_F(AnimTest, AnyStateTransitionsLeaveEveryStateAndComeFirst) {
  // Idle is the start where both triggers have a matching transition, so it shows the order of
  // choice. Walk has no transitions of its own, and Sad shows the state entering itself.
  for (const char* start : {"Idle", "Walk", "Sad"}) {
    SCOPED_TRACE(start);
    Animator* a = MakeAnimated(ANY_STATE);
    a->Play(start);
    Frames(2);
    a->SetTrigger("Sad");
    a->SetTrigger("Next");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Sad"));
    // Two frames have already run before the trigger. A start in Sad that merely played on would
    // stand at 3/60, so 1/60 proves the restart.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f / 60, 1e-5f) << "restarted";
  }
}

TEST_F(AnimTest, AnAnyStateTransitionThatMayNotRestartItsStateLetsItPlayOn) {
  Animator* a = MakeAnimated(ANY_STATE);
  a->SetBool("Busy", true);
  Frames(1, 0.25f);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Busy"));
  Frames(3, 0.25f);
  // Busy is a bool and stays true, so its condition holds on each frame. If the state could enter
  // itself, it would restart each time and never get past 0.25; instead the four quarters add up
  // to 1.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-5f);
}

TEST_F(AnimTest, StateLengthIsClipLengthOverSpeed) {
  struct Case {
    float speed;
    float length;
  };
  // The clip lasts 2 s, so speeds 1, 2 and 0.5 give lengths 2, 1 and 4. Half a second then reaches
  // 0.25, 0.5 and 0.125.
  for (Case c : {Case{1, 2}, Case{2, 1}, Case{0.5f, 4}}) {
    SCOPED_TRACE(c.speed);
    Animator* a = MakeAnimated(R"({ "clips": { "two": { "length": 2, "loop": true } },
      "states": [ { "name": "S", "clip": "two", "speed": )" + std::to_string(c.speed) + R"( } ] })");
    Frames(1, 0.5f);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.length, c.length);
    EXPECT_FLOAT_EQ(info.speed, c.speed);
    EXPECT_NEAR(info.normalizedTime, 0.5f / c.length, 1e-6f);
  }
}

TEST_F(AnimTest, NormalisedTimeGrowsPastOneOnALoopingState) {
  Animator* a = MakeAnimated(R"({ "clips": { "one": { "length": 1, "loop": true } },
    "states": [ { "name": "S", "clip": "one" } ] })");
  Frames(10, 0.25f);
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.loop);
  // The time is not wrapped: 2.5 means two full rounds and half of the third.
  EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-5f);
}

TEST_F(AnimTest, AnimatorSpeedScalesTimeButNotStateLength) {
  Animator* a = MakeAnimated(R"({ "clips": { "one": { "length": 1, "loop": true } },
    "states": [ { "name": "S", "clip": "one" } ] })");
  a->speed = 2;
  Frames(1, 0.25f);
  // A quarter second at double speed moves the state by 0.5, while the reported length stays at 1
  // s.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f);
}

TEST_F(AnimTest, ASpeedParameterMultipliesTheStateSpeed) {
  Animator* a = MakeAnimated(R"({ "parameters": [ {"name":"mul","type":"Float","default":1} ],
    "clips": { "one": { "length": 1, "loop": true } },
    "states": [ { "name": "S", "clip": "one", "speedParameter": "mul" } ] })");
  a->SetFloat("mul", 3);
  Frames(1, 0.1f);
  // The parameter works like the state's own speed: 0.1 s counts as 0.3, and unlike the animator's
  // speed it also shortens the reported length, to a third of a second.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-6f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, 1.0f / 3, 1e-6f);
}

TEST_F(AnimTest, TimeScaleSlowsAnimatorsUnlessTheyUseUnscaledTime) {
  const char* json = R"({ "clips": { "one": { "length": 1, "loop": true } }, "states": [ { "name": "S", "clip": "one" } ] })";
  Animator* scaled = MakeAnimated(json);
  Animator* unscaled = MakeAnimated(json);
  unscaled->updateMode = EAnimatorUpdateMode::UnscaledTime;
  Time::SetTimeScale(0.5f);
  // Both animators run through the same frame: 0.2 s becomes 0.1 s under the time scale for one
  // and stays 0.2 s for the other.
  Frames(1, 0.2f);
  EXPECT_NEAR(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-6f);
  EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-6f);
}

TEST_F(AnimTest, LayersRunTheirOwnStates) {
  Animator* a = MakeAnimated(R"({
    "parameters": [ {"name":"Wave","type":"Trigger"} ],
    "clips": { "one": { "length": 1, "loop": true } },
    "layers": [
      { "name": "Base Layer", "states": [ { "name": "Idle", "clip": "one" } ] },
      { "name": "Arms", "weight": 0.5, "defaultState": "Rest", "states": [
          { "name": "Wave", "clip": "one" },
          { "name": "Rest", "clip": "one", "transitions": [ { "to": "Wave", "conditions": [{"parameter":"Wave"}] } ] } ] } ] })");
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.5f);
  // The default state can be queried before any frame has run, although it is second in its
  // layer's list.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Rest"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Arms.Rest"));
  a->SetTrigger("Wave");
  // The trigger is shared by the whole animator, but only Arms has a transition that tests it, so
  // the base layer stays in Idle.
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
  // The layer name is part of the full path, so a state's short name joined to another layer does
  // not match.
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Arms.Idle"));
}

}  // namespace
