/*
 * Checks how an animator answers calls from game code: when triggers and Play take effect, what
 * Rebind, deactivation and a controller swap reset, and how bad names are handled. Most tests
 * build an animator from one shared controller, make a request, run frames of a chosen length and
 * query the state. Requests wait for the next advance, so a query made before Frames still sees
 * the old state, while Rebind and a new controller show at once.
 */
#include <cmath>

#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::EventRecorder;

namespace {

// The default state is deliberately not the first in the list. Opened has no way out, and no
// transition leads to Broken, so only Play can reach it. Each parameter default differs from zero
// or false except the trigger's, which makes a reset to defaults visible.
const char* DOOR = R"({
  "parameters": [ {"name":"Open","type":"Trigger"}, {"name":"Carry","type":"Bool","default":true},
                  {"name":"Count","type":"Int","default":3}, {"name":"Speed","type":"Float","default":0.5} ],
  "clips": { "one": { "length": 1, "loop": true } },
  "defaultState": "Closed",
  "states": [
    { "name": "Opened", "clip": "one" },
    { "name": "Closed", "clip": "one", "transitions": [ { "to": "Opened", "conditions": [{"parameter":"Open"}] } ] },
    { "name": "Broken", "clip": "one" } ] })";

// Sets a trigger or plays a state in its Update and notes what the animator says then and later in the frame.
class Driver : public Component {
  ENGINE_COMPONENT(Driver)
  Ref<Animator> animator;
  // Chooses the request made when act is set: Play of Broken, or the trigger that leads to Opened.
  bool usePlay = false;
  bool act = false;
  bool sawInUpdate = false;
  bool sawInLateUpdate = false;
  // Every frame, before the animation step.
  void Update() override {
    if (!act) return;
    if (usePlay)
      animator->Play("Broken");
    else
      animator->SetTrigger("Open");
    // Any state but Closed counts as a change, which serves both requests.
    sawInUpdate = !animator->GetCurrentAnimatorStateInfo(0).IsName("Closed");
  }
  // Every frame, after the animation step.
  void LateUpdate() override {
    if (!act) return;
    sawInLateUpdate = !animator->GetCurrentAnimatorStateInfo(0).IsName("Closed");
    // Cleared in the last step of the frame, so one setting of act makes exactly one request and
    // both observations belong to that frame.
    act = false;
  }
};

TEST_F(AnimTest, SetTriggerAndPlayTakeEffectAtTheNextAdvance) {
  for (bool usePlay : {false, true}) {
    SCOPED_TRACE(usePlay ? "Play" : "SetTrigger");
    Animator* a = MakeAnimated(DOOR);
    Driver* d = a->gameObject().AddComponent<Driver>();
    d->animator = a;
    d->usePlay = usePlay;
    // Lets the animator settle in Closed while the driver is idle.
    Frames(2);
    d->act = true;
    Frames(1);
    EXPECT_FALSE(d->sawInUpdate) << "queried in the same frame, the state is still the old one";
    EXPECT_TRUE(d->sawInLateUpdate);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(usePlay ? "Broken" : "Opened"));
  }
}

