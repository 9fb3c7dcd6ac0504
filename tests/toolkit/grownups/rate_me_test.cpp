// Rate-me scheduling over simulated days and runs, and the rating pop-up played by taps.
#include <gtest/gtest.h>

#include "tests/toolkit/grownups/grownups_fixture.h"
#include "toolkit/grownups/grownups_settings.h"
#include "toolkit/grownups/rate_me.h"

using namespace vardeno::tools;
using engine::Preferences;

namespace {

// These tests check when the app asks for a rating and what each answer leads to. Run imitates a
// launch on a chosen day: the engine starts again while the preferences stay, so the linker picks
// up its counters for days, runs and games. Reaching the thresholds shows the store's request
// panel, which leads through the gate to the stars, and from there to a review, the store page or
// a contact form. The "shown" preference records the outcome, and dated slots limit the review
// attempts. The last tests cover a separate prompt that counts launches.
class RateMeTest : public testsupport::GrownupsTest {
 protected:
  // A new run of the app on a day of 2025: the engine starts afresh, the preferences stay.
  RateMe_Linker* Run(int dayOfYear, int year = 2025) {
    // The reset also drops what the fixture installed, so input, interface and the empty back
    // handler are set up again. The date must be in place before the linker is created, because it
    // counts the day and the run then.
    engine::Engine::Instance().Reset();
    engine::Input::Install();
    engine::UiSystem::Install();
    Exit::Instance()->AddEmptyStackHandler([] {});
    device()->today = {year, dayOfYear};
    RateMe_Linker* linker = RateMe_Linker::Instance();
    Frames(1);
    return linker;
  }
  static bool RequestShown() {
    // Instance() creates the store if there is none, so calling this changes what a search for the
    // store finds afterwards.
    RateMeStore* store = RateMeStore::Instance();
    return store->IsShown() && store->requesterPanel->activeSelf();
  }
  static void UseSlot(int index, int packedDate) {
    Preferences::SetInt(RateMeStore::SlotName(index) + "_printed", 1);
    // Dates are packed as year * 1000 + day of the year: day 10 of 2024 is 2024010.
    Preferences::SetInt(RateMeStore::SlotName(index) + "_date", packedDate);
  }
  // The default of -1 tells a slot without a date from one that has been stamped.
  static int SlotDate(int index) { return Preferences::GetInt(RateMeStore::SlotName(index) + "_date", -1); }
  static bool SlotUsed(int index) { return Preferences::GetInt(RateMeStore::SlotName(index) + "_printed", 0) != 0; }
  // Through the star panel without the gate: taps the star, then validates.
  void RateWithStars(int starIndex) {
    RateMeStore* store = RateMeStore::Instance();
    store->AskRateMe_NoControl();
    Frames(1);
    // The index starts at 0, so 4 is the fifth star and 1 the second.
    Tap(store->stars[static_cast<size_t>(starIndex)].Get());
    Tap(&store->validate->gameObject());
    Settle();
  }
};

TEST_F(RateMeTest, TheFirstRequestComesOnTheThirdDayOfPlayAfterThreeRunsAndThreeGamesThatDay) {
  RateMe_Linker* linker = Run(10);
  EXPECT_EQ(linker->_countDays, 0);
  EXPECT_EQ(linker->_countSession, 1);
  // More games than the three needed, to show that games cannot make up for missing days.
  for (int i = 0; i < 5; ++i) linker->AddGame();
  // Has to come before RequestShown, which would itself create the store.
  EXPECT_EQ(engine::FindObjectOfType<RateMeStore>(true), nullptr) << "counting builds no pop-up until it is to show";
  EXPECT_FALSE(RequestShown()) << "day 0 of play";
  linker = Run(11);
  EXPECT_EQ(linker->_countDays, 1);
  EXPECT_EQ(linker->_countGame, 0) << "a new day resets the games";
  EXPECT_EQ(linker->_countSession, 1) << "and the runs";
  Run(12);
  linker = Run(12);
  // The three counters share one number as days * 10000 + runs * 100 + games. After the second run
  // on day 12 that is 20200: two days, two runs, no game yet.
  EXPECT_EQ(Preferences::GetInt("countState"), 2 * 10000 + 2 * 100 + 0);
  EXPECT_EQ(Preferences::GetInt("lastDayPlayed"), 12);
  // Third run of the day. The first two games still fall short, and the third completes all the
  // conditions.
  linker = Run(12);
  linker->AddGame();
  linker->AddGame();
  EXPECT_FALSE(RequestShown());
  linker->AddGame();
  EXPECT_TRUE(RequestShown());
  EXPECT_EQ(Preferences::GetInt("countState"), 0) << "every counter restarts from 0";
}

TEST_F(RateMeTest, RemindMeLaterStoresTheDateAndTheDelayedThresholdsAskAgain) {
  // Starts one step short: two days, two runs and two games. Run(40) is on the stored last day, so
  // nothing is reset; it makes the third run, and AddGame the third game.
  Preferences::SetInt("countState", 2 * 10000 + 2 * 100 + 2);
  Preferences::SetInt("lastDayPlayed", 40);
  RateMe_Linker* linker = Run(40);
  linker->AddGame();
  ASSERT_TRUE(RequestShown());
  Tap(&RateMeStore::Instance()->remindMeLater->gameObject());
  Settle();
  EXPECT_FALSE(RateMeStore::Instance()->IsShown());
  EXPECT_EQ(Preferences::GetInt("shown"), 1);
  // Year 2025 and day 40, packed like the slot dates.
  EXPECT_EQ(Preferences::GetInt("delay"), 2025040);
  // The counters went back to 0 when the request was shown, so days, runs and games are built up
  // again: day 41, then three runs on day 42.
  Run(41);
  Run(42);
  Run(42);
  linker = Run(42);
  EXPECT_EQ(RateMeStore::Instance()->State(), RateMeStore::WaitPopUp::DELAYED);
  for (int i = 0; i < 3; ++i) linker->AddGame();
  EXPECT_TRUE(RequestShown());
  RateMeStore::ResetStoredPreferences();
  EXPECT_FALSE(Preferences::HasKey("shown"));
  EXPECT_FALSE(Preferences::HasKey("delay"));
}

TEST_F(RateMeTest, ADesktopReviewErrorsAndUsesTwoSlotsAndASlotOlderThan364DaysIsFreed) {
  UseSlot(0, 2024010);  // 400 days before 2025-045
  Run(45);
  // No review service is installed in this test, so five stars lead to an attempt that fails.
  RateWithStars(4);
  EXPECT_TRUE(SlotUsed(0));
  EXPECT_EQ(SlotDate(0), 2025045) << "the old slot was freed and used";
  EXPECT_TRUE(SlotUsed(1)) << "the failed attempt used a second slot";
  EXPECT_EQ(SlotDate(1), 2025045);
  EXPECT_FALSE(SlotUsed(2));
  // A failed attempt costs slots but leaves the state alone, so requests can still come later.
  EXPECT_EQ(Preferences::GetInt("shown", 0), 0) << "the state does not change";
  EXPECT_TRUE(device()->openedUrls.empty());
}

TEST_F(RateMeTest, WithEverySlotUsedThisYearTheStorePageOpensInstead) {
  // All three slots carry dates within the last 364 days of day 45, so none can be freed and no
  // review can be attempted.
  UseSlot(0, 2025001);
  UseSlot(1, 2024300);  // 110 days back
  UseSlot(2, 2025040);
  Run(45);
  RateWithStars(3);
  ASSERT_EQ(device()->openedUrls.size(), 1u);
  EXPECT_EQ(device()->openedUrls[0], GrownUpsSettings::Get().googleLink);
}

TEST_F(RateMeTest, AReviewThatGoesThroughEndsTheRequestsForGood) {
  auto review = std::make_unique<engine::NullInAppReview>();
  // The plain pointer is taken before ownership moves to InAppReview. It stays usable through Run,
  // as the fixture removes the service only in TearDown.
  engine::NullInAppReview* r = review.get();
  engine::InAppReview::Install(std::move(review));
  Run(45);
  RateWithStars(4);
  EXPECT_EQ(r->requests, 1);
  EXPECT_EQ(r->launches, 1);
  // The value 2 ends the requests, while "remind me later" stores 1.
  EXPECT_EQ(Preferences::GetInt("shown"), 2);
  EXPECT_TRUE(SlotUsed(0));
  // One slot for a review that went through, against two for the failed attempt above.
  EXPECT_FALSE(SlotUsed(1));
  // Counters well past the thresholds, so only the stored state can hold the request back on the
  // next run.
  Preferences::SetInt("countState", 5 * 10000 + 5 * 100 + 5);
  Run(46);
  EXPECT_FALSE(RateMeStore::Instance()->IsShown());
  EXPECT_EQ(engine::FindObjectOfType<RateMe_Linker>(), nullptr) << "the linker removed itself for the run";
  // A direct call is refused as well: had it gone ahead, the gate would be showing.
  RateMeStore::Instance()->AskRateMe();
  Frames(1);
  EXPECT_FALSE(ParentalCheckManager::Instance()->IsShown());
}

TEST_F(RateMeTest, TwoStarsLeadToTheContactFormAndTheStarsLightUpToTheChosenOne) {
  Run(45);
  RateMeStore* store = RateMeStore::Instance();
  store->AskRateMe_NoControl();
  Frames(1);
  Tap(store->stars[1].Get());
  EXPECT_EQ(store->clicked, 1);
  // The second star is index 1, so the full images at 0 and 1 are on and the other three are off.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(store->stars[static_cast<size_t>(i)]->transform().Find("StarFull")->gameObject().activeSelf(), i <= 1);
  Tap(&store->validate->gameObject());
  EXPECT_TRUE(store->mailPanel->activeSelf());
  EXPECT_FALSE(store->rateMePanel->activeSelf());
  // Low ratings go to the form without attempting a review, so no slot is spent.
  EXPECT_FALSE(SlotUsed(0));
  Tap(&store->sendMail->gameObject());  // behind the gate, like every mail
  EXPECT_TRUE(ParentalCheckManager::Instance()->IsShown());
}

TEST_F(RateMeTest, RateNowGoesThroughTheGateToTheStars) {
  Run(45);
  RateMeStore* store = RateMeStore::Instance();
  store->RequestRateMe();
  Frames(1);
  Tap(&store->rateMeNow->gameObject());
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  EXPECT_TRUE(gate->IsShown());
  // An age of 55 in 2025. The right answer swaps the request panel for the stars.
  TypeYear(gate, "1970");
  Settle();
  EXPECT_TRUE(store->IsShown());
  EXPECT_TRUE(store->rateMePanel->activeSelf());
  EXPECT_FALSE(store->requesterPanel->activeSelf());
}

}  // namespace

