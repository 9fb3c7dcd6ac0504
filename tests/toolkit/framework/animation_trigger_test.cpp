/*
 * Exercises the records that drive an Animator by parameter name, together with the timers,
 * consequences and start-up components around them. A record resolves its name against the
 * object's animator, may activate the object first, and then sets the parameter according to its
 * type. For a trigger the delay is a waiting time, while for other types it is the value itself
 * and is written at once. Waiting is done by coroutines handed to CoroutineHolder, so delayed
 * effects show only after enough Frames() have been stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "tests/support/engine_test.h"
#include "toolkit/framework/consequence.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/data_enum_animation.h"
#include "toolkit/framework/game_actions.h"
#include "toolkit/framework/timed_components.h"

using namespace vardeno::tools;
using EType = engine::EAnimatorControllerParameterType;

namespace {

class AnimationTriggerTest : public testsupport::EngineTest {
 protected:
  engine::GameObject* hero = nullptr;
  engine::Animator* animator = nullptr;
  // One parameter of each type is registered, in lower case, so tests can author other spellings.
  // The controller is filled and resolved before the animator receives it.
  void SetUp() override {
    EngineTest::SetUp();
    auto* controller = engine::Resources::CreateInstance<engine::AnimatorController>();
    controller->AddParameter("jump", EType::Trigger);
    controller->AddParameter("count", EType::Int);
    controller->AddParameter("open", EType::Bool);
    controller->AddParameter("speed", EType::Float);
    controller->AddState("Idle");
    controller->AddState("Wave");
    controller->Resolve();
    hero = engine::GameObject::Create("hero");
    animator = hero->AddComponent<engine::Animator>();
    animator->SetController(controller);
  }
};

TEST_F(AnimationTriggerTest, TheNameResolvesIgnoringCaseToTheExactNameAndType) {
  // Both the spelling and the type are authored wrongly on purpose: Init() replaces JUMP with jump
  // and Float with Trigger, taking both from the controller.
  DataEnum_Animation record(hero, "JUMP", EType::Float);
  record.Init();
  EXPECT_TRUE(record.init);
  EXPECT_EQ(record.trigger, "jump");
  EXPECT_EQ(record.type, EType::Trigger);
  EXPECT_EQ(record.animator.Get(), animator);
}

TEST_F(AnimationTriggerTest, AnUnknownNameKeepsWhatWasAuthored) {
  DataEnum_Animation record(hero, "Dance", EType::Bool);
  record.Init();
  EXPECT_EQ(record.trigger, "Dance");
  EXPECT_EQ(record.type, EType::Bool);
}

TEST_F(AnimationTriggerTest, PlayingSetsTheParameterOfEachType) {
  DataEnum_Animation jump(hero, "Jump");
  jump.Play();
  // A pending trigger is read through GetBool. No frame has been stepped, so nothing has consumed
  // it yet.
  EXPECT_TRUE(animator->GetBool("jump"));
  DataEnum_Animation_Delayed open(hero, "open");
  open.delay = 1;  // not a trigger: the delay is the value, set at once
  open.Play();
  EXPECT_TRUE(animator->GetBool("open"));
  DataEnum_Animation_Delayed speed(hero, "speed");
  speed.delay = 0.75f;
  speed.Play();
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.75f);
}

// Integer parameters round half to even.
class IntRoundingTest : public AnimationTriggerTest, public ::testing::WithParamInterface<std::pair<float, int>> {};

TEST_P(IntRoundingTest, HalvesGoToTheEvenNeighbour) {
  DataEnum_Animation_Delayed count(hero, "count");
  count.delay = GetParam().first;
  count.Play();
  EXPECT_EQ(animator->GetInteger("count"), GetParam().second);
}

// The halves rule out other schemes: rounding half up would turn 2.5 into 3, and truncation would
// turn 3.5 into 3. 2.4 and 2.6 show that other values go to the nearest integer.
INSTANTIATE_TEST_SUITE_P(Values, IntRoundingTest,
                         ::testing::Values(std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{-2.5f, -2},
                                           std::pair{2.4f, 2}, std::pair{2.6f, 3}));

// The words enable and disable act on the object itself, so no animator is needed.
TEST_F(AnimationTriggerTest, DisableAndEnableSwitchTheObjectWhateverTheCase) {
  auto* plain = engine::GameObject::Create("no animator");
  DataEnum_Animation off(plain, "DISABLE");
  off.Play();
  EXPECT_FALSE(plain->activeSelf());
  DataEnum_Animation on(plain, "Enable");
  on.Play();
  EXPECT_TRUE(plain->activeSelf());

  // Even with forceEnabled off, "enable" wakes both the object and its disabled animator, whereas
  // an ordinary parameter name leaves an inactive object untouched.
  animator->SetEnabled(false);
  hero->SetActive(false);
  DataEnum_Animation wake(hero, "enable");
  wake.forceEnabled = false;
  wake.Play();
  EXPECT_TRUE(hero->activeSelf());
  EXPECT_TRUE(animator->enabled());
}

TEST_F(AnimationTriggerTest, AnInactiveObjectWithoutForceEnabledIsLeftAlone) {
  hero->SetActive(false);
  DataEnum_Animation open(hero, "open");
  open.forceEnabled = false;
  open.Play();
  EXPECT_FALSE(hero->activeSelf());
  EXPECT_FALSE(animator->GetBool("open"));
}

// forceEnabled is not set here, so this also pins its default as on.
TEST_F(AnimationTriggerTest, ForceEnabledActivatesTheObjectAndItsAnimatorFirst) {
  hero->SetActive(false);
  animator->SetEnabled(false);
  DataEnum_Animation jump(hero, "jump");
  jump.Play();
  EXPECT_TRUE(hero->activeSelf());
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(animator->GetBool("jump"));
}

TEST_F(AnimationTriggerTest, ADelayedTriggerWaitsItsDelay) {
  DataEnum_Animation_Delayed jump(hero, "jump");
  jump.delay = 0.5f;
  jump.Play();
  // Three steps reach 0.375 s, short of the 0.5 s delay; the fourth reaches it exactly.
  Frames(3, 0.125f);
  EXPECT_FALSE(animator->GetBool("jump"));
  Frames(1, 0.125f);
  EXPECT_TRUE(animator->GetBool("jump"));
}

TEST_F(AnimationTriggerTest, ATriggerDispatchesOnItsClass) {
  AnimationTrigger trigger(hero, "jump");
  trigger.delay = 0.25f;
  trigger.maxDelay = 0.25f;
  trigger.typeClass = AnimationTrigger::TypeTrigger::Trigger;
  trigger.Play();  // the plain form ignores the delay
  EXPECT_TRUE(animator->GetBool("jump"));
  // Clears the trigger set by the plain form; otherwise the check that the delayed form has not
  // fired yet would fail.
  animator->ResetTrigger("jump");

  // MinMax draws its delay between delay and maxDelay. Both are 0.25 here, so the draw is fixed
  // and two steps of 0.125 s are enough.
  trigger.typeClass = AnimationTrigger::TypeTrigger::MinMax;
  GameActions::PlayAnimations(trigger);
  EXPECT_FALSE(animator->GetBool("jump"));
  Frames(2, 0.125f);
  EXPECT_TRUE(animator->GetBool("jump"));
}

// For a float parameter the random draw is the value, not a wait, so each Play() can be read back
// without stepping a frame. The fixed seed keeps the run repeatable.
TEST_F(AnimationTriggerTest, ARandomDelayedValueIsDrawnInTheRange) {
  engine::Random::InitState(2);
  DataEnum_Animation_RandomDelayed speed(hero, "speed");
  speed.delay = 2;
  speed.maxDelay = 3;
  for (int i = 0; i < 20; ++i) {
    speed.Play();
    ASSERT_GE(animator->GetFloat("speed"), 2);
    ASSERT_LE(animator->GetFloat("speed"), 3);
  }
}

TEST_F(AnimationTriggerTest, TriggerByNameOnAnObjectOrAnimator) {
  hero->SetActive(false);
  GameActions::PlayAnimations(hero, "jump");
  EXPECT_TRUE(hero->activeSelf());
  EXPECT_TRUE(animator->GetBool("jump"));
  animator->ResetTrigger("jump");
  GameActions::PlayAnimations(animator, "jump");
  EXPECT_TRUE(animator->GetBool("jump"));
}

// Even a zero timer does not call back inside HoldCoroutine; the callback comes during the first
// stepped frame.
TEST_F(AnimationTriggerTest, AZeroTimerCallsBackOneFrameAfterItStarts) {
  int64_t calledAt = -1;
  CoroutineHolder::HoldCoroutine(GameActions::Timer(0, [&] { calledAt = engine::Time::frameCount(); }));
  EXPECT_EQ(calledAt, -1);
  Frames(1);
  EXPECT_EQ(calledAt, 1);
}

TEST_F(AnimationTriggerTest, TimersWaitGameTime) {
  // At half speed a 0.125 s step counts as 0.0625 s of game time, so the 0.25 s timer needs four
  // frames rather than two.
  engine::Time::SetTimeScale(0.5f);
  int64_t calledAt = -1;
  GameActions::DataArray got;
  CoroutineHolder::HoldCoroutine(GameActions::Timer(
      0.25f, [&](const GameActions::DataArray& d) { calledAt = engine::Time::frameCount(), got = d; },
      GameActions::DataArray{std::string("gift"), 3}));
  Frames(3, 0.125f);
  EXPECT_EQ(calledAt, -1);
  Frames(1, 0.125f);
  EXPECT_EQ(calledAt, 4);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(got[0]), "gift");
}

TEST_F(AnimationTriggerTest, WaitRoutinesCallBackAtTheirPoint) {
  std::vector<std::string> order;
  bool ready = false;
  // The routines are held in a different order from the one expected: the next-frame callback
  // precedes the end-of-frame one although it was held later, and the WaitUntil callback, held
  // first, stays out until its condition is true.
  CoroutineHolder::HoldCoroutine(GameActions::WaitUntil([&] { return ready; }, [&] { order.push_back("until"); }));
  CoroutineHolder::HoldCoroutine(GameActions::WaitEndOfFrame([&] { order.push_back("end of frame"); }));
  CoroutineHolder::HoldCoroutine(GameActions::WaitNull([&] { order.push_back("next frame"); }));
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"next frame", "end of frame"}));
  ready = true;
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"next frame", "end of frame", "until"}));
}

TEST_F(AnimationTriggerTest, ConsequencesSetTheAnimatorOrSwitchObjects) {
  Consequence trigger{Consequence::Etype::AnimatorTrigger, {}, "jump", animator, false};
  trigger.Resolve();
  EXPECT_TRUE(animator->GetBool("jump"));
  Consequence boolean{Consequence::Etype::AnimatorBoolean, {}, "open", animator, true};
  boolean.Resolve();
  EXPECT_TRUE(animator->GetBool("open"));
  Consequence play{Consequence::Etype::AnimatorToPlay, {}, "Wave", animator, false};
  play.Resolve();
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));

  auto* door = engine::GameObject::Create("door");
  // The null entry in the list must be skipped without stopping the door from being switched off.
  Consequence off{Consequence::Etype::ObjectToDisable, {door, nullptr}, "", nullptr, false};
  off.Resolve();
  EXPECT_FALSE(door->activeSelf());
  Consequence on{Consequence::Etype::ObjectToEnable, {door}, "", nullptr, false};
  on.Resolve();
  EXPECT_TRUE(door->activeSelf());
}

TEST_F(AnimationTriggerTest, AnActionAfterDelayRunsOnceTheDelayHasPassed) {
  auto* action = engine::GameObject::Create("later")->AddComponent<ActionAfterDelay>();
  action->delay = 0.25f;
  int runs = 0;
  action->ActionToDoAfterDelay.AddListener([&] { ++runs; });
  action->Action();
  Frames(1, 0.125f);
  EXPECT_EQ(runs, 0);
  Frames(1, 0.125f);
  EXPECT_EQ(runs, 1);
}

TEST_F(AnimationTriggerTest, ARandomStartReplaysTheCurrentStatePartWay) {
  engine::Random::InitState(9);
  auto* start = hero->AddComponent<RandomStartAnimation>();
  (void)start;
  // The zero-length step lets the component run without advancing the animation, so the time read
  // back is the random start alone.
  Frames(1, 0.0f);
  float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_GE(t, 0.1f);
  EXPECT_LE(t, 1.0f);
}

TEST_F(AnimationTriggerTest, ARandomStartSetsALegacyClipPartWay) {
  engine::Random::InitState(5);
  auto* clip = engine::Resources::CreateInstance<engine::AnimationClip>();
  clip->name = "sway";
  clip->length = 2.0f;
  clip->loop = true;
  auto* g = engine::GameObject::Create("flag");
  // The object stays inactive while it is put together, so the clip is already assigned when
  // activation starts the component. The time is read with no frame stepped, which shows that
  // activation alone sets it.
  g->SetActive(false);
  g->AddComponent<engine::Animation>()->clip = clip;
  g->AddComponent<RandomStartAnimation>();
  g->SetActive(true);
  float t = g->GetComponent<engine::Animation>()->GetTime("sway");
  EXPECT_GT(t, 0.0f);
  EXPECT_LE(t, 2.0f);
}

}  // namespace
