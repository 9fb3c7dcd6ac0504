/*
 * Drives the older Animation component, which plays clips by name without a controller. The
 * fixture prepares an inactive object with two clips and an event recorder; a test activates it,
 * steps frames and reads the position, the play time and the events back. Since slide moves x by
 * 10 in one second, x divided by 10 is the clip time being shown.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::EventRecorder;

namespace {

class LegacyAnimationTest : public AnimTest {
 protected:
  // The name given here is the one Play, IsPlaying and GetState look up later. The caller owns the
  // clip.
  std::unique_ptr<AnimationClip> Clip(const char* json, const char* name) {
    return AnimationClip::FromJson(nlohmann::json::parse(json), name);
  }
  void SetUp() override {
    AnimTest::SetUp();
    slide = Clip(R"({ "length": 1, "channels": [
        { "property": "localPosition.x", "keys": [ {"time":0,"value":0}, {"time":1,"value":10} ] } ],
      "events": [ { "time": 0.5, "function": "Mid" } ] })", "slide");
    spin = Clip(R"({ "length": 2, "loop": true, "channels": [
        { "property": "localRotation.y", "keys": [ {"time":0,"value":0}, {"time":2,"value":180} ] } ] })", "spin");
    go = GameObject::Create("legacy");
    // The object stays inactive while it is put together, so automatic play waits until a test
    // activates it and can still be turned off first.
    go->SetActive(false);
    anim = go->AddComponent<Animation>();
    anim->clip = slide.get();
    anim->AddClip(spin.get());
    recorder = go->AddComponent<EventRecorder>();
  }
  float X() const { return go->transform().localPosition().x; }

  // The fixture owns both clips and the component gets bare pointers, so they must live as long as
  // it plays.
  std::unique_ptr<AnimationClip> slide, spin;
  GameObject* go = nullptr;
  Animation* anim = nullptr;
  EventRecorder* recorder = nullptr;
};

// The steps reach 0.25, 0.75 and 1.25 s. The second crosses the event at 0.5 s and the third the
// end, after which the time rewinds but x keeps its last value.
TEST_F(LegacyAnimationTest, TheDefaultClipPlaysAutomaticallyAndStopsAtItsEnd) {
  go->SetActive(true);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(anim->IsPlaying("slide"));
  EXPECT_EQ(anim->GetClipCount(), 2);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(X(), 2.5f);
  Frames(1, 0.5f);
  EXPECT_EQ(recorder->Count("Mid"), 1);
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(X(), 10.0f) << "a once clip ends on its last frame";
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->GetTime("slide"), 0.0f) << "and rewinds";
  Frames(3, 0.5f);
  EXPECT_EQ(recorder->Count("Mid"), 1);
}

TEST_F(LegacyAnimationTest, WrapModesLoopClampOrStop) {
  struct Case {
    EWrapMode mode;
    float expectedX;
    bool playing;
  };
  const Case cases[] = {{EWrapMode::Once, 10, false},
                        {EWrapMode::Loop, 5, true},
                        {EWrapMode::ClampForever, 10, true},
                        {EWrapMode::PingPong, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Automatic play would start the clip on activation, before its wrap mode is set.
    anim->playAutomatically = false;
    go->SetActive(true);
    anim->GetState("slide")->wrapMode = c.mode;
    ASSERT_TRUE(anim->Play("slide"));
    Frames(3, 0.5f);
    EXPECT_FLOAT_EQ(X(), c.expectedX);
    EXPECT_EQ(anim->isPlaying(), c.playing);
    // The expected values count from time 0, so the state still running has to be stopped before
    // the next case.
    anim->Stop();
    go->SetActive(false);
  }
}

TEST_F(LegacyAnimationTest, PlayingAnotherClipStopsTheFirst) {
  go->SetActive(true);
  Frames(1, 0.25f);
  ASSERT_TRUE(anim->Play("spin"));
  EXPECT_FALSE(anim->IsPlaying("slide"));
  Frames(1, 3.0f);
  // 3 s wraps to 1 s, half of the 180 degree turn.
  EXPECT_NEAR(go->transform().localEulerAngles().y, 90.0f, 1e-3f) << "3 s into a 2 s loop";
  EXPECT_TRUE(anim->IsPlaying("spin"));
  EXPECT_FALSE(anim->Play("missing"));
}

TEST_F(LegacyAnimationTest, ASetPlayTimeIsWhereSamplingAndPlayingContinue) {
  anim->playAutomatically = false;
  go->SetActive(true);
  // Play keeps a time set beforehand. Sample then writes the pose for 0.75 s without moving the
  // time on.
  anim->SetTime("slide", 0.75f);
  anim->Play("slide");
  anim->Sample();
  EXPECT_FLOAT_EQ(X(), 7.5f);
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(X(), 8.5f);
  EXPECT_EQ(recorder->Count("Mid"), 0) << "events before the set time do not fire";
  AnimationState* state = anim->GetState("slide");
  ASSERT_NE(state, nullptr);
  // Normalized time is a share of the length, so 0.2 of 1 s puts x at 2.
  state->SetNormalizedTime(0.2f);
  anim->Sample();
  EXPECT_FLOAT_EQ(X(), 2.0f);
  EXPECT_FLOAT_EQ(state->length(), 1.0f);
}

TEST_F(LegacyAnimationTest, AnInactiveAnimationDoesNotAdvance) {
  go->SetActive(true);
  Frames(1, 0.25f);
  anim->SetEnabled(false);
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(anim->GetTime("slide"), 0.25f);
}

}  // namespace
