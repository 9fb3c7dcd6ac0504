/*
 * Checks objects that react to touch: the wobble effects and their curves, the particle puffs, and
 * the press and release actions of OnTouch. In the touch tests a component is put on a box, a
 * scripted tap is aimed at the box's screen position, and after some frames the transform, the
 * particle count or the recorded calls are compared. The wobble components get one frame before
 * the tap, because their side and their shared particle systems are set up at start. The formula
 * test starts its effects directly and the curve test calls the static functions without any
 * object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "tests/toolkit/support/play_only_controller.h"
#include "tests/toolkit/support/touch_fixture.h"
#include "toolkit/input/touch_covfefe.h"

using namespace vardeno::tools;
using engine::Vector2;
using engine::Vector3;
using EM = TouchCovfefe::EMovement;

namespace {

// Stands at the end of a selector and writes down which Play overload was called: "Play", "Play#3"
// for index 3, or the bare id, so a selector for "press" leaves "press".
class RecordingController : public testsupport::PlayOnlyController {
  ENGINE_COMPONENT(RecordingController)
 public:
  std::vector<std::string> calls;
  void Play() override { calls.push_back("Play"); }
  void Play(int index) override { calls.push_back("Play#" + std::to_string(index)); }
  void Play(const std::string& id) override { calls.push_back(id); }
};

// Turns Euler angles of 0 to 360 into signed ones, so that a lean to either side compares by sign:
// 330 becomes -30.
float Angle(const engine::GameObject* g) {
  float z = g->transform().eulerAngles().z;
  return z > 180 ? z - 360 : z;
}

class TouchCovfefeTest : public testsupport::TouchTest {};

TEST_F(TouchCovfefeTest, TouchingTwiceTiltsToOneSideThenTheOtherFromRest) {
  engine::GameObject* g = BoxAt("Flower", {0, 0, 0});
  auto* wobble = g->AddComponent<ExtTouchCovfefe>();
  wobble->effects.push_back({EM::rotation, {0, 0}, 30, 1.0f, 2});
  Frames(1);
  EXPECT_EQ(touch->range, TouchEventManager::Dimension_3);
  const float first = wobble->effects[0].valueMaxF;  // its side was drawn at start

  engine::ScriptedInput tap;
  tap.Tap(0, Screen({0, 0, 0}), 0);
  tap.Play();
  Frames(2);  // the press is delivered at the end of the first frame, applied from the next
  // A touch flips the side before it plays: the first wobble leans away from the drawn side.
  const float a1 = Angle(g);
  // The drawn side is random, so only the signs are compared: the product is positive when the
  // angle and the drawn value are on opposite sides.
  EXPECT_GT(-a1 * first, 0);
  EXPECT_GT(std::fabs(a1), 20);

  // Leaves the one-second wobble unfinished, so the second tap has to interrupt it.
  Frames(10);
  engine::ScriptedInput again;
  again.Tap(0, Screen({0, 0, 0}), 0);
  again.Play();
  Frames(2);
  // Restarted from rest (the same few frames in) and on the other side.
  EXPECT_NEAR(Angle(g), -a1, 1e-3f);

  Frames(70);
  EXPECT_FALSE(wobble->IsPlaying(EM::rotation));
  EXPECT_NEAR(Angle(g), 0, 1e-4f);
}

TEST_F(TouchCovfefeTest, AnEffectFollowsItsFormulaEveryFrameAndEndsAtRest) {
  // Rotation takes its peak from the single number, scale and translation from the pair; the one
  // not used is 0.
  const TouchCovfefe::Data cases[] = {
      {EM::rotation, {0, 0}, 20, 0.5f, 3},
      {EM::scale, {2, 3}, 0, 0.5f, 2},
      {EM::translation, {1, 2}, 0, 0.5f, 1},
  };
  for (const TouchCovfefe::Data& d : cases) {
    SCOPED_TRACE(static_cast<int>(d.movement));
    engine::GameObject* g = engine::GameObject::Create("Prop");
    g->transform().SetLocalPosition({0, 0, 4});
    auto* wobble = g->AddComponent<TouchCovfefe>();
    wobble->StartCase(d);
    const float dt = 1.0f / 60;
    // 0.5 s at 60 frames a second is 30 frames, so the loop stops one short of the end, at p = 29
    // / 30. The two frames after it carry the effect past its end.
    for (int f = 1; f <= 29; ++f) {
      Frames(1, dt);
      const float p = f * dt / d.time;
      const float k = TouchCovfefe::Bounce(p, d.movementQt), s = TouchCovfefe::Swing(p, d.movementQt);
      switch (d.movement) {
        case EM::rotation:
          ASSERT_NEAR(Angle(g), d.valueMaxF * k, 1e-3f) << f;
          break;
        case EM::scale:
          // The swing is added to the rest scale of 1: with a maximum of 2, s = 0.5 gives 1.5 and
          // s = 0 gives rest.
          ASSERT_NEAR(g->transform().localScale().x, 1 + (d.valueMax.x - 1) * s, 1e-4f) << f;
          ASSERT_NEAR(g->transform().localScale().y, 1 + (d.valueMax.y - 1) * s, 1e-4f) << f;
          ASSERT_FLOAT_EQ(g->transform().localScale().z, 1);
          break;
        case EM::translation:
          ASSERT_NEAR(g->transform().localPosition().y, d.valueMax.y * k, 1e-4f) << f;
          // The whole position is blended between rest and the target, whose depth is 0. At k = 1
          // the object's z is therefore 0, and it returns to 4 as k dies away.
          ASSERT_NEAR(g->transform().localPosition().z, 4 * (1 - k), 1e-4f) << f;
          break;
      }
    }
    Frames(2, dt);
    EXPECT_FALSE(wobble->IsPlaying(d.movement));
    EXPECT_NEAR(Angle(g), 0, 1e-5f);
    // Compared exactly: the end has to put the rest values back, not just come close to them.
    EXPECT_EQ(g->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(g->transform().localPosition(), Vector3(0, 0, 4));
  }
}

TEST(TouchCovfefeCurves, AScalePulseOfTwoSwingsPassesThroughRestAtItsQuarters) {
  for (float p : {0.0f, 0.25f, 0.5f, 0.75f}) EXPECT_NEAR(TouchCovfefe::Swing(p, 2), 0, 1e-6f) << p;
  EXPECT_GT(TouchCovfefe::Swing(0.125f, 2), 0.5f);
  EXPECT_FLOAT_EQ(TouchCovfefe::Bounce(0, 4), 1);
  // 2.7 to the power -1 is about 0.370 and cos 0.4 about 0.921, so the expected value is about
  // 0.341.
  EXPECT_NEAR(TouchCovfefe::Bounce(0.2f, 1), std::pow(2.7f, -1.0f) * std::cos(0.4f), 1e-6f);
}

TEST_F(TouchCovfefeTest, TemplatesOfOneNameShareOneSystemThatPuffsWhereTheFingerHit) {
  auto makeTemplate = [](const std::string& name) {
    engine::GameObject* t = engine::GameObject::Create(name);
    auto* ps = t->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->emission.enabled = false;  // only touches emit
    ps->emission.SetBursts({engine::Burst(0, 6.7f, 6.7f)});
    t->SetActive(false);
    return ps;
  };
  engine::ParticleSystem* puffA = makeTemplate("Puff");
  engine::ParticleSystem* puffB = makeTemplate("Puff");
  engine::GameObject* g = BoxAt("Bush", {1, 0, 0});
  auto* wobble = g->AddComponent<ExtTouchCovfefe>();
  wobble->fx = {puffA, puffB};
  Frames(1);
  ASSERT_EQ(ExtTouchCovfefe::cachedFx().size(), 1u);
  // The cache is keyed by the template's object name, which is why two templates called "Puff"
  // leave one entry.
  engine::ParticleSystem* shared = ExtTouchCovfefe::cachedFx().at("Puff").Get();
  ASSERT_NE(shared, nullptr);

  engine::ScriptedInput tap;
  tap.Tap(0, Screen({1, 0, 0}), 0);
  Run(tap);
  // Both templates point at the one system: it puffs for each (6.7 rounds down to 6).
  EXPECT_EQ(shared->particleCount(), 12);
  // The ray aims at x = 1 on the plane z = 0 but meets the box half a unit earlier, after 95% of
  // its way: 9.5 / 10 = 0.95.
  EXPECT_NEAR(shared->transform().position().x, 0.95f, 1e-3f);  // the near face, seen in perspective
  EXPECT_NEAR(shared->transform().position().z, -0.5f, 1e-4f);
}

TEST_F(TouchCovfefeTest, OnTouchFiresOnReleaseOnlyForThePointerThatPressedIt) {
  auto* rec = engine::GameObject::Create("Recorder")->AddComponent<RecordingController>();
  auto selector = [rec](const std::string& id) {
    Selector s;
    s.controller = rec;
    s.selectedValues = {{id, Selector::PlayType::Play}};
    return s;
  };
  engine::GameObject* g = BoxAt("Shell", {0, 0, 0});
  auto* onTouch = g->AddComponent<OnTouch>();
  onTouch->onPress.push_back(selector("press"));
  onTouch->onRelease.push_back(selector("release"));
  touch->range = TouchEventManager::Dimension_3;
  const Vector2 at = Screen({0, 0, 0});

  engine::ScriptedInput own;
  own.Press(0, at, 3, 0);
  Run(own);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"press", "release"}));

  rec->calls.clear();
  engine::ScriptedInput other;
  // Pointer 1 goes down away from the shell and lifts at frame 2, while pointer 0 still holds the
  // shell. That foreign release ends the listening without firing, so "release" stays out of the
  // calls even when pointer 0 lifts over the shell at frame 4.
  other.PointerDown(0, 1, {5, 5}).PointerDown(0, 0, at).PointerUp(2, 1, {5, 5}).PointerUp(4, 0, at);
  Run(other);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"press"}));
  EXPECT_FALSE(touch->OnRelease.Contains(onTouch));
}

}  // namespace
