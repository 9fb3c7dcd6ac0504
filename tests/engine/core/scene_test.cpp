/*
 * Loads and unloads three small registered scenes and checks the order of events, the scene list
 * and which objects survive. Each scene's builder makes one object with a Marker; the builder, the
 * Marker and the load and unload listeners all append to g_log, so a whole sequence can be
 * compared as one list. A load call only lists the new scene and returns an operation; the work
 * happens in later frames, so the tests step Frames() before they look at the result.
 */
#include <string>
#include <vector>

#include "tests/support/engine_test.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// Logs the object's name at both ends of its life, so the log shows which scene's object woke or
// went.
class Marker : public Component {
  ENGINE_COMPONENT(Marker)
  // Once, when the scene's objects wake.
  void Awake() override { g_log.push_back("awake " + gameObject().name); }
  // Once, when its scene unloads.
  void OnDestroy() override { g_log.push_back("destroy " + gameObject().name); }
};

class SceneTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base set-up, so that the log starts with what the test itself causes.
    g_log.clear();
    for (const char* n : {"A", "B", "C"}) {
      // Captures n by value: the builder runs long after this loop, when a reference to the loop
      // variable would dangle. The literal it points to lives on. The order of registration also
      // sets the build indexes: A is 0, B is 1 and C is 2.
      SceneManager::Register(n, [n](Scene&) {
        auto* g = GameObject::Create(std::string("obj") + n);
        g->AddComponent<Marker>();
        // Objects of a scene wake only once the whole scene is built.
        g_log.push_back(std::string("built ") + n);
      });
    }
    loadedId = SceneManager::sceneLoaded().Add([](Scene* s, ELoadSceneMode m) {
      g_log.push_back("loaded " + s->name() + (m == ELoadSceneMode::Single ? " single" : " additive"));
    });
    unloadedId = SceneManager::sceneUnloaded().Add([](Scene* s) { g_log.push_back("unloaded " + s->name()); });
  }
  int loadedId = 0, unloadedId = 0;
};

// Scenes loaded again and again are freed once unloaded (under AddressSanitizer a use of a
// freed one fails here); their handles then find nothing.
TEST_F(SceneTest, AnUnloadedSceneIsGoneByItsHandle) {
  std::vector<int> handles;
  for (int i = 0; i < 20; ++i) {
    // Odd rounds load A and even ones B, so each load replaces a scene of the other name. The last
    // round, 19, leaves A active.
    auto op = SceneManager::LoadSceneAsync(i % 2 ? "A" : "B");
    ASSERT_TRUE(op);
    // Keeps the number and not the pointer, because the scene is freed by a later round while its
    // handle can still be looked up.
    handles.push_back(op->scene->handle());
    EXPECT_EQ(SceneManager::GetSceneByHandle(handles.back()), op->scene);
    Frames(2);
    ASSERT_TRUE(op->isDone);
  }
  const int current = handles.back();
  // Takes the live scene out of the list; the 19 left belong to unloaded scenes.
  handles.pop_back();
  for (int h : handles) EXPECT_EQ(SceneManager::GetSceneByHandle(h), nullptr) << h;
  ASSERT_NE(SceneManager::GetSceneByHandle(current), nullptr);
  EXPECT_TRUE(SceneManager::GetSceneByHandle(current)->isLoaded());
  EXPECT_EQ(g_log.back(), "loaded A single");
}

TEST_F(SceneTest, SingleLoadUnloadsOthersThenBuildsOverTwoFrames) {
  SceneManager::LoadSceneAsync("A");
  Frames(2);
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "A");
  // Drops the entries of loading A, so the lists below start with the switch to B.
  g_log.clear();
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(op);
  EXPECT_EQ(SceneManager::sceneCount(), 2) << "the new scene is listed at once, not yet loaded";
  EXPECT_FALSE(op->scene->isLoaded());
  // The first frame only clears the old scene away. Building waits for the second, so objects of A
  // and B never wake or go in a mixed order.
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy objA", "unloaded A"}));
  EXPECT_FALSE(op->isDone);
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy objA", "unloaded A", "built B", "awake objB", "loaded B single"}));
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
  EXPECT_EQ(GameObject::Find("objA"), nullptr);
}

