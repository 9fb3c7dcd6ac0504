// The parental gate, played through taps on its key pad and the back key.
#include <gtest/gtest.h>

#include <random>

#include "tests/toolkit/grownups/grownups_fixture.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/panel_kit.h"

using namespace vardeno::tools;

namespace {

// The parental gate is played here through its on-screen keys, its erase and close buttons and the
// back key. Ask opens a request whose callback appends to an Answers list; four digits start a
// pause, after which the year is judged. A right year closes the gate and answers true after a
// second delay, a wrong one empties the slots and keeps the request open, and back answers false.
// The gate is one shared object, so a request has to finish before the next one is heard. The last
// test throws random input at it.
class ParentalGateTest : public testsupport::GrownupsTest {
 protected:
  // A list rather than a single flag, so that no answer, one answer and a repeated answer can be
  // told apart.
  struct Answers {
    std::vector<bool> got;
  };
  ParentalCheckManager* Ask(Answers* answers) {
    ParentalCheckManager* gate = ParentalCheckManager::Instance();
    // The callback keeps a bare pointer, so the Answers object must live until the request has
    // been answered.
    gate->NewControl([answers](bool pass) { answers->got.push_back(pass); });
    Frames(1);
    return gate;
  }
  // The value alone is not enough, because a typed 0 is also 0; the visible marker and the hidden
  // number tell an empty slot from that digit.
  static bool SlotEmpty(const ParentalCheckManager::AnswerButton& a) {
    return a.marker->activeSelf() && !a.number->gameObject().activeSelf() && a.value == 0;
  }
};

TEST_F(ParentalGateTest, YearsAroundBothEndsOfTheRange) {
  struct Case {
    const char* year;
    bool pass;
  };
  // In 2025: 18 and 100 are in, 17 and 101 out; a future year gives a negative age.
  const Case cases[] = {{"2007", true}, {"2008", false}, {"1925", true}, {"1924", false}, {"2030", false}, {"0000", false}};
  // The boundary sums are 2025 - 2007 = 18 and 2025 - 1925 = 100. The year 0000 counts as an age
  // of 2025, far above the range, rather than as missing input.
  for (const Case& c : cases) {
    Answers answers;
    ParentalCheckManager* gate = Ask(&answers);
    TypeYear(gate, c.year);
    Settle();
    if (c.pass) {
      EXPECT_EQ(answers.got, std::vector<bool>{true}) << c.year;
      EXPECT_FALSE(gate->panel->activeSelf());
      EXPECT_EQ(gate->_type, ParentalCheckManager::TypeCheck::None);
    } else {
      EXPECT_TRUE(answers.got.empty()) << c.year << ": a wrong year keeps the same request open";
      EXPECT_TRUE(gate->panel->activeSelf());
      for (const auto& a : gate->_answers) EXPECT_TRUE(SlotEmpty(a)) << c.year;
      // The wrong year left the request open. Closing it here yields the false answer and leaves
      // the gate idle for the next case, which uses the same object.
      PressKey(engine::EKeyCode::Escape);
      Settle();
      EXPECT_EQ(answers.got, std::vector<bool>{false}) << c.year;
    }
  }
}

TEST_F(ParentalGateTest, KeysAndTapsThatAreNotDigitsEnterNothing) {
  Answers answers;
  ParentalCheckManager* gate = Ask(&answers);
  TapAt({5, 5});                                                              // the shade
  TapAt(Centre(&gate->rootAnswers.Get()->transform().GetChild(0)->gameObject()));  // a slot
  // Alpha1 is the digit 1 on a keyboard: even that enters nothing, as digits come from the
  // on-screen pad.
  for (auto key : {engine::EKeyCode::A, engine::EKeyCode::Space, engine::EKeyCode::Alpha1, engine::EKeyCode::Return})
    PressKey(key);
  EXPECT_EQ(gate->_answersIndex, 0);
  Tap(gate->buttonErase.Get());  // erase with nothing entered changes nothing
  EXPECT_EQ(gate->_answersIndex, 0);
  TypeYear(gate, "1");
  EXPECT_EQ(gate->_answers[0].number->text, "1");
  Tap(gate->buttonErase.Get());
  EXPECT_TRUE(SlotEmpty(gate->_answers[0]));
  EXPECT_EQ(gate->_answersIndex, 0);
  EXPECT_TRUE(answers.got.empty());
  EXPECT_TRUE(gate->panel->activeSelf());
}

TEST_F(ParentalGateTest, AFifthDigitIsIgnoredAndEraseStillWorksDuringThePause) {
  Answers answers;
  ParentalCheckManager* gate = Ask(&answers);
  // Lengthened to two seconds so that the fifth tap falls inside the pause. The value stays on the
  // shared gate, so the second request below has the same long pause.
  gate->delayCheck = 2.0f;
  TypeYear(gate, "19859");
  // Four means that every slot is full. The 9 neither moves the digits along nor overwrites the
  // last one.
  EXPECT_EQ(gate->_answersIndex, 4);
  EXPECT_EQ(gate->_answers[3].value, 5);
  // Long enough for the two-second pause and the closing delay after it.
  Frames(200);
  EXPECT_EQ(answers.got, std::vector<bool>{true}) << "1985 was judged, not 9859";

  Answers second;
  gate = Ask(&second);
  TypeYear(gate, "1985");
  // Erasing does not call off the judgement already under way. The last slot falls back to 0, so
  // the year is read as 1980, an age of 45.
  Tap(gate->buttonErase.Get());  // during the pause: the judgement reads 198 and an empty slot
  Frames(200);
  EXPECT_EQ(second.got, std::vector<bool>{true}) << "slots 1, 9, 8 and an erased 0 read 1980, a right year";
}

TEST_F(ParentalGateTest, BackDuringTheGateAnswersFalseOnceAndTouchResumes) {
  Answers answers;
  ParentalCheckManager* gate = Ask(&answers);
  EXPECT_TRUE(PopUpCore::TouchPaused());
  // Two digits are left in the slots on purpose, to see that closing clears them.
  TypeYear(gate, "19");
  PressKey(engine::EKeyCode::Escape);
  PressKey(engine::EKeyCode::Escape);
  // Third attempt to close after two back presses; the callback must still run only once.
  Tap(&gate->buttonsQuit[0]->gameObject());  // the close button while already closing
  Settle();
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_FALSE(PopUpCore::TouchPaused());
  EXPECT_EQ(gate->_type, ParentalCheckManager::TypeCheck::None);
  for (const auto& a : gate->_answers) EXPECT_TRUE(SlotEmpty(a));
  // With the gate gone, this press falls to the empty handler set in the fixture and must not
  // reach the old callback.
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_EQ(answers.got.size(), 1u);
}

TEST_F(ParentalGateTest, ASecondRequestWhileOneIsOpenIsNeverAnswered) {
  Answers first, second;
  ParentalCheckManager* gate = Ask(&first);
  // The gate is busy, so this request is dropped rather than queued: it gets no answer even after
  // the first one ends.
  gate->NewControl([&](bool pass) { second.got.push_back(pass); });
  std::vector<std::any> seen;
  gate->NewControl([&](bool, const std::vector<std::any>& d) { seen = d; }, {std::any(7)});
  TypeYear(gate, "1990");
  Settle();
  EXPECT_EQ(first.got, std::vector<bool>{true});
  EXPECT_TRUE(second.got.empty());
  EXPECT_TRUE(seen.empty());
  // Once idle again, the data-carrying request gets its data back.
  bool passed = false;
  // The comma joins two assignments in one statement, storing the verdict and the data that came
  // back with it.
  gate->NewControl([&](bool pass, const std::vector<std::any>& d) { passed = pass, seen = d; }, {std::any(7)});
  TypeYear(gate, "1990");
  Settle();
  EXPECT_TRUE(passed);
  ASSERT_EQ(seen.size(), 1u);
  // any_cast throws when the stored type differs, so this also checks that the value is still an
  // int.
  EXPECT_EQ(std::any_cast<int>(seen[0]), 7);
}

TEST_F(ParentalGateTest, ARightAnswerFiresItsReactionsAtOnceAndAnswersAfterTheDelay) {
  Answers answers;
  ParentalCheckManager* gate = Ask(&answers);
  TypeYear(gate, "1980");
  Frames(12);  // past delayCheck (0.15 s): judged, closing
  // The verdict is known before the callback runs; between the two the panel stays up for
  // delayQuit.
  EXPECT_TRUE(gate->_rightAnswer);
  EXPECT_TRUE(answers.got.empty()) << "the answer waits for delayQuit";
  EXPECT_TRUE(gate->panel->activeSelf());
  Frames(40);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
}

// Random taps anywhere on the screen and back presses, over a game screen whose only button
// is a link behind the gate: an address opens only after a passed gate, never otherwise.
TEST_F(ParentalGateTest, TenThousandRandomTapsAndBackPressesOpenNothingWithoutAPassedGate) {
  auto* canvas = engine::GameObject::Create("Game canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
  // As large as the test's screen, so a random tap that the gate does not take can hit the link.
  engine::Button* button = panel::MakeButton("Link", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720},
                                             panel::ACCENT, "link");
  button->gameObject().AddComponent<LaunchLink>()->link = "https://example.org/";
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  // Without the two delays the gate judges and closes within a few frames, which lets thousands of
  // steps go through many requests.
  gate->delayCheck = 0;
  gate->delayQuit = 0;
  // Right judgements are counted as the gate makes them; at no moment may more addresses
  // have opened than gates were passed.
  int passes = 0, worstExcess = 0, requests = 0, digits = 0;
  // The previous values turn states into events: a pass or a request is counted only when its flag
  // goes from false to true.
  bool wasRight = false, wasBusy = false;
  // A fixed seed gives the generator the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> x(0, 1280), y(0, 720);
  for (int i = 0; i < 10000; ++i) {
    // About one step in eight is a back press, the others are taps.
    if (random() % 8 == 0)
      engine::ScriptedInput().KeyPress(0, engine::EKeyCode::Escape).Play();
    else
      engine::ScriptedInput().Tap(0, {x(random), y(random)}).Play();
    // A tap goes down in one frame and up in the next. The gate is sampled after each frame so
    // that a short-lived verdict is not missed.
    for (int f = 0; f < 2; ++f) {
      Frames(1);
      if (gate->_rightAnswer && !wasRight) ++passes;
      if (gate->Busy() && !wasBusy) ++requests;
      // Counts sampled frames with at least one digit entered, not the digits themselves.
      if (gate->_answersIndex > 0) ++digits;
      wasRight = gate->_rightAnswer;
      wasBusy = gate->Busy();
      // Computed after passes is updated, so an address opened in the same frame as its verdict
      // gives an excess of 0. Taking the maximum keeps a brief excess visible after a later pass
      // evens it out.
      worstExcess = std::max(worstExcess, static_cast<int>(device()->openedUrls.size()) - passes);
    }
  }
  Frames(5);
  EXPECT_EQ(worstExcess, 0) << "an address opened without a passed gate";
  // Stricter than the excess check: every pass must also have opened its address, hence the extra
  // frames just before.
  EXPECT_EQ(static_cast<int>(device()->openedUrls.size()), passes);
  for (const std::string& url : device()->openedUrls) EXPECT_EQ(url, "https://example.org/");
  // Without these lower bounds the test would also succeed if the taps hit nothing at all.
  EXPECT_GT(requests, 100) << "the taps reach the link under the gate";
  EXPECT_GT(digits, 100) << "and the gate's keys";
  // Written to the test report, so the amount of ground covered can be read there.
  RecordProperty("passedGates", passes);
  RecordProperty("requests", requests);
}

}  // namespace
