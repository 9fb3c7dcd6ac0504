/*
 * Plays small transform animations on a target and checks where it stands after a counted number
 * of frames. Play hands a clip to the controller, which creates a player; running frames advances
 * it until it ends, is aborted or, for loops, goes on. Sixty frames make one second here, and the
 * expected positions follow from that. Other tests cover the three-axis curve alone and
 * EasyUpdate, which poses a transform for a given time without a controller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "tests/support/engine_test.h"
#include "toolkit/motion/animation_minified.h"

using namespace vardeno::tools;
using engine::AnimationCurve;
using engine::Vector3;
using ELoop = AnimationClipMinified::ELoop;
using ESpace = AnimationClipMinified::ESpace;

namespace {

// A clip moving x from `from` to `to` in a straight line.
std::unique_ptr<AnimationClipMinified> SlideX(float from, float to, ELoop loop, ESpace space, float duration = 1) {
  // The curve runs over progress from 0 to 1, not over seconds; duration stretches it. Y and Z are
  // held at 0, and rotation and scale are left unset, so a test can follow x alone.
  auto clip = std::make_unique<AnimationClipMinified>();
  clip->position.isUse = true;
  clip->position.curve = AnimationCurveV3(AnimationCurve::Linear(0, from, 1, to), AnimationCurve::Constant(0, 1, 0),
                                          AnimationCurve::Constant(0, 1, 0));
  clip->loop = loop;
  clip->space = space;
  clip->duration = duration;
  return clip;
}

class AnimationMinifiedTest : public testsupport::EngineTest {
 protected:
  engine::GameObject* target = nullptr;
  AnimationMinifiedController* controller = nullptr;

  // The target starts at x = 5, away from the curves' values, so a clip that adds to the start can
  // be told from one that overwrites it.
  void SetUp() override {
    EngineTest::SetUp();
    target = engine::GameObject::Create("Boat");
    target->transform().SetLocalPosition({5, 0, 0});
    controller = engine::GameObject::Create("Animations")->AddComponent<AnimationMinifiedController>();
  }
  // Registers the clip under an id, plays it, and returns the newest player, or null if there is
  // none. The clip is passed as a bare pointer, so the test's unique_ptr has to outlive the
  // playing.
  std::shared_ptr<AnimationMinifiedPlayer> Play(const AnimationClipMinified* clip, float timeScale = 1,
                                                const std::string& id = "a") {
    AnimationMinifiedContainer c;
    c.name.value = id;
    c.clip = clip;
    c.target = &target->transform();
    c.timeScale = timeScale;
    // Play finds its clip by id in this list, so the list must be filled first. Assigning it drops
    // the containers of earlier calls.
    controller->resources = {c};
    controller->Play(id);
    auto players = controller->GetPlayers(id);
    return players && !players->empty() ? players->back() : nullptr;
  }
  float X() const { return target->transform().localPosition().x; }
};

TEST(AnimationCurveV3Test, ANewCurveRisesFromZeroToOneWithFlatEnds) {
  AnimationCurveV3 c;
  EXPECT_EQ(c.Evaluate(0), Vector3(0, 0, 0));
  EXPECT_EQ(c.Evaluate(1), Vector3(1, 1, 1));
  // With flat tangents at both ends the curve is symmetric, so it crosses one half at the middle.
  EXPECT_NEAR(c.Evaluate(0.5f).y, 0.5f, 1e-5f);
  EXPECT_EQ(c.LastPosition(), Vector3(1, 1, 1));
  // Curves without keys evaluate to zero, and the last position is zero too.
  AnimationCurveV3 empty{AnimationCurve(), AnimationCurve(), AnimationCurve()};
  EXPECT_EQ(empty.Evaluate(0.3f), Vector3(0, 0, 0));
  EXPECT_EQ(empty.LastPosition(), Vector3(0, 0, 0));
}

TEST_F(AnimationMinifiedTest, ANoneClipAtTimeScaleTwoRunsTwoSecondsThenIsReleased) {
  auto clip = SlideX(0, 1, ELoop::None, ESpace::Force_Local);
  auto player = Play(clip.get(), 2);
  ASSERT_TRUE(player);
  // A duration of 1 times a time scale of 2 gives 2 seconds: a larger scale makes the clip slower.
  EXPECT_FLOAT_EQ(player->Lifetime(), 2);
  Frames(60);  // one second: half way
  EXPECT_NEAR(X(), 0.5f, 0.02f);
  // That makes 119 of 120 frames, so the player must still be there; three more take it past the
  // end.
  Frames(59);
  EXPECT_EQ(controller->GetPlayers("a")->size(), 1u);
  Frames(3);
  EXPECT_TRUE(controller->GetPlayers("a")->empty());
  EXPECT_NEAR(X(), 0, 1e-5f);  // back on its first frame
}

TEST_F(AnimationMinifiedTest, WithoutGoingBackAClipEndsExactlyOnItsLastKeys) {
  auto clip = SlideX(0, 3, ELoop::None, ESpace::Force_Local, 0.5f);
  clip->goBackToFirstFrameAtEnd = false;
  Play(clip.get());
  // Half a second is 30 frames, so 40 overrun the end. The exact 3 shows that the last keys are
  // applied on finishing, not just the last sample before it.
  Frames(40);
  EXPECT_TRUE(controller->GetPlayers("a")->empty());
  EXPECT_FLOAT_EQ(X(), 3);
}

TEST_F(AnimationMinifiedTest, APingPongClipGoesForwardBackAndForwardAndNeverEnds) {
  auto clip = SlideX(0, 1, ELoop::PingPong, ESpace::Force_Local);
  auto player = Play(clip.get());
  // A looping clip has no end, and -1 stands for that.
  EXPECT_EQ(player->Lifetime(), -1);
  Frames(30);
  EXPECT_NEAR(X(), 0.5f, 0.02f);
  // 75 frames in all are 1.25 passes: one forward and a quarter back, so x = 1 - 0.25 = 0.75. The
  // next 60 bring it to 2.25 passes, a quarter forward again.
  Frames(30 + 15);  // a quarter into the way back
  EXPECT_NEAR(X(), 0.75f, 0.03f);
  Frames(45 + 15);  // a quarter into the next way forward
  EXPECT_NEAR(X(), 0.25f, 0.03f);
  EXPECT_EQ(controller->GetPlayers("a")->size(), 1u);
}

TEST_F(AnimationMinifiedTest, RelativeClipsStartWhereTheTargetIsAndForcedOnesAtTheirFirstKeys) {
  auto relative = SlideX(0, 1, ELoop::None, ESpace::Relatif_Local);
  Play(relative.get());
  Frames(1);
  EXPECT_NEAR(X(), 5, 0.02f);  // no jump: 5 + curve(0) = 5
  // Without a name, Abort reaches the player started above. The position is checked after one more
  // frame.
  controller->Abort();
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 5);

  auto forced = SlideX(-2, 1, ELoop::None, ESpace::Force_Local);
  Play(forced.get());
  Frames(1);
  // The clip covers 3 units in 60 frames, or 0.05 a frame, so the tolerance just allows for the
  // first step.
  EXPECT_NEAR(X(), -2, 0.06f);  // the first key's value at once
}

TEST_F(AnimationMinifiedTest, AbortingALoopPutsTheTargetBackWherePlayBegan) {
  auto clip = SlideX(0, 1, ELoop::Loop, ESpace::Relatif_World);
  clip->rotation.isUse = true;
  clip->rotation.curve = AnimationCurveV3(AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0),
                                          AnimationCurve::Linear(0, 0, 1, 30));
  // Gives the rotation a start other than zero, so that returning to 10 degrees differs from a
  // reset to zero.
  target->transform().SetLocalEulerAngles({0, 0, 10});
  Play(clip.get());
  // 100 frames are about 1.67 passes, which leaves x near 5.67, well off the start when the abort
  // comes.
  Frames(100);
  EXPECT_GT(X(), 5.1f);
  controller->Abort("a");
  Frames(1);
  EXPECT_TRUE(controller->GetPlayers("a")->empty());
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_NEAR(target->transform().eulerAngles().z, 10, 1e-3f);
}

TEST_F(AnimationMinifiedTest, OnlyTheLastInstanceRestartsTheLivePlayerInsteadOfAddingOne) {
  controller->onlyLastOneInstance = true;
  auto clip = SlideX(0, 1, ELoop::Loop, ESpace::Force_Local, 2);
  auto first = Play(clip.get());
  Frames(30);
  // Half a second into a clip of 2 seconds reads 0.5, so loopProgress counts seconds, not the
  // share of the clip, which would be 0.25.
  EXPECT_NEAR(first->loopProgress, 0.5f, 0.02f);
  auto again = Play(clip.get());
  EXPECT_EQ(again, first);  // still the first player, started over
  EXPECT_EQ(controller->GetPlayers("a")->size(), 1u);
  // Checked before another frame runs: the restart itself sets the progress back to zero.
  EXPECT_EQ(first->loopProgress, 0);
}

TEST_F(AnimationMinifiedTest, CustomCurvesReadAtTheFrameProgressAndUnknownNamesAreReported) {
  auto clip = SlideX(0, 1, ELoop::Loop, ESpace::Force_Local);
  clip->customCurve.push_back({"alpha", AnimationCurve::Linear(0, 0, 1, 10)});
  auto player = Play(clip.get());
  Frames(30);
  // The id is the curve's position in customCurve, and -1 means no such name.
  EXPECT_EQ(player->GetCustomSettingId("alpha"), 0);
  EXPECT_EQ(player->GetCustomSettingId("beta"), -1);
  // Half way through the clip, a line from 0 to 10 reads 5.
  EXPECT_NEAR(player->Eval("alpha"), 5, 0.2f);
  // Must exist before the call below, so that the message naming "beta" is caught. The unknown
  // curve still evaluates to 0.
  engine::LogCapture log;
  EXPECT_EQ(player->Eval("beta"), 0);
  EXPECT_TRUE(log.ContainsSubstring("beta"));
}

TEST_F(AnimationMinifiedTest, EasyUpdateWrapsLoopsAndStopsNoneClipsAtTheirEnd) {
  auto loop = SlideX(0, 1, ELoop::Loop, ESpace::Force_Local, 2);
  engine::Transform& t = target->transform();
  // Time 3 in a loop of 2 seconds wraps to 1 second, which is half way, so x = 0.5.
  AnimationClipMinified::EasyUpdate(t, *loop, 3, {}, {}, {1, 1, 1});
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
  auto once = SlideX(0, 1, ELoop::None, ESpace::Force_Local, 2);
  once->goBackToFirstFrameAtEnd = false;
  // Time 5 is past the 2 seconds, and without going back the transform is not touched: the 0.5 is
  // left from the call before.
  AnimationClipMinified::EasyUpdate(t, *once, 5, {}, {}, {1, 1, 1});
  EXPECT_NEAR(X(), 0.5f, 1e-5f);  // nothing written past the end
  once->goBackToFirstFrameAtEnd = true;
  // With going back on, the same late time writes the first keys, so x becomes 0.
  AnimationClipMinified::EasyUpdate(t, *once, 5, {}, {}, {1, 1, 1});
  EXPECT_NEAR(X(), 0, 1e-5f);
}

}  // namespace