// Nothing to drop, nothing to wait for: the first scene of a run is drawn in the run's first
// frame; a scene that held an object still waits a frame for it to go.
TEST_F(SceneTest, ASingleLoadOverEmptyScenesIsBuiltInItsFrame) {
  auto op = SceneManager::LoadSceneAsync("A");
  Frames(1);
  EXPECT_TRUE(op->isDone);
  // The empty untitled scene present at the start is unloaded and reported too, but with no object
  // in it to destroy it costs no extra frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"unloaded Untitled", "built A", "awake objA", "loaded A single"}));
  g_log.clear();
  // Takes A away first, so that the object created below has no loaded scene to join.
  SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene());
  Frames(1);
  GameObject::Create("left over")->AddComponent<Marker>();  // into a new untitled scene
  op = SceneManager::LoadSceneAsync("B");
  Frames(1);
  EXPECT_FALSE(op->isDone) << "the left-over object is dropped first";
  Frames(1);
  EXPECT_TRUE(op->isDone);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheFirstScene) {
  SceneManager::LoadSceneAsync("A");
  Frames(2);
  auto op = SceneManager::LoadSceneAsync("C", ELoadSceneMode::Additive);
  Frames(2);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A") << "additive loads do not change the active scene";
  EXPECT_NE(GameObject::Find("objA"), nullptr);
  EXPECT_NE(GameObject::Find("objC"), nullptr);
  // The scene is looked up by name because the active one is still A.
  SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("C"));
  Frames(1);
  EXPECT_EQ(GameObject::Find("objC"), nullptr);
  EXPECT_EQ(g_log.back(), "unloaded C");
}

TEST_F(SceneTest, SurvivorsOutliveSingleLoads) {
  SceneManager::LoadSceneAsync("A");
  Frames(2);
  auto* keep = GameObject::Create("keeper");
  auto* child = GameObject::Create("child", &keep->transform());
  DontDestroyOnLoad(child);  // only roots can survive
  DontDestroyOnLoad(keep);
  SceneManager::LoadSceneAsync("B");
  // Two frames are needed, since A holds an object that has to go before B is built.
  Frames(2);
  EXPECT_EQ(GameObject::Find("keeper"), keep);
  // The child survives through its parent: it stays under keep, which is a root.
  EXPECT_EQ(GameObject::Find("child"), child);
  EXPECT_EQ(keep->scene(), SceneManager::PersistentScene());
  EXPECT_EQ(SceneManager::sceneCount(), 1) << "the survivors' scene is not counted";
}

TEST_F(SceneTest, ByBuildIndexAndUnknownNames) {
  // Made before the failing loads, so that it catches both of their errors.
  LogCapture log;
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(1), "Scenes/B.scene");
  auto op = SceneManager::LoadSceneAsync(2);
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
  // An unknown name and an index past the last scene both give null and log one error each, which
  // makes the two counted below.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
  EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 2u);
}

TEST_F(SceneTest, RoutinesCanAwaitALoad) {
  bool done = false;
  auto r = [&]() -> Routine {
    auto op = SceneManager::LoadSceneAsync("A");
    // WaitUntil refuses closures that own something, so the condition gets a raw pointer. The
    // local op keeps the operation alive across the wait.
    AsyncOperation* pending = op.get();
    co_await WaitUntil{[pending] { return pending->isDone; }};
    done = GameObject::Find("objA") != nullptr;
  };
  RoutineHandle h = StartRoutine(r());
  // Leaves room for the load itself and for the routine to see that it is done.
  Frames(3);
  EXPECT_TRUE(done);
  EXPECT_FALSE(h.IsRunning());
}

}  // namespace
