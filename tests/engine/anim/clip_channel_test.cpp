/*
 * Plays JSON clips through an Animator and checks what lands on the scene objects, then tests
 * curve evaluation and clip parsing by themselves. The rig tests share one controller text and one
 * small object tree: the fixture builds both, a test steps frames by a chosen number of seconds,
 * and the channels write values that the test reads back. Sprite and colour writes pass through
 * hooks on SpriteChannel, which outlive a single object, so tests that install hooks take them out
 * again at their end.
 */
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/sprite_channel.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// Move runs once for one second and leaves for Rest on the Go trigger. Rest holds x at 10, well
// away from Move's path, so a blend of the two is easy to tell from either one. The colour channel
// has one key as a hex string and one as four numbers, so both forms are read.
const char* RIG = R"({
  "parameters": [ {"name":"Go","type":"Trigger"} ],
  "clips": {
    "move": { "length": 1, "channels": [
      { "path": "", "property": "localPosition", "keys": [ {"time":0,"value":[0,0,0]}, {"time":1,"value":[2,4,0]} ] },
      { "path": "Body/Arm", "property": "localRotation", "keys": [ {"time":0,"value":[0,0,0]}, {"time":1,"value":[0,0,90]} ] },
      { "path": "Body", "property": "localScale.y", "interpolation": "constant",
        "keys": [ {"time":0,"value":1}, {"time":0.5,"value":3} ] },
      { "path": "Body/Hat", "property": "active", "keys": [ {"time":0,"value":true}, {"time":0.6,"value":false} ] },
      { "path": "Body", "property": "sprite", "keys": [ {"time":0,"value":"chest_0"}, {"time":0.5,"value":"chest_1"} ] },
      { "path": "Body", "property": "colour", "keys": [ {"time":0,"value":"#FFFFFF"}, {"time":1,"value":[0,0,0,0]} ] } ] },
    "rest": { "length": 1, "loop": true, "channels": [
      { "path": "", "property": "localPosition", "keys": [ {"time":0,"value":[10,0,0]} ] } ] } },
  "states": [
    { "name": "Move", "clip": "move", "transitions": [ { "to": "Rest", "duration": 1, "conditions": [{"parameter":"Go"}] } ] },
    { "name": "Rest", "clip": "rest" } ] })";

// Stands in for the renderer: remembers what the sprite and colour channels wrote.
struct FakeSprites {
  std::string lastSprite;
  Color colour = Color::White();
  FakeSprites() {
    // The hooks are, in order, write sprite, read colour and write colour. They capture this, so
    // the object must stay where it was built for as long as they are installed.
    SpriteChannel::SetTarget({[this](GameObject&, std::string_view s) { lastSprite = s; return true; },
                              [this](GameObject&, Color& c) { c = colour; return true; },
                              [this](GameObject&, const Color& c) { colour = c; return true; }});
  }
  // Takes out the hooks that point at this object, which would otherwise be called after it is
  // gone.
  ~FakeSprites() { SpriteChannel::SetTarget({}); }
};

// The objects are named after the channel paths in RIG, and the empty path stands for the
// animator's own object. A renamed or moved object would no longer be found by its channel.
class ClipChannelTest : public AnimTest {
 protected:
  Animator* animator = nullptr;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  GameObject* hat = nullptr;
  void SetUp() override {
    AnimTest::SetUp();
    animator = MakeAnimated(RIG, "rig");
    // Arm and Hat hang below Body because their paths are "Body/Arm" and "Body/Hat". The tree must
    // be complete before the first frame, when the channels first need their objects.
    body = &GameObject::Create("Body", &animator->transform())->transform();
    arm = &GameObject::Create("Arm", body)->transform();
    hat = GameObject::Create("Hat", body);
  }
};

TEST_F(ClipChannelTest, ChannelsWriteTheirObjectsAtTheStateTime) {
  FakeSprites sprites;
  Frames(1, 0.25f);
  EXPECT_TRUE(Approximately(animator->transform().localPosition(), Vector3(0.5f, 1, 0)));
  EXPECT_NEAR(arm->localEulerAngles().z, 22.5f, 1e-3f);
  EXPECT_FLOAT_EQ(body->localScale().y, 1.0f);
  // The channel names y alone, so x must keep the value it had before.
  EXPECT_FLOAT_EQ(body->localScale().x, 1.0f);
  EXPECT_TRUE(hat->activeSelf());
  EXPECT_EQ(sprites.lastSprite, "chest_0");
  EXPECT_NEAR(sprites.colour.a, 0.75f, 1e-5f);

  Frames(1, 0.5f);  // 0.75 s
  EXPECT_FLOAT_EQ(body->localScale().y, 3.0f) << "a step key holds until the next";
  EXPECT_FALSE(hat->activeSelf());
  EXPECT_EQ(sprites.lastSprite, "chest_1");
}

