/*
 * Checks a curtain that closes over the screen, changes scenes or runs some work behind it, and
 * opens again. A request on Transition starts a sequence that announces its phases to listeners;
 * the fixture records them in heard with time and frame, RunUntil steps frames until a phase is
 * there, and the tests compare order and durations. Curtain has to be called first for anything to
 * be recorded. Further tests cover a curtain built in code, scene components that react to phases
 * or start loads, and the switch of environment during a load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/support/engine_test.h"
#include "tests/toolkit/support/play_only_controller.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/framework/singleton.h"
#include "toolkit/scenes/scene_components.h"
#include "toolkit/scenes/transition.h"
#include "toolkit/scenes/transition_curtain.h"

using namespace vardeno::tools;
using TS = TransitionState;

namespace {

// Time serves for measuring durations, the frame number for checking that two phases lie at most a
// frame apart.
struct Announcement {
  TS state;
  double time;
  int64_t frame;
};

class TransitionTest : public testsupport::EngineTest {
 protected:
  std::vector<Announcement> heard;

  // The curtain's template is registered before a test asks for Transition::Instance. A test
  // begins with Scene A alone, since the two frames let its load finish.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTransitionCurtain();
    // The builders leave an object named after their scene, so a test can tell that one ran. The
    // names are literals, so the captured pointers stay valid.
    for (const char* name : {"Scene A", "Scene A2", "Scene B", "Scene C"})
      engine::SceneManager::Register(name, [name](engine::Scene&) { engine::GameObject::Create(std::string("in ") + name); });
    engine::SceneManager::LoadSceneAsync("Scene A");
    Frames(2);
  }
  // Attaches the recorder when the event has no listener yet, so repeated calls don't record
  // twice. Call it before adding other listeners: with one already there, nothing would reach
  // heard.
  Transition* Curtain() {
    Transition* t = Transition::Instance();
    if (t && t->transitionEvent.Empty())
      t->AddListener([this](Transition*, const TransitionEvent& e) {
        heard.push_back({e.state, engine::Time::time(), engine::Time::frameCount()});
      });
    return t;
  }
  std::vector<TS> States() const {
    std::vector<TS> out;
    for (auto& a : heard) out.push_back(a.state);
    return out;
  }
  // Gives the first match, so a test that runs a second transition clears heard first; otherwise
  // RunUntil would return at once on the old entry.
  const Announcement* Find(TS s) const {
    for (auto& a : heard)
      if (a.state == s) return &a;
    return nullptr;
  }
  // Runs frames until the state is announced (or ten seconds pass).
  void RunUntil(TS s) {
    for (int i = 0; i < 600 && !Find(s); ++i) Frames(1);
  }
  static std::vector<std::string> LoadedScenes() {
    std::vector<std::string> out;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
      out.push_back(engine::SceneManager::GetSceneAt(i)->name());
    return out;
  }
};

// An in-and-out goes through the same phases without PreLoading and Loading.
const std::vector<TS> LOAD_PHASES = {TS::PreClosing, TS::Closing, TS::Closed,  TS::PreLoading, TS::Loading,
                                     TS::Loaded,     TS::PreOpening, TS::Opening, TS::Open};

TEST_F(TransitionTest, TheCurtainIsASingletonMadeFromItsTemplateHiddenAndKeptAcrossLoads) {
  Transition* t = Curtain();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject().name, "[SINGLETON]Transition");
  EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_EQ(t->gameObject().scene(), engine::SceneManager::PersistentScene());
  EXPECT_NE(t->GetComponent<engine::Animator>(), nullptr);
  EXPECT_EQ(Transition::Instance(), t);
}

TEST_F(TransitionTest, EveryPhaseIsAnnouncedInOrderWithTheScreenCoveredForTheMinimumTime) {
  Transition* t = Curtain();
  auto* view = t->GetComponent<TransitionCurtainView>();
  t->LoadSceneByName_Transition("Scene B");
  EXPECT_TRUE(t->loading());
  EXPECT_TRUE(t->gameObject().activeSelf());
  // The request itself announces PreClosing and shows the object, before a frame has run.
  EXPECT_EQ(States(), (std::vector<TS>{TS::PreClosing}));

  RunUntil(TS::Closed);
  EXPECT_TRUE(view->covering());
  RunUntil(TS::Open);
  Frames(1);
  EXPECT_EQ(States(), LOAD_PHASES);

  // The closing lasts the curtain's closing state.
  EXPECT_NEAR(Find(TS::Closed)->time - Find(TS::Closing)->time, 0.9, 1.0 / 60 + 1e-6);
  // The scenes were ready long before, yet the curtain stays shut 1.5 s after Closed.
  EXPECT_LT(Find(TS::Loading)->time - Find(TS::Closed)->time, 0.1);
  double shut = Find(TS::Loaded)->time - Find(TS::Closed)->time;
  EXPECT_GE(shut, 1.5);
  // The wait ends on a frame boundary, so it can overshoot 1.5 s by up to a frame; the further
  // half frame is slack.
  EXPECT_LT(shut, 1.5 + 1.5 / 60);
  EXPECT_NEAR(Find(TS::Open)->time - Find(TS::Opening)->time, 0.9, 1.0 / 60 + 1e-6);

  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B"}));
  EXPECT_FALSE(t->loading());
  EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_EQ(Transition::Instance(), t);
}

TEST_F(TransitionTest, WithReducedMotionTheCurtainMovesFasterAndStaysShutForLess) {
  ReducedMotion::Set(true);
  Transition* t = Curtain();
  t->LoadSceneByName_Transition("Scene B");
  RunUntil(TS::Open);
  // Reset before the ASSERT, which returns from the test on failure and would leave the setting on
  // for later ones.
  ReducedMotion::Set(false);
  ASSERT_EQ(States(), LOAD_PHASES);
  const double k = ReducedMotion::DURATION_SCALE, frame = 1.0 / 60 + 1e-6;
  EXPECT_NEAR(Find(TS::Closed)->time - Find(TS::Closing)->time, 0.9 * k, 2 * frame);
  EXPECT_NEAR(Find(TS::Loaded)->time - Find(TS::Closed)->time, 1.5 * k, 2 * frame);
  EXPECT_NEAR(Find(TS::Open)->time - Find(TS::Opening)->time, 0.9 * k, 2 * frame);
  // Playing faster by the inverse of the scale shortens the states without changing their clips:
  // at a scale of 0.5 the speed would be 2, and 0.9 s would take 0.45 s.
  EXPECT_FLOAT_EQ(t->GetComponent<engine::Animator>()->speed, 1 / ReducedMotion::DURATION_SCALE);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B"}));
  // Back to full motion: the next curtain takes its whole time again.
  heard.clear();
  t->LoadSceneByName_Transition("Scene C");
  RunUntil(TS::Open);
  EXPECT_NEAR(Find(TS::Closed)->time - Find(TS::Closing)->time, 0.9, frame);
  EXPECT_FLOAT_EQ(t->GetComponent<engine::Animator>()->speed, 1);
}

TEST_F(TransitionTest, ASecondRequestWhileLoadingIsDroppedButLeavesItsSettings) {
  Transition* t = Curtain();
  t->LoadSceneByName_Transition("Scene B");
  // Asked while Scene B is loading: the scene is dropped, but the delay of 0.25 and the last flag,
  // which keeps the object shown after opening, are still stored.
  t->LoadSceneByName_Transition("Scene C", nullptr, 0.25f, true);
  t->InOutTransition(nullptr, 0.0f, nullptr);
  RunUntil(TS::Open);
  Frames(1);
  EXPECT_EQ(States(), LOAD_PHASES);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B"}));
  EXPECT_FLOAT_EQ(t->preDelay(), 0.25f);
  EXPECT_TRUE(t->gameObject().activeSelf());  // the dropped request asked it to stay

  // Once idle, a request is taken again.
  heard.clear();
  t->LoadSceneByName_Transition("Scene C");
  RunUntil(TS::Open);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene C"}));
}

TEST_F(TransitionTest, ThePreDelayWaitsBeforeTheClosingStarts) {
  Transition* t = Curtain();
  t->LoadSceneByName_Transition("Scene B", nullptr, 0.5f, false);
  RunUntil(TS::Closing);
  EXPECT_GE(Find(TS::Closing)->time - Find(TS::PreClosing)->time, 0.5);
}

TEST_F(TransitionTest, WithTwoNamesTheSecondIsAddedAndPreLoadingComesOnceAllOldScenesAreGone) {
  engine::SceneManager::LoadSceneAsync("Scene A2", engine::ELoadSceneMode::Additive);
  Frames(2);
  ASSERT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene A", "Scene A2"}));
  Transition* t = Curtain();
  t->LoadSceneByName_Transition(std::vector<std::string>{"Scene B", "Scene C"});
  RunUntil(TS::Open);
  Frames(1);
  // Two old scenes are unloaded, yet the list holds PreLoading once; it waits for the last of
  // them.
  EXPECT_EQ(States(), LOAD_PHASES);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B", "Scene C"}));
  // The first name replaces the old scenes and becomes active; the second is loaded on top of it.
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Scene B");
  EXPECT_NE(engine::GameObject::Find("in Scene C"), nullptr);
}

TEST_F(TransitionTest, LoadingByBuildPositionUsesTheScenesName) {
  Transition* t = Curtain();
  // The position depends on what is registered, so it's looked up by name; -1 stays when the name
  // isn't found and fails the ASSERT.
  int id = -1;
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == "Scene C") id = i;
  ASSERT_GE(id, 0);
  t->LoadSceneByID_Transition(id);
  RunUntil(TS::Open);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene C"}));
}

TEST_F(TransitionTest, AConditionKeepsTheCurtainShutUntilItHolds) {
  Transition* t = Curtain();
  bool ready = false;
  t->LoadSceneByName_Transition("Scene B", [&] { return ready; });
  RunUntil(TS::Loaded);
  // 120 frames are two seconds. The condition is asked again as frames go by, so one frame after
  // it turns true is enough.
  Frames(120);
  EXPECT_EQ(Find(TS::PreOpening), nullptr);
  ready = true;
  Frames(1);
  EXPECT_NE(Find(TS::PreOpening), nullptr);
}

TEST_F(TransitionTest, TheStyleValueIsPlayedAtEveryClosing) {
  Transition* t = Curtain();
  t->SetTransition(2);
  t->LoadSceneByName_Transition("Scene B");
  RunUntil(TS::Closed);
  EXPECT_FLOAT_EQ(t->GetComponent<engine::Animator>()->GetFloat("Style"), 2.0f);
}

TEST_F(TransitionTest, AbortAllStopsWhereItIsHidesTheCurtainAndAnnouncesNothing) {
  Transition* t = Curtain();
  t->LoadSceneByName_Transition("Scene B");
  // Aborting during the closing comes before the load is asked for, so Scene A stays.
  RunUntil(TS::Closing);
  size_t before = heard.size();
  t->AbortAll();
  EXPECT_FALSE(t->loading());
  EXPECT_FALSE(t->gameObject().activeSelf());
  // 300 frames are 5 s, longer than a whole run of about 0.9 + 1.5 + 0.9 = 3.3 s, so a routine
  // left running would have shown itself.
  Frames(300);
  EXPECT_EQ(heard.size(), before);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene A"}));
  heard.clear();
  t->LoadSceneByName_Transition("Scene C");
  RunUntil(TS::Open);
  EXPECT_EQ(States(), LOAD_PHASES);
}

TEST_F(TransitionTest, AnInAndOutRunsItsWorkBehindTheCurtainAndWaitsForItsCondition) {
  Transition* t = Curtain();
  std::vector<std::string> order;
  bool ready = false;
  t->AddListener([&](Transition*, const TransitionEvent& e) { order.push_back(TransitionStateName(e.state)); });
  // The work runs between Closed and Loaded, with the screen covered; the last callback comes
  // after Open has been announced.
  t->InOutTransition([&] { order.push_back("half"); }, [&] { return ready; }, [&] { order.push_back("over"); });
  RunUntil(TS::Loaded);
  Frames(200);
  EXPECT_EQ(Find(TS::PreOpening), nullptr);
  ready = true;
  RunUntil(TS::Open);
  EXPECT_EQ(order, (std::vector<std::string>{"PreClosing", "Closing", "Closed", "half", "Loaded", "PreOpening",
                                             "Opening", "Open", "over"}));
  EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_FALSE(t->loading());
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene A"}));
}

TEST_F(TransitionTest, AnInAndOutWithATimeCountsTheClosingTowardsTheWait) {
  Transition* t = Curtain();
  double requested = engine::Time::time();
  t->InOutTransition(nullptr, 2.5f, nullptr);
  RunUntil(TS::Open);
  // The closing (0.9 s) is part of the 2.5 s.
  EXPECT_NEAR(Find(TS::PreOpening)->time - requested, 2.5, 1.5 / 60);
}

TEST_F(TransitionTest, TheQuickCurtainShutsWithinAFewTenthsAndOpensByItsLength) {
  // The menu's use: hide, play "Waiting", show, trigger "Quick", wait 0.6 s, then the state's length.
  Transition* t = Curtain();
  auto* animator = t->GetComponent<engine::Animator>();
  auto* view = t->GetComponent<TransitionCurtainView>();
  t->gameObject().SetActive(false);
  animator->Play("Waiting");
  t->gameObject().SetActive(true);
  animator->SetTrigger("Quick");
  // The trigger takes effect on a frame update, so the new state's length can be read after this
  // and not before.
  Frames(1);
  engine::AnimatorStateInfo quick = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(quick.IsName("Quick"));
  EXPECT_FLOAT_EQ(quick.length, 1.2f);
  Frames(35);  // 0.6 s
  EXPECT_TRUE(view->covering());
  // 1 + 35 + 38 = 74 frames are about 1.23 s, just past the state's 1.2 s, which is 72 frames.
  Frames(38);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Waiting"));
  EXPECT_FALSE(view->covering());
  EXPECT_FLOAT_EQ(view->leftClosed(), 0.0f);
}

// ---- a slow curtain made in code ----

class SlowCurtainTest : public TransitionTest {
 protected:
  // Puts another kind of curtain into the scene: Idle goes to Closing on the Close trigger, on to
  // Shut when the clip has run out, and to Opening on Open. It's added before a test asks for the
  // instance, so that this one is found and none is made from the template.
  void SetUp() override {
    TransitionTest::SetUp();
    auto* controller = engine::Resources::CreateInstance<engine::AnimatorController>();
    controller->AddParameter("Close", engine::EAnimatorControllerParameterType::Trigger);
    controller->AddParameter("Open", engine::EAnimatorControllerParameterType::Trigger);
    auto* closing = controller->AdoptClip(std::make_unique<engine::AnimationClip>());
    closing->length = 2.0f;
    auto* opening = controller->AdoptClip(std::make_unique<engine::AnimationClip>());
    opening->length = 0.5f;
    controller->AddState("Idle");
    controller->AddState("Closing", closing);
    controller->AddState("Shut");
    controller->AddState("Opening", opening);
    controller->AddTransition("Idle", "Closing").conditions.push_back({engine::EAnimatorConditionMode::If, "Close"});
    auto& shut = controller->AddTransition("Closing", "Shut");
    shut.hasExitTime = true;
    // Exit time is a fraction of the state's length, so 1 means the full 2 s.
    shut.exitTime = 1;
    controller->AddTransition("Shut", "Opening").conditions.push_back({engine::EAnimatorConditionMode::If, "Open"});
    controller->Resolve();
    auto* g = engine::GameObject::Create("slow curtain");
    g->AddComponent<engine::Animator>()->SetController(controller);
    auto* t = g->AddComponent<Transition>();
    // inTrigger is the one that closes the curtain over the screen, outTrigger the one that opens
    // it.
    t->inTrigger = DataEnum_Animation(g, "Close");
    t->outTrigger = DataEnum_Animation(g, "Open");
  }
};

TEST_F(SlowCurtainTest, ACurtainInTheSceneIsTheOneUsed) {
  Transition* t = Curtain();
  EXPECT_EQ(t->gameObject().name, "slow curtain");
  EXPECT_FALSE(t->transitionSelect.has_value());
  t->SetTransition(3);  // no style parameter: nothing to store
  EXPECT_FALSE(t->transitionSelect.has_value());
}

TEST_F(SlowCurtainTest, AnInAndOutWaitingLessThanTheClosingOpensRightAfterLoaded) {
  Transition* t = Curtain();
  // The 1 s is over before the 2 s closing is, so no wait remains after Closed: Loaded and
  // PreOpening fall at most one frame apart.
  t->InOutTransition(nullptr, 1.0f, nullptr);
  RunUntil(TS::Open);
  EXPECT_NEAR(Find(TS::Closed)->time - Find(TS::Closing)->time, 2.0, 1.0 / 60 + 1e-6);
  EXPECT_LE(Find(TS::PreOpening)->frame - Find(TS::Loaded)->frame, 1);
  EXPECT_NEAR(Find(TS::Open)->time - Find(TS::Opening)->time, 0.5, 1.0 / 60 + 1e-6);
}

// ---- scene components ----

class Recorder : public testsupport::PlayOnlyController {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<std::string>* log = nullptr;
  Transition* transition = nullptr;
  // With log unset the id is dropped, so the component may exist before its list is assigned. The
  // list isn't owned and must live as long as Play may be called.
  void Play(const std::string& id) override {
    if (log) log->push_back(id);
  }
};

Selector PlayOn(Controller* c, const std::string& id) {
  Selector s;
  s.controller = c;
  s.selectedValues = {{id, Selector::PlayType::Play}};
  return s;
}

TEST_F(TransitionTest, OnTransitionFiresItsLoadingSelectorsOnClosed) {
  Transition* t = Curtain();
  std::vector<std::string> log;
  auto* g = engine::GameObject::Create("listener");
  auto* recorder = g->AddComponent<Recorder>();
  recorder->log = &log;
  // Adding the component to an inactive object puts off its waking until the selectors are set.
  g->SetActive(false);
  auto* on = g->AddComponent<OnTransition>();
  on->onClosing = {PlayOn(recorder, "closing")};
  on->onLoading = {PlayOn(recorder, "loading")};
  on->onOpening = {PlayOn(recorder, "opening")};
  g->SetActive(true);  // wakes and listens
  // Subscribed after the component, so a phase's name follows the selector's entry. onLoading goes
  // with Closed, which is why it fires here though an in-and-out has no Loading phase.
  t->AddListener([&](Transition*, const TransitionEvent& e) { log.push_back(TransitionStateName(e.state)); });
  t->InOutTransition(nullptr, 0.0f, nullptr);
  RunUntil(TS::Open);
  EXPECT_EQ(log, (std::vector<std::string>{"PreClosing", "closing", "Closing", "loading", "Closed", "Loaded",
                                           "PreOpening", "opening", "Opening", "Open"}));
}

TEST_F(TransitionTest, ACinematicWaitingForOpenLaunchesWhenTheCurtainHasOpenedOnItsScene) {
  // Static because the scene's builder runs later, during the load, and captures nothing; the
  // clear is needed as a static keeps its content if the test is repeated.
  static std::vector<std::string> launches;
  launches.clear();
  engine::SceneManager::Register("Cinematic Scene", [](engine::Scene&) {
    auto* g = engine::GameObject::Create("cinematic");
    auto* recorder = g->AddComponent<Recorder>();
    recorder->log = &launches;
    g->SetActive(false);
    auto* c = g->AddComponent<CinematicEvent>();
    c->typeLaunch = CinematicEvent::LaunchType::Transition;
    c->onAwake = {PlayOn(recorder, "launch")};
    g->SetActive(true);
  });
  Transition* t = Curtain();
  t->LoadSceneByName_Transition("Cinematic Scene");
  RunUntil(TS::Opening);
  EXPECT_TRUE(launches.empty());
  RunUntil(TS::Open);
  EXPECT_EQ(launches, (std::vector<std::string>{"launch"}));
}

TEST_F(TransitionTest, ACinematicLaunchesOnceOnStartOrOnEveryEnable) {
  std::vector<std::string> log;
  auto* g = engine::GameObject::Create("cinematics");
  auto* recorder = g->AddComponent<Recorder>();
  recorder->log = &log;
  g->SetActive(false);
  auto* onStart = g->AddComponent<CinematicEvent>();
  onStart->onAwake = {PlayOn(recorder, "start")};
  auto* onEnable = g->AddComponent<CinematicEvent>();
  onEnable->typeLaunch = CinematicEvent::LaunchType::Enable;
  onEnable->onAwake = {PlayOn(recorder, "enable")};
  g->SetActive(true);
  Frames(1);
  g->SetActive(false);
  g->SetActive(true);
  Frames(1);
  // The Enable one fires inside SetActive and again on the second showing; the other waits for the
  // first frame and fires once.
  EXPECT_EQ(log, (std::vector<std::string>{"enable", "start", "enable"}));
}

TEST_F(TransitionTest, ALoadWithoutCurtainAndNoDelayHappensOnTheFirstPolledFrame) {
  auto* loader = engine::GameObject::Create("loader")->AddComponent<LoadScene>();
  loader->useTransition = false;
  loader->sceneToLoad = "Scene B";
  loader->Load();
  Frames(1);  // polled: the load is asked
  Frames(2);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B"}));
  EXPECT_TRUE(heard.empty());
}

TEST_F(TransitionTest, DestroyingALoaderBeforeItsDelayCancelsTheLoad) {
  auto* loader = engine::GameObject::Create("loader")->AddComponent<LoadScene>();
  loader->useTransition = false;
  loader->sceneToLoad = "Scene B";
  loader->delay = 0.5f;
  loader->Load();
  // Ten frames are about 0.17 s, short of the 0.5 s delay; the 60 after the destruction go well
  // past it.
  Frames(10);
  engine::Destroy(&loader->gameObject());
  Frames(60);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene A"}));
}

TEST_F(TransitionTest, ALoaderGoesThroughTheCurtainWithItsSceneListAndStyle) {
  Transition* t = Curtain();
  auto* loader = engine::GameObject::Create("loader")->AddComponent<LoadScene>();
  loader->sceneToLoad = "Scene B";
  // Empty names in the list are skipped.
  loader->secondaryToLoad = {"", "Scene C"};
  loader->transitionSelect = 1;
  loader->delay = 0.25f;
  loader->Load();
  // The style number is kept in the field named delay, while the loader's own delay becomes the
  // curtain's pre-delay. Both are in place when Load returns.
  EXPECT_FLOAT_EQ(t->transitionSelect->delay, 1.0f);
  EXPECT_FLOAT_EQ(t->preDelay(), 0.25f);
  RunUntil(TS::Open);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B", "Scene C"}));
}

TEST_F(TransitionTest, ForceTransitionLoadsByName) {
  // Called for its recorder: RunUntil reads heard, and without a listener it would run out its
  // full ten seconds.
  Curtain();
  engine::GameObject::Create("button")->AddComponent<ForceTransition>()->LoadSceneByName("Scene C");
  RunUntil(TS::Open);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene C"}));
}

// ---- environments ----

std::vector<std::string> g_closed;
// Leaves its name in g_closed when its environment closes it, so the test can see that the old set
// was torn down.
class LevelSettings : public Singleton<LevelSettings> {
 public:
  void Deinit() override { g_closed.push_back("LevelSettings"); }
};

TEST_F(TransitionTest, SwitchingEnvironmentOnALoadClosesTheOldSetWhenTheOldScenesAreGone) {
  g_closed.clear();
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  registry.SwitchEnvironment(registry.CreateNewEnvironment("Level"));
  Transition* t = Curtain();
  LevelSettings::Instance();
  auto* loader = engine::GameObject::Create("loader")->AddComponent<LoadScene>();
  loader->sceneToLoad = "Scene B";
  loader->switchEnvironment = true;
  loader->environmentName = "Next Level";
  std::vector<std::string> envAt;
  t->AddListener([&](Transition*, const TransitionEvent&) { envAt.push_back(ManagedEnvironment::CurrentEnvironment()); });
  loader->Load();
  RunUntil(TS::PreLoading);
  // Listeners run in subscription order: this one hears PreLoading before the switch.
  EXPECT_EQ(envAt, (std::vector<std::string>{"Level", "Level", "Level", "Level"}));
  EXPECT_EQ(ManagedEnvironment::CurrentEnvironment(), "Next Level");
  EXPECT_FALSE(registry.HasEnvironment("Level"));
  EXPECT_EQ(g_closed, (std::vector<std::string>{"LevelSettings"}));
  // The curtain running the load went along with the set and finishes it.
  EXPECT_EQ(registry.Get<Transition>(), t);
  EXPECT_EQ(t->env, "Next Level");
  RunUntil(TS::Open);
  Frames(1);
  EXPECT_EQ(States(), LOAD_PHASES);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Scene B"}));
  EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(TransitionTest, TornDownAsTheSingletonTheCurtainTakesItsObjectAlong) {
  Transition* t = Curtain();
  // A Ref turns false once its object is destroyed, which a plain pointer couldn't show.
  engine::Ref<engine::GameObject> curtain(&t->gameObject());
  ManagedEnvironment::Instance().Set(TypeKey::Of<Transition>(), static_cast<IEnvironmentObject*>(nullptr));
  Frames(1);
  EXPECT_FALSE(curtain);
}

}  // namespace
