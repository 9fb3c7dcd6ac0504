/*
 * Checks easing functions in two forms: pure ones that map a parameter to a value, and routines
 * that report values over time to a callback and then call an end callback. The routine tests run
 * on engine frames: StartRoutine already runs up to the first report, and Frames carries the
 * routine on. ReducedMotion is state shared with the routines, so the test that sets it also puts
 * it back.
 */
#include "toolkit/motion/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/engine_test.h"
#include "toolkit/framework/reduced_motion.h"

namespace {

using vardeno::tools::Tween;

TEST(Tween, EveryFunctionClampsItsParameter) {
  EXPECT_FLOAT_EQ(Tween::Bezier_Linear(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Tween::EasyOut(-2), 0);
  EXPECT_FLOAT_EQ(Tween::Bezier_Cubic(2.0f), 0);
  EXPECT_FLOAT_EQ(Tween::Bezier_Quadratic(0.1f, 1, 0.1f, 0.35f, -1), 0.1f);
}

TEST(Tween, ValuesAtKnownPoints) {
  EXPECT_FLOAT_EQ(Tween::EasyOut(0.5f), 0.5f);
  // The value fits t²/(t² + (1-t)²): 0.0625 / (0.0625 + 0.5625) = 0.1.
  EXPECT_FLOAT_EQ(Tween::EasyOut(0.25f), 0.1f);
  EXPECT_FLOAT_EQ(Tween::EasyOut(2, 4, 0.5f), 3);
  EXPECT_FLOAT_EQ(Tween::Bezier_Cubic(0.5f), 1);
  // The first two arguments are the ends and the next two the controls, so parameters 0 and 1 give
  // 0.1 and 1.
  EXPECT_FLOAT_EQ(Tween::Bezier_Quadratic(0.1f, 1, 0.1f, 0.35f, 0), 0.1f);
  EXPECT_FLOAT_EQ(Tween::Bezier_Quadratic(0.1f, 1, 0.1f, 0.35f, 1), 1);
  EXPECT_NEAR(Tween::OutQuad(0, 3), 2.0f / 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Tween::OutQuad(1, 3), 1);
  EXPECT_FLOAT_EQ(Tween::InQuad(0, 4), 0.25f);
  EXPECT_FLOAT_EQ(Tween::InQuad(1, 4), 0);
  EXPECT_FLOAT_EQ(Tween::Bezier_Quadratic(0.5f), 0) << "rises, crosses zero at the middle";
  EXPECT_GT(Tween::Bezier_Quadratic(0.25f), 0);
  EXPECT_LT(Tween::Bezier_Quadratic(0.75f), 0);
}

TEST(Tween, CubicFromZeroToZeroWithControlTwoIsTheOneParameterForm) {
  // Steps of 0.125 are exact in binary, so the loop hits 0 and 1 exactly and also runs through the
  // clamped ranges on both sides.
  for (float t = -0.5f; t <= 1.5f; t += 0.125f) EXPECT_FLOAT_EQ(Tween::Bezier_Cubic(0, 0, 2, t), Tween::Bezier_Cubic(t)) << t;
}

TEST(Tween, VectorFormsWorkPerComponent) {
  engine::Vector3 v = Tween::Bezier_Quadratic(engine::Vector3(0, 1, 2), engine::Vector3(3, 4, 5), engine::Vector3(1, 1, 1),
                                              engine::Vector3(2, 2, 2), 0.5f);
  EXPECT_FLOAT_EQ(v.y, Tween::Bezier_Quadratic(1, 4, 1, 2, 0.5f));
}

class TweenRoutine : public testsupport::EngineTest {};

TEST_F(TweenRoutine, ABezierShorterThanAFrameReportsTheStartOnceAndEndsNextFrame) {
  std::vector<float> seen;
  int ends = 0;
  Frames(1);  // a frame time to step by
  // The end value 9 isn't reported here: a caller that needs it has to set it in the end callback.
  engine::StartRoutine(Tween::Bezier_Linear(5, 9, 0.001f, [&](float v) { seen.push_back(v); }, [&] { ++ends; }));
  ASSERT_EQ(seen, std::vector<float>{5});
  EXPECT_EQ(ends, 0);
  Frames(1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ends, 1);
}

TEST_F(TweenRoutine, AnEasyOutShorterThanAFrameReportsTheEndOnce) {
  std::vector<float> seen;
  int ends = 0;
  Frames(1);  // a frame time to step by
  engine::StartRoutine(Tween::EasyOut(0.001f, [&](float v) { seen.push_back(v); }, [&] { ++ends; }));
  // Here the first report is already the end value, where Bezier_Linear gives its start.
  ASSERT_EQ(seen, std::vector<float>{1});
  Frames(1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ends, 1);
}

TEST_F(TweenRoutine, EasyInRunsDownToZeroAndStoppingEarlyCallsNothing) {
  std::vector<float> seen;
  int ends = 0;
  Frames(1);
  engine::StartRoutine(Tween::EasyIn(0.05f, [&](float v) { seen.push_back(v); }, [&] { ++ends; }));
  // 0.05 s is about three frames of 1/60 s, so ten leave ample room for the end.
  Frames(10);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back(), 0);
  EXPECT_LT(seen.front(), 1);
  EXPECT_EQ(ends, 1);

  seen.clear();
  ends = 0;
  auto h = engine::StartRoutine(Tween::Bezier_Linear(1.0f, [&](float v) { seen.push_back(v); }, [&] { ++ends; }));
  Frames(3);
  h.Stop();
  size_t n = seen.size();
  Frames(5);
  EXPECT_EQ(seen.size(), n);
  EXPECT_EQ(ends, 0);
}

TEST_F(TweenRoutine, ReducedMotionShortensEveryRoutineFormToItsShareOfTheTime) {
  using vardeno::tools::ReducedMotion;
  using Form = std::function<engine::Routine(Tween::OnEnd)>;
  // Factories rather than routines, so that a routine is made after the flag is set.
  const std::vector<std::pair<const char*, Form>> forms = {
      {"Bezier_Linear", [](Tween::OnEnd end) { return Tween::Bezier_Linear(1.0f, [](float) {}, end); }},
      {"EasyOut", [](Tween::OnEnd end) { return Tween::EasyOut(1.0f, [](float) {}, end); }},
      {"EasyIn", [](Tween::OnEnd end) { return Tween::EasyIn(1.0f, [](float) {}, end); }},
  };
  Frames(1);
  auto framesToEnd = [](const Form& form, bool reduced) {
    ReducedMotion::Set(reduced);
    int ends = 0, frames = 0;
    engine::StartRoutine(form([&] { ++ends; }));
    // The bound of 200 keeps a routine that doesn't end from hanging the test.
    for (; ends == 0 && frames < 200; ++frames) Frames(1);
    return frames;
  };
  for (const auto& [name, form] : forms) {
    EXPECT_NEAR(framesToEnd(form, false), 60, 2) << name;
    EXPECT_NEAR(framesToEnd(form, true), 60 * ReducedMotion::DURATION_SCALE, 2) << name;
  }
  ReducedMotion::Set(false);
}

}  // namespace