TEST_F(ClipChannelTest, AOnceClipHoldsItsLastKeysAfterItsEnd) {
  // One step of 3 s jumps well past the 1 s clip, so the end is crossed inside a single frame.
  Frames(1, 3.0f);
  EXPECT_TRUE(Approximately(animator->transform().localPosition(), Vector3(2, 4, 0)));
  EXPECT_NEAR(arm->localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(ClipChannelTest, ATransitionBlendsFromTheSourceToTheDestination) {
  Frames(1, 0.5f);
  animator->SetTrigger("Go");
  Frames(1, 0.5f);  // halfway through the transition; Move is at 1 s (2, 4, 0), Rest at (10, 0, 0)
  EXPECT_TRUE(Approximately(animator->transform().localPosition(), Vector3(6, 2, 0)));
  // This brings the transition to 1.1 s, past its end, so Rest alone sets the position.
  Frames(1, 0.6f);
  EXPECT_TRUE(Approximately(animator->transform().localPosition(), Vector3(10, 0, 0)));
}

TEST_F(ClipChannelTest, AChannelWhoseObjectIsMissingIsSkipped) {
  // The arm pointer must not be used after this. The root channel still has to write its midpoint,
  // (1, 2, 0).
  DestroyImmediate(&arm->gameObject());
  Frames(1, 0.5f);
  EXPECT_TRUE(Approximately(animator->transform().localPosition(), Vector3(1, 2, 0)));
}

TEST(AnimationCurve, InterpolatesLinearlyConstantlyAndSmoothly) {
  // The arguments are start time, start value, end time and end value, so the slope is 2. Times
  // outside the keys give the nearest end value instead of continuing the line.
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(5), 4.0f);
  AnimationCurve step({Keyframe(0, 1), Keyframe(1, 5)});
  // A constant key holds right up to the next key's time, and at exactly that time the next value
  // applies.
  step.MakeConstant();
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // An eased curve starts slowly, so it lies under the straight line near its start and meets it
  // at the middle.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  // The first key leaves with a slope of 2, steeper than the straight line's 1, which lifts the
  // curve above the line early on.
  AnimationCurve tangents({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
  EXPECT_GT(tangents.Evaluate(0.1f), 0.1f);
  // A curve without keys has no value to hold and reads as 0.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
}

// Comparisons with NaN are false, so a key search built on them could miss both end checks. NaN
// must give the first key's value, and the infinities the value of the end they lie beyond.
TEST(AnimationCurve, TimesThatAreNotNumbersStayWithinTheKeys) {
  const AnimationCurve curve = AnimationCurve::Linear(0, 1, 2, 5);
  EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-std::numeric_limits<float>::infinity()), 1.0f);
}

// Such numbers are valid JSON doubles but do not fit the field, so the clip still loads and the
// one field falls back. For length the fallback is the last key's time, 0.5 in the first case, or
// 0 when there is nothing to measure.
TEST(AnimationClipJson, NumbersOutOfRangeAreLoggedAndReadAsTheDefault) {
  struct Case {
    const char* json;
    const char* logPart;
    std::function<void(const AnimationClip&)> check;
  };
  // 1e39 exceeds the largest float, about 3.4e38. 1e30 would fit a float and is still refused as a
  // length, so that limit is tighter. The two integers lie one step outside the 32-bit range on
  // either side.
  const Case cases[] = {
      {R"({"length":1e39,"channels":[{"property":"localPosition.x","keys":[{"time":0,"value":0},{"time":0.5,"value":1}]}]})",
       "\"length\" is 1e+39", [](const AnimationClip& c) { EXPECT_FLOAT_EQ(c.length, 0.5f); }},
      {R"({"length":1e30})", "\"length\" is 1e+30", [](const AnimationClip& c) { EXPECT_FLOAT_EQ(c.length, 0.0f); }},
      {R"({"events":[{"time":1e39,"function":"End"}]})", "\"time\" is 1e+39",
       [](const AnimationClip& c) { EXPECT_FLOAT_EQ(c.events.at(0).time, 0.0f); }},
      {R"({"events":[{"time":1,"function":"End","int":2147483648}]})", "not a 32-bit integer",
       [](const AnimationClip& c) { EXPECT_EQ(c.events.at(0).intParameter, 0); }},
      {R"({"events":[{"time":1,"function":"End","int":-2147483649}]})", "not a 32-bit integer",
       [](const AnimationClip& c) { EXPECT_EQ(c.events.at(0).intParameter, 0); }},
      {R"({"events":[{"time":1,"function":"End","float":-1e300}]})", "\"float\" is -1e+300",
       [](const AnimationClip& c) { EXPECT_FLOAT_EQ(c.events.at(0).floatParameter, 0.0f); }},
      {R"({"channels":[{"property":"localPosition","keys":[{"time":0,"value":[1,1e39,2]}]}]})", "is 1e+39",
       [](const AnimationClip& c) { EXPECT_EQ(c.channels.size(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new capture for each case keeps a line logged by an earlier one from satisfying this
    // check.
    LogCapture log;
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(c.json));
    EXPECT_TRUE(log.ContainsSubstring(c.logPart));
    c.check(*clip);
  }
}

// Faults in a clip's structure throw, unlike the oversized numbers above, which are logged and
// replaced.
TEST(AnimationClipJson, MalformedClipsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"channels":[{"property":"wobble","keys":[{"time":0,"value":1}]}]})", "wobble"},
      {R"({"channels":[{"property":"localPosition","keys":[{"time":0,"value":[1,2]}]}]})", "3 numbers"},
      {R"({"channels":[{"property":"localPosition","keys":[]}]})", "no keys"},
      {R"({"events":[{"time":1}]})", "function"},
      {R"({"length":-1})", "negative"},
      {R"({"channels":[{"property":"colour","keys":[{"time":0,"value":"#12"}]}]})", "#RRGGBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AnimationClip::FromJson(nlohmann::json::parse(c.json));
      // This failure does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// With no length given, the later of the last key (0.4) and the last event (0.7) counts. Naming
// just x sets a mask of 1.
TEST(AnimationClipJson, LengthDefaultsToTheLastKeyOrEvent) {
  auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
    "channels":[{"property":"localPosition.x","keys":[{"time":0,"value":0},{"time":0.4,"value":1}]}],
    "events":[{"time":0.7,"function":"End"}] })"));
  EXPECT_FLOAT_EQ(clip->length, 0.7f);
  ASSERT_EQ(clip->channels.size(), 1u);
  EXPECT_EQ(clip->channels[0].componentMask, 1);
}

}  // namespace

#include "engine/render/sprite_renderer.h"

namespace {

TEST_F(ClipChannelTest, SpriteAndColourChannelsDriveTheSpriteRenderer) {
  auto texture = std::make_shared<Texture2D>(4, 4);
  std::vector<std::string> asked;
  // The lambda refers to locals of this test, so it has to be removed before they go out of scope.
  SpriteChannel::SetSpriteResolver([&](std::string_view name) {
    asked.emplace_back(name);
    auto s = Sprite::Create(texture);
    s->name = std::string(name);
    return s;
  });
  auto* renderer = body->gameObject().AddComponent<SpriteRenderer>();
  Frames(1, 0.25f);
  ASSERT_NE(renderer->sprite, nullptr);
  EXPECT_EQ(renderer->sprite->name, "chest_0");
  EXPECT_NEAR(renderer->color.a, 0.75f, 1e-5f);
  // Two steps of 0.1 s reach 0.45 s, still before the key at 0.5 s. The 0.2 s step after them
  // reaches 0.65 s and needs the second sprite.
  Frames(2, 0.1f);
  EXPECT_EQ(asked.size(), 1u) << "the sprite shown already is not looked up again";
  Frames(1, 0.2f);
  EXPECT_EQ(renderer->sprite->name, "chest_1");
  SpriteChannel::SetSpriteResolver(nullptr);
}

// The resolver finds nothing in three frames in a row, yet the message may appear once; without
// that limit a missing sprite would fill the log.
TEST_F(ClipChannelTest, AnUnknownSpriteIsReportedOnceAndLeavesTheSpriteAlone) {
  SpriteChannel::SetSpriteResolver([](std::string_view) { return std::shared_ptr<Sprite>(); });
  auto* renderer = body->gameObject().AddComponent<SpriteRenderer>();
  LogCapture log;
  Frames(3, 0.1f);
  EXPECT_EQ(log.Count("Animation: no sprite \"chest_0\" for \"Body\""), 1);
  EXPECT_EQ(renderer->sprite, nullptr);
  SpriteChannel::SetSpriteResolver(nullptr);
}

}  // namespace