#include "toolkit/grownups/rate_me_prompt.h"

namespace {

// Each call of Prompt stands for one launch: a new prompt wakes and counts itself, while the
// engine and the preferences carry on.
class RateMePromptTest : public testsupport::GrownupsTest {
 protected:
  RateMe* Prompt() {
    auto* g = engine::GameObject::Create("Prompt");
    // Inactive while its fields are filled in, so the prompt wakes with everything set. The
    // container is hidden too, so a visible one later means that the prompt turned it on.
    g->SetActive(false);
    auto* p = g->AddComponent<RateMe>();
    p->container = engine::GameObject::Create("Container");
    p->enjoy = engine::GameObject::Create("Enjoy", &p->container->transform());
    p->feedback = engine::GameObject::Create("Feedback", &p->container->transform());
    p->container->SetActive(false);
    p->storePageGoogle = "https://example.org/store";
    p->emailAddress = "help@example.org";
    p->subject = "Hello there";
    p->text = "A & B?";
    g->SetActive(true);
    Frames(1);
    return p;
  }
};

TEST_F(RateMePromptTest, ItShowsAfterItsLaunchCountAndAFeedbackMailGoesThroughTheGate) {
  // Each launch adds one to "rateme". Seven launches bring it to 7 with nothing shown, and the
  // eighth finds the 7 and shows the prompt.
  for (int launch = 0; launch < 7; ++launch) {
    RateMe* p = Prompt();
    EXPECT_FALSE(p->container->activeSelf()) << launch;
  }
  EXPECT_EQ(Preferences::GetInt("rateme"), 7);
  RateMe* p = Prompt();
  EXPECT_TRUE(p->container->activeSelf());
  EXPECT_TRUE(p->enjoy->activeSelf());
  EXPECT_TRUE(PopUpCore::TouchPaused());
  // "no" does not close the prompt but moves it to the feedback page, where "yes" asks the gate
  // before any mail opens.
  p->EnjoyResponse("no");
  EXPECT_TRUE(p->feedback->activeSelf());
  p->FeedBackResponse("yes");
  Frames(1);
  PressKey(engine::EKeyCode::Escape);  // a closed gate leaves the prompt on its page
  Settle();
  EXPECT_TRUE(p->feedback->activeSelf());
  EXPECT_TRUE(device()->openedUrls.empty());
  p->FeedBackResponse("yes");
  Frames(1);
  TypeYear(ParentalCheckManager::Instance(), "1984");
  Settle();
  EXPECT_EQ(device()->openedUrls,
            std::vector<std::string>{"mailto:help@example.org?subject=Hello%20there&body=A%20%26%20B%3F"});
  // The mail counts as a final answer: the same key and value that stop the store's requests also
  // stop this prompt.
  EXPECT_EQ(Preferences::GetInt("shown"), 2);
  EXPECT_FALSE(p->container->activeSelf());
  EXPECT_FALSE(PopUpCore::TouchPaused());
  EXPECT_FALSE(Prompt()->container->activeSelf()) << "never again";
}

TEST_F(RateMePromptTest, LaterAsksAgainAfterTheDelayedCount) {
  // Starts with the count already reached, so the very next launch shows the prompt.
  Preferences::SetInt("rateme", 7);
  RateMe* p = Prompt();
  ASSERT_TRUE(p->container->activeSelf());
  p->EnjoyResponse("quit");
  EXPECT_EQ(Preferences::GetInt("shown"), 1);
  // The count restarts from 1, not 0, so the launch just answered is already included.
  EXPECT_EQ(Preferences::GetInt("rateme"), 1);
  // Four launches stay quiet and the fifth shows the prompt again, sooner than the first time.
  for (int launch = 1; launch < 5; ++launch) EXPECT_FALSE(Prompt()->container->activeSelf());
  EXPECT_TRUE(Prompt()->container->activeSelf());
}

}  // namespace
