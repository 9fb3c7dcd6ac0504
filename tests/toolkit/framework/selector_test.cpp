/*
 * Follows a command from its source down to a Controller. A Selector turns Fire, Pause, Resume and
 * Abort into controller calls, made at once, after a delay or by chance. An InteractionController
 * plays containers of selectors through players, and an AnimationEvent fires selectors from engine
 * messages. RecordingController sits at the end of the path and stores the calls as text, so the
 * tests compare exact order. Delays advance through Frames, whose second argument is the frame
 * length in seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_test.h"
#include "tests/toolkit/support/resource_root.h"
#include "toolkit/framework/animation_event.h"
#include "toolkit/framework/interactable_prefab.h"
#include "toolkit/framework/interaction_controller.h"
#include "toolkit/framework/selector.h"

using namespace vardeno::tools;

namespace {

// Records every call made on it; GetLifetime answers what the test sets.
class RecordingController : public Controller {
  ENGINE_COMPONENT(RecordingController)
 public:
  std::vector<std::string> calls;
  // Reported for any id, since GetLifetime ignores its argument. The tests use -1 for endless.
  float lifetime = 0;
  void Play() override { calls.push_back("Play"); }
  // The overloads leave different marks, such as Play, Play#2 and Play(a), so a call that lands on
  // the wrong one shows.
  void Play(int index) override { calls.push_back("Play#" + std::to_string(index)); }
  void Play(const std::string& id) override { calls.push_back("Play(" + id + ")"); }
  void Pause() override { calls.push_back("Pause"); }
  void Pause(const std::string& id) override { calls.push_back("Pause(" + id + ")"); }
  void Resume() override { calls.push_back("Resume"); }
  void Resume(const std::string& id) override { calls.push_back("Resume(" + id + ")"); }
  void Abort() override { calls.push_back("Abort"); }
  void Abort(const std::string& id) override { calls.push_back("Abort(" + id + ")"); }
  float GetLifetime(const std::string&) override { return lifetime; }
  int NumResources() const override { return 0; }
};

using Calls = std::vector<std::string>;

class SelectorTest : public testsupport::EngineTest {
 protected:
  RecordingController* target = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    target = engine::GameObject::Create("target")->AddComponent<RecordingController>();
  }
  // The meaning of min depends on the condition: the delay for Timed, the lower bound for
  // RangeTimed, the probability for Percentage. In these tests max matters for RangeTimed alone.
  // Without values the selector plays the single id "a".
  Selector Make(Selector::Conditions condition, float min, float max,
                std::vector<Selector::SelectionPlayType> values = {{"a", Selector::PlayType::Play}}) {
    Selector s;
    s.typeCondition = condition;
    s.min = min;
    s.max = max;
    s.controller = target;
    s.selectedValues = std::move(values);
    return s;
  }
};

TEST_F(SelectorTest, DefaultCallsEveryNonEmptyEntryAtOnceWithItsPlayType) {
  Selector s = Make(Selector::Conditions::Default, 0, 0,
                    {{"a", Selector::PlayType::Play},
                     {"", Selector::PlayType::Play},
                     {"b", Selector::PlayType::Pause},
                     {"c", Selector::PlayType::Resume},
                     {"d", Selector::PlayType::Abort}});
  s.Fire();
  // Five entries give four calls: the one with an empty id is skipped, and the rest keep their
  // order.
  EXPECT_EQ(target->calls, (Calls{"Play(a)", "Pause(b)", "Resume(c)", "Abort(d)"}));
}

TEST_F(SelectorTest, WithoutAControllerNothingHappens) {
  Selector s = Make(Selector::Conditions::Timed, 0.5f, 0);
  s.controller = nullptr;
  s.Fire();
  // The 0.5 delay is not reported, because without a controller no call is waiting.
  EXPECT_EQ(s.GetDelay(), 0);
  EXPECT_EQ(s.GetLifetime(), 0);
}

TEST_F(SelectorTest, TimedCallsTheControllerAfterTheDelay) {
  Selector s = Make(Selector::Conditions::Timed, 0.5f, 0);
  s.Fire();
  EXPECT_TRUE(target->calls.empty());
  EXPECT_FLOAT_EQ(s.GetDelay(), 0.5f);
  // Three frames make 0.375, short of 0.5, and the fourth reaches it exactly. Steps of 0.125 add
  // up in a float without rounding, so the frame of the call is certain.
  Frames(3, 0.125f);
  EXPECT_TRUE(target->calls.empty());
  Frames(1, 0.125f);
  EXPECT_EQ(target->calls, (Calls{"Play(a)"}));
  EXPECT_FALSE(s.running());
}

TEST_F(SelectorTest, PausingHoldsTheDelayedCallUntilResumed) {
  Selector s = Make(Selector::Conditions::Timed, 0.5f, 0);
  s.Fire();
  Frames(2, 0.125f);
  s.Pause();
  Frames(20, 0.125f);
  // The pause goes to the controller at once, although the entry's own type is Play. The delayed
  // Play stays back even though 2.5 seconds pass.
  EXPECT_EQ(target->calls, (Calls{"Pause(a)"}));
  // Two frames used 0.25 of the 0.5 before the pause, and the twenty paused frames used nothing.
  EXPECT_FLOAT_EQ(s.GetDelay(), 0.25f);
  s.Resume();
  // This frame leaves 0.125 of the delay, so Play(a) comes with the next one.
  Frames(1, 0.125f);
  EXPECT_EQ(target->calls, (Calls{"Pause(a)", "Resume(a)"}));
  Frames(1, 0.125f);
  EXPECT_EQ(target->calls, (Calls{"Pause(a)", "Resume(a)", "Play(a)"}));
}

TEST_F(SelectorTest, AbortDropsThePendingCallsBeforeForcingAbort) {
  Selector s = Make(Selector::Conditions::Timed, 0.5f, 0, {{"a", Selector::PlayType::Play}, {"b", Selector::PlayType::Pause}});
  s.Fire();
  s.Abort();
  // Both entries receive Abort, whatever play type they carry, and neither delayed call is made.
  EXPECT_EQ(target->calls, (Calls{"Abort(a)", "Abort(b)"}));
  EXPECT_TRUE(s.delayed().empty());
  // One full second is well past the 0.5 delay, so a call left pending would appear.
  Frames(10, 0.1f);
  EXPECT_EQ(target->calls, (Calls{"Abort(a)", "Abort(b)"}));
}

TEST_F(SelectorTest, RangeTimedDrawsItsDelayInTheRange) {
  // A fixed seed makes the draws the same on each run.
  engine::Random::InitState(3);
  for (int i = 0; i < 50; ++i) {
    Selector s = Make(Selector::Conditions::RangeTimed, 0.25f, 0.75f);
    s.Fire();
    ASSERT_GE(s.GetDelay(), 0.25f);
    ASSERT_LE(s.GetDelay(), 0.75f);
  }
}

// A Percentage selector fires with probability min (r <= min), always at once.
struct PercentageCase {
  float min;
  int expectedOutOf200;  // -1: about half
};
// googletest finds this by its name and argument type, and uses it to describe a failing case.
void PrintTo(const PercentageCase& c, std::ostream* os) { *os << "min " << c.min; }
class PercentageTest : public SelectorTest, public ::testing::WithParamInterface<PercentageCase> {};

TEST_P(PercentageTest, FiresWithTheProbabilityMin) {
  engine::Random::InitState(11);
  Selector s = Make(Selector::Conditions::Percentage, GetParam().min, 0);
  for (int i = 0; i < 200; ++i) s.Fire();
  // The selector has one entry, so the number of recorded calls is the number of successful draws.
  int fired = static_cast<int>(target->calls.size());
  if (GetParam().expectedOutOf200 >= 0) {
    EXPECT_EQ(fired, GetParam().expectedOutOf200);
  } else {
    // About 100 of 200 are expected with a standard deviation near 7, so a band of 40 either way
    // is over five deviations wide and still excludes a selector stuck on or off.
    EXPECT_GT(fired, 60);
    EXPECT_LT(fired, 140);
  }
  EXPECT_EQ(s.GetDelay(), 0);
}

INSTANTIATE_TEST_SUITE_P(Odds, PercentageTest,
                         ::testing::Values(PercentageCase{0.0f, 0}, PercentageCase{1.0f, 200}, PercentageCase{0.5f, -1}));

TEST_F(SelectorTest, AForcedFireOnAPercentageSelectorDrawsToo) {
  engine::Random::InitState(5);
  Selector s = Make(Selector::Conditions::Percentage, 0.0f, 0);
  s.Pause();
  s.Resume();
  s.Abort();
  // Pause, Resume and Abort go through the same draw as Fire, so with min 0 the controller hears
  // none of them.
  EXPECT_TRUE(target->calls.empty());
}

TEST_F(SelectorTest, FiringClearsThePause) {
  Selector s = Make(Selector::Conditions::Timed, 0.2f, 0);
  s.Pause();
  EXPECT_TRUE(s.paused());
  s.Fire();
  EXPECT_FALSE(s.paused());
  // Three frames make 0.3, which leaves room for rounding past the 0.2 delay. If Fire left the
  // pause in place, Play(a) would not arrive.
  Frames(3, 0.1f);
  EXPECT_EQ(target->calls, (Calls{"Pause(a)", "Play(a)"}));
}

TEST_F(SelectorTest, LifetimeIsTheControllersAndEndlessWins) {
  Selector s = Make(Selector::Conditions::Default, 0, 0, {{"a", Selector::PlayType::Play}, {"b", Selector::PlayType::Play}});
  target->lifetime = 2;
  // Two entries of 2 seconds give 2, not 4: lifetimes are not added up.
  EXPECT_FLOAT_EQ(s.GetLifetime(), 2);
  target->lifetime = -1;
  EXPECT_FLOAT_EQ(s.GetLifetime(), -1);
}

TEST_F(SelectorTest, ACopiedSelectorHasItsOwnCountdown) {
  Selector s = Make(Selector::Conditions::Timed, 0.5f, 0);
  s.Fire();
  // A plain copy takes the settings but not the waiting call, so copying cannot make the target
  // play twice.
  Selector copy = s;
  EXPECT_TRUE(copy.delayed().empty());
  EXPECT_EQ(s.delayed().size(), 1u);
  // An alias, unlike a copy, shares its state with the original, so pausing one pauses both.
  Selector alias = s.Alias();
  alias.Pause();
  EXPECT_TRUE(s.paused());
}

// ---- interactions ----

class InteractionTest : public SelectorTest {
 protected:
  // Creates a controller with a single container, "go". The selectors are stored inside it, so a
  // test that wants their state must read c->resources[0].selectors and not the ones it passed in.
  InteractionController* MakeInteraction(const std::string& objectName, std::vector<Selector> selectors) {
    auto* c = engine::GameObject::Create(objectName)->AddComponent<InteractionController>();
    InteractionContainer container;
    container.name.value = "go";
    container.selectors = std::move(selectors);
    c->resources.push_back(container);
    // Set on the stored element, because push_back copied the local container.
    c->resources[0].reference = c;
    return c;
  }
};

TEST_F(InteractionTest, APlayerDrivingAnEndlessControllerLoopsUntilAbortedAndThenAbortsItsSelectors) {
  target->lifetime = -1;
  InteractionController* c = MakeInteraction("chain", {Make(Selector::Conditions::Default, 0, 0)});
  c->Play(std::string("go"));
  EXPECT_EQ(target->calls, (Calls{"Play(a)"}));
  auto players = *c->GetPlayers("go");
  ASSERT_EQ(players.size(), 1u);
  // An endless target makes the player loop, which means staying alive: over 100 frames Play(a) is
  // still recorded just once.
  EXPECT_TRUE(players[0]->loop);
  EXPECT_EQ(c->GetLifetime("go"), -1);
  Frames(100);
  EXPECT_EQ(c->GetPlayers("go")->size(), 1u);
  c->Abort();
  // An aborted player leaves the list when the next frame runs, not inside Abort.
  Frames(1);
  EXPECT_TRUE(c->GetPlayers("go")->empty());
  EXPECT_EQ(target->calls, (Calls{"Play(a)", "Abort(a)"}));
}

TEST_F(InteractionTest, APlayerLivesAsLongAsItsLongestDelayOrTarget) {
  target->lifetime = 0.3f;
  InteractionController* c =
      MakeInteraction("chain", {Make(Selector::Conditions::Default, 0, 0), Make(Selector::Conditions::Timed, 0.5f, 0)});
  c->Play(std::string("go"));
  auto player = (*c->GetPlayers("go"))[0];
  EXPECT_FALSE(player->loop);
  // The longer of the 0.3 target and the 0.5 delay counts, not their sum of 0.8.
  EXPECT_FLOAT_EQ(player->Lifetime(), 0.5f);
  // At 0.4 the target's 0.3 is over but the delayed call is still due, so the player must remain.
  // Two more frames reach 0.6 and end it.
  Frames(4, 0.1f);
  EXPECT_EQ(c->GetPlayers("go")->size(), 1u);
  Frames(2, 0.1f);
  EXPECT_TRUE(c->GetPlayers("go")->empty());
  // One call is the immediate selector's and the other the delayed one's.
  EXPECT_EQ(target->calls, (Calls{"Play(a)", "Play(a)"}));
}

TEST_F(InteractionTest, PausingAPlayerPausesItsSelectorsAndTheirCountdowns) {
  InteractionController* c = MakeInteraction("chain", {Make(Selector::Conditions::Timed, 0.3f, 0)});
  c->Play(std::string("go"));
  c->Pause();
  Frames(10, 0.1f);
  EXPECT_EQ(target->calls, (Calls{"Pause(a)"}));
  // The pause shows on the container's own selector, so the player acts on the stored selectors
  // and not on separate copies.
  EXPECT_TRUE(c->resources[0].selectors[0].paused());
  c->Resume();
  Frames(4, 0.1f);
  EXPECT_EQ(target->calls, (Calls{"Pause(a)", "Resume(a)", "Play(a)"}));
}

TEST_F(InteractionTest, NoPlayerWhileTheControllerIsInactiveWithFireEnabled) {
  InteractionController* c = MakeInteraction("chain", {Make(Selector::Conditions::Default, 0, 0)});
  c->resources[0].fireEnabled = true;
  auto* parent = engine::GameObject::Create("parent");
  // The controller's own object stays active and just its parent is switched off, so the check has
  // to cover ancestors too.
  c->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  // Called on the container itself to get the returned player, which is null here. Callers have to
  // allow for that.
  std::shared_ptr<InteractionPlayer> p = c->resources[0].Play(c->transform());
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(target->calls.empty());
}

TEST_F(InteractionTest, TheContainerInvokesItsEvents) {
  InteractionController* c = MakeInteraction("chain", {});
  int invoked = 0;
  c->resources[0].events.AddListener([&] { ++invoked; });
  // The container has no selectors, yet its events are still invoked, once per play.
  c->Play();
  EXPECT_EQ(invoked, 1);
}

TEST_F(InteractionTest, AGlobalSelectorDrivesEveryLiveCopyOfItsTemplate) {
  testsupport::ResourceRoot root("GlobalSelector");
  // The asset lists template paths; the last part of the path, "Bell", is the name the lookups
  // below use.
  root.Write("InteractablePrefab/Default", R"({"IsDefault": true, "prefabs": ["Tests/Bell"]})");
  engine::Resources::RegisterTemplate("Tests/Bell", [] {
    auto* g = engine::GameObject::Create("Bell");
    auto* c = g->AddComponent<InteractionController>();
    InteractionContainer ring;
    ring.name.value = "ring";
    c->resources.push_back(ring);
    return g;
  });
  int rings = 0;
  auto* bellA = engine::Instantiate(*engine::Resources::LoadTemplate("Tests/Bell"))->GetComponent<InteractionController>();
  auto* bellB = engine::Instantiate(*engine::Resources::LoadTemplate("Tests/Bell"))->GetComponent<InteractionController>();
  // Both copies raise the same counter, so it tells how many of them one Fire reached.
  bellA->resources[0].events.AddListener([&] { ++rings; });
  bellB->resources[0].events.AddListener([&] { ++rings; });
  auto* other = engine::GameObject::Create("Not a bell")->AddComponent<InteractionController>();

  InteractablePrefab* prefabs = InteractablePrefab::GetDefaultData();
  ASSERT_NE(prefabs, nullptr);
  EXPECT_EQ(prefabs->GetNames(), (std::vector<std::string>{"Bell"}));
  // The two instantiated copies are counted, not the template they came from.
  EXPECT_EQ(prefabs->GetTriggerInteraction("Bell").size(), 2u);
  EXPECT_EQ(prefabs->GetName(other), "");

  Selector s;
  s.controller = bellA;
  s.useGlobal = true;
  s.selectedValues = {{"ring", Selector::PlayType::Play}};
  s.Fire();
  // The selector points at bellA alone, but with useGlobal the controller just identifies the
  // template, and both copies ring.
  EXPECT_EQ(rings, 2);

  // A destroyed copy is forgotten.
  engine::Destroy(&bellB->gameObject());
  Frames(1);
  s.Fire();
  // Only bellA is left to ring, so the count goes from 2 to 3.
  EXPECT_EQ(rings, 3);

  // A controller that is no template name has no global list: nothing fires.
  s.controller = other;
  s.Fire();
  EXPECT_EQ(rings, 3);
  // Withdraws the template so that it does not stay registered for later tests.
  engine::Resources::RegisterTemplate("Tests/Bell", nullptr);
}

TEST_F(SelectorTest, AnAnimationEventFiresItsSelectorsByClampedIndexOrAll) {
  auto* events = engine::GameObject::Create("clip target")->AddComponent<AnimationEvent>();
  // With an empty list there is no index to clamp to, so the call must return without touching an
  // element.
  events->FireEvent(3);  // empty: nothing
  events->onAnimationEvent = {Make(Selector::Conditions::Default, 0, 0, {{"first", Selector::PlayType::Play}}),
                              Make(Selector::Conditions::Default, 0, 0, {{"last", Selector::PlayType::Play}})};
  // With two selectors 9 clamps to index 1 and -2 clamps to index 0, giving last and then first.
  events->FireEvent(9);
  events->FireEvent(-2);
  engine::MessageArgs args;
  args.intParameter = 1;
  // Sends the event by method name, the integer argument picking the index: 1 is last. FireAll
  // then adds first and last, five calls in total.
  events->gameObject().SendMessage("FireEvent", args);
  events->gameObject().SendMessage("FireAll");
  EXPECT_EQ(target->calls, (Calls{"Play(last)", "Play(first)", "Play(last)", "Play(first)", "Play(last)"}));
}

}  // namespace