TEST_F(AnimTest, PlayByNameOrHashAtANormalisedTime) {
  Animator* a = MakeAnimated(DOOR);
  a->Play("Opened", 0, 0.4f);
  // The frame takes the requested start and then advances by its own length: 0.4 + 0.1 / 1 s =
  // 0.5.
  Frames(1, 0.1f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
  a->Play(Animator::StringToHash("Base Layer.Broken"), -1, 0.25f);
  // A frame of zero length still carries out the request but adds no time, so the state sits
  // exactly at 0.25. This call also uses the full path hash and layer -1.
  Frames(1, 0.0f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Broken"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-6f);
  EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Broken")));
  EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Nowhere")));
}

TEST_F(AnimTest, PlayWithoutATimeContinuesTheStateAlreadyPlaying) {
  Animator* a = MakeAnimated(DOOR);
  Frames(1, 0.5f);
  // Closed is already at 0.5. Without a start time the request leaves it running, so the next
  // quarter second gives 0.75; the later request for Opened changes state and begins at 0.
  a->Play("Closed");
  Frames(1, 0.25f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-6f);
  a->Play("Opened");
  Frames(1, 0.25f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-6f);
}

TEST_F(AnimTest, PlayingAStateThatDoesNotExistIsReportedAndChangesNothing) {
  Animator* a = MakeAnimated(DOOR);
  // Captures the log from here on, so the report can be checked without having ended up elsewhere.
  LogCapture log;
  a->Play("Nowhere");
  Frames(1);
  EXPECT_TRUE(log.ContainsSubstring("Nowhere"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
}

TEST_F(AnimTest, RebindPutsParametersAndStateBackToDefaultsAtOnce) {
  Animator* a = MakeAnimated(DOOR);
  a->SetBool("Carry", false);
  a->SetInteger("Count", 9);
  a->SetFloat("Speed", 4);
  a->Play("Broken");
  Frames(3);
  // Set with no frame in between, so no transition can use it up and only Rebind can clear it.
  a->SetTrigger("Open");
  a->Rebind();
  EXPECT_TRUE(a->GetBool("Carry"));
  EXPECT_EQ(a->GetInteger("Count"), 3);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
  EXPECT_FALSE(a->GetBool("Open"));
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Closed"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
}

TEST_F(AnimTest, ParametersListNamesTypesAndDefaults) {
  Animator* a = MakeAnimated(DOOR);
  // Fatal on a mismatch, because the lines below index the list up to 3.
  ASSERT_EQ(a->parameterCount(), 4);
  const auto& p = a->parameters();
  EXPECT_EQ(p[0].name, "Open");
  EXPECT_EQ(p[0].type, EAnimatorControllerParameterType::Trigger);
  EXPECT_EQ(p[1].type, EAnimatorControllerParameterType::Bool);
  EXPECT_TRUE(p[1].defaultBool);
  EXPECT_EQ(p[2].type, EAnimatorControllerParameterType::Int);
  EXPECT_EQ(p[2].defaultInt, 3);
  EXPECT_EQ(p[3].type, EAnimatorControllerParameterType::Float);
  EXPECT_FLOAT_EQ(p[3].defaultFloat, 0.5f);
  EXPECT_EQ(p[3].nameHash, Animator::StringToHash("Speed"));
  // Pins the numeric value too, so reordering the enumerators is noticed.
  EXPECT_EQ(static_cast<int>(EAnimatorControllerParameterType::Trigger), 9);
}

TEST_F(AnimTest, WrongOrMissingParametersAreReportedAndIgnored) {
  Animator* a = MakeAnimated(DOOR);
  LogCapture log;
  a->SetBool("Open", true);  // a trigger
  a->SetTrigger("Nothing");
  // One report for the wrong type and one for the unknown name. The count is taken before the
  // GetBool calls, so it covers the setters alone.
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_FALSE(a->GetBool("Open"));
  EXPECT_FALSE(a->GetBool("Nothing"));
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
}

TEST_F(AnimTest, StateHashesMatchNamesShortAndFull) {
  Animator* a = MakeAnimated(DOOR);
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Closed"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Closed"));
  // The plain name hash follows the full path, not the short name.
  EXPECT_EQ(info.nameHash, info.fullPathHash);
  EXPECT_TRUE(info.IsName("Base Layer.Closed"));
  EXPECT_FALSE(info.IsName("closed"));
  EXPECT_EQ(Animator::StringToHash("hello"), static_cast<int>(0x3610A686u)) << "CRC-32";
}

TEST_F(AnimTest, AnInactiveOrDisabledAnimatorDoesNotAdvance) {
  Animator* a = MakeAnimated(DOOR);
  // Must be set before the object is deactivated; with the default, deactivating resets the state,
  // as the next test shows.
  a->keepAnimatorStateOnDisable = true;
  Frames(1, 0.25f);
  a->gameObject().SetActive(false);
  // Set while inactive, the trigger is kept through both pauses and opens the door at the first
  // advance after the animator is enabled again.
  a->SetTrigger("Open");
  Frames(4, 0.25f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  a->gameObject().SetActive(true);
  a->SetEnabled(false);
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  a->SetEnabled(true);
  Frames(1, 0.25f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"));
}

TEST_F(AnimTest, ByDefaultDeactivatingResetsTheAnimator) {
  Animator* a = MakeAnimated(DOOR);
  a->SetBool("Carry", false);
  a->Play("Broken");
  Frames(2);
  a->gameObject().SetActive(false);
  a->Play("Opened");  // asked while inactive: taken at the first advance after activation
  a->gameObject().SetActive(true);
  // The changed parameter and the state Broken are gone before any frame has run. The Play request
  // made while inactive survives this reset and is carried out by the frame below.
  EXPECT_TRUE(a->GetBool("Carry"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"));
}

TEST_F(AnimTest, AnAnimatorWithoutAControllerIsHarmless) {
  auto* go = GameObject::Create("bare");
  Animator* a = go->AddComponent<Animator>();
  a->SetTrigger("Run");
  a->Play("Idle");
  Frames(2);
  EXPECT_EQ(a->parameterCount(), 0);
  // With no controller there is no current state, and the query answers with a zero hash.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
  EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimTest, SwappingTheControllerStartsOver) {
  Animator* a = MakeAnimated(DOOR);
  a->Play("Broken");
  Frames(1);
  a->runtimeAnimatorController = Controller(R"({ "parameters": [ {"name":"X","type":"Bool"} ],
    "states": [ { "name": "Solo" } ] })");
  // No frame has run since the swap, so the new controller's state is already visible to a query.
  // Solo is its only state and starts without being named as default.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Solo"));
  EXPECT_EQ(a->parameterCount(), 1);
  Frames(1, 0.5f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f) << "a state without clip lasts 1 s";
}

TEST_F(AnimTest, ACopiedAnimatorRunsOnItsOwn) {
  Animator* a = MakeAnimated(DOOR);
  a->SetInteger("Count", 7);
  GameObject* copy = Instantiate(a->gameObject());
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  // The copy takes the current value 7, not the controller's default of 3. From then on the
  // parameters are separate: the trigger set on the copy leaves the source in Closed.
  EXPECT_EQ(b->GetInteger("Count"), 7);
  b->SetTrigger("Open");
  Frames(1);
  EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Opened"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
}

}  // namespace
