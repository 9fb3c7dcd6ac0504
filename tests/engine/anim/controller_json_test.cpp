/*
 * Loads animator controllers from a sample resource, from JSON text and from code, and checks both
 * their structure and how they run. Text with a fault must give a null controller and a log line
 * naming the reason. Where a controller is run, it is handed to an Animator, a parameter is set,
 * and the next frames take the transition. A controller built in code has to be resolved after its
 * parts are added and before an Animator uses it.
 */
#include <nlohmann/json.hpp>

#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::EventRecorder;

namespace {

TEST_F(AnimTest, TheSampleControllerLoadsThroughTheResourceStore) {
  auto* c = Resources::Load<AnimatorController>("Animations/EngineSamples/Bouncer");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "Bouncer");
  ASSERT_EQ(c->layers.size(), 1u);
  const AnimatorControllerLayer& base = c->layers[0];
  EXPECT_EQ(base.states.size(), 4u);
  // The default state is stored as an index into states, not as a name.
  EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
  int hop = c->FindState(0, "Hop");
  ASSERT_GE(hop, 0);
  const AnimationClip* hopClip = base.states[static_cast<size_t>(hop)].motion.Get();
  ASSERT_NE(hopClip, nullptr);
  // Both routes must reach the same clip object: the state's motion and a direct load of the
  // resource share one instance.
  EXPECT_EQ(hopClip, Resources::Load<AnimationClip>("Animations/EngineSamples/BouncerHop"));
  EXPECT_TRUE(base.states[static_cast<size_t>(c->FindState(0, "Cheer"))].loop);
  EXPECT_EQ(c->animationClips().size(), 3u);

  auto* go = GameObject::Create("bouncer");
  GameObject::Create("Body", &go->transform());
  auto* a = go->AddComponent<Animator>();
  a->runtimeAnimatorController = c;
  auto* rec = go->AddComponent<EventRecorder>();
  a->SetTrigger("Hop");
  // A short first frame lets the trigger start the hop before the long step runs past its end.
  Frames(1, 0.05f);
  Frames(1, 0.5f);  // the hop lasts 0.5 / 1.5 s, then goes back to Idle
  // By now the hop is over, but the way back may still be blending, so either answer is right.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle") || a->IsInTransition(0));
  EXPECT_EQ(rec->Count("PlayAudioOnceByName"), 1);
  EXPECT_EQ(rec->received.back().s, "Land");
  a->SetBool("Happy", true);
  Frames(2);
  // The same holds here: after two frames the tagged state may be current or still the target of a
  // transition.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Happy") || a->GetNextAnimatorStateInfo(0).IsTag("Happy"));
}

// Unlike AnimationClip::FromJson, which throws, FromJsonText reports through the log and returns
// null, so a caller must check the pointer.
TEST_F(AnimTest, MalformedControllersAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // The cases cover names that refer to nothing, condition modes that do not suit the parameter's
  // type (If on a Float, Equals on a Bool), duplicate names, an unknown type and negative numbers.
  const Case cases[] = {
      {R"({"states":[{"name":"A","transitions":[{"to":"Nowhere"}]}]})", "Nowhere"},
      {R"({"states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"ghost"}]}]}]})", "ghost"},
      {R"({"parameters":[{"name":"f","type":"Float"}],
           "states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"f","mode":"If"}]}]}]})",
       "does not fit"},
      {R"({"parameters":[{"name":"i","type":"Bool"}],
           "states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"i","mode":"Equals"}]}]}]})",
       "does not fit"},
      {R"({"parameters":[{"name":"x","type":"Vector"}]})", "Vector"},
      {R"({"parameters":[{"name":"x"},{"name":"x"}]})", "twice"},
      {R"({"states":[{"name":"A"},{"name":"A"}]})", "twice"},
      {R"({"defaultState":"Z","states":[{"name":"A"}]})", "Z"},
      {R"({"states":[{"name":"A","clip":"Animations/NoSuchClip"}]})", "NoSuchClip"},
      {R"({"states":[{"name":"A","speed":-1}]})", "negative"},
      {R"({"states":[{"name":"A","transitions":[{"to":"A","duration":-0.5}]}]})", "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromJsonText(c.json, "bad"), nullptr);
    // The message falls back to an empty string because back() on an empty log would be undefined.
    EXPECT_TRUE(log.ContainsSubstring(c.reason)) << (log.Entries().empty() ? "" : log.Entries().back().message);
  }
  LogCapture log;
  // Text that is not JSON at all ends the same way as a faulty controller, with null and a log
  // line, and no exception gets out.
  EXPECT_EQ(AnimatorController::FromJsonText("{ not json", "bad"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("not valid JSON"));
}

// The numeric codes have gaps: 1, 3, 4 and 9 stand for Float, Int, Bool and Trigger. Type names
// are read without regard to case, and "integer" is accepted for Int.
TEST_F(AnimTest, ParameterTypesReadAsNamesOrHostCodes) {
  AnimatorController* c = Controller(R"({ "parameters": [
      {"name":"a","type":1}, {"name":"b","type":3}, {"name":"c","type":4}, {"name":"d","type":9},
      {"name":"e","type":"integer","default":-2}, {"name":"f","type":"BOOL","default":true} ] })");
  ASSERT_EQ(c->parameters.size(), 6u);
  EXPECT_EQ(c->parameters[0].type, EAnimatorControllerParameterType::Float);
  EXPECT_EQ(c->parameters[1].type, EAnimatorControllerParameterType::Int);
  EXPECT_EQ(c->parameters[2].type, EAnimatorControllerParameterType::Bool);
  EXPECT_EQ(c->parameters[3].type, EAnimatorControllerParameterType::Trigger);
  EXPECT_EQ(c->parameters[4].defaultInt, -2);
  EXPECT_TRUE(c->parameters[5].defaultBool);
  EXPECT_EQ(c->layers.size(), 1u) << "a controller has at least its base layer";
}

TEST_F(AnimTest, ControllersCanBeBuiltInCode) {
  auto c = std::make_unique<AnimatorController>();
  // The controller takes ownership of the clip; the raw pointer returned stays usable while the
  // controller lives.
  AnimationClip* clip = c->AdoptClip(std::make_unique<AnimationClip>());
  clip->length = 2;
  c->AddParameter("Go", EAnimatorControllerParameterType::Trigger);
  c->AddState("A", clip);
  c->AddState("B", clip).speed = 2;
  AnimatorStateTransition& t = c->AddTransition("A", "B");
  t.conditions.push_back({EAnimatorConditionMode::If, "Go"});
  // Resolve comes after the last state, transition and condition, since "A", "B" and "Go" are
  // given as names.
  c->Resolve();
  auto* go = GameObject::Create("coded");
  auto* a = go->AddComponent<Animator>();
  a->SetController(c.get());
  a->SetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  // B plays the 2 s clip at speed 2, so its reported length is 2 / 2 = 1 s.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f);
  // The animator was given a bare pointer to c, which is freed when this test returns, so the
  // object has to go first.
  DestroyImmediate(go);
}

}  // namespace
