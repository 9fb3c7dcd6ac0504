/*
 * Checks the order in which components get their callbacks, from waking to destruction. Recorder
 * appends a line to the shared g_events in each callback, and the tests run frames and compare the
 * whole list. Later tests cover hierarchy lookups, transforms and the rounding and rotation maths.
 * The list is global, so the fixture empties it before each test.
 */
#include <string>
#include <vector>

#include "tests/support/engine_test.h"

using namespace engine;

namespace {

// Shared by all recorders, since the order between different objects matters as much as that
// within one.
std::vector<std::string> g_events;

class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  std::string label;
  // Read in Update: asks for destruction of its own object and then records whether the object is
  // still active.
  bool destroySelfInUpdate = false;
  bool spawnInUpdate = false;
  int updates = 0;

  // Once, when first active.
  void Awake() override { g_events.push_back(label + ".Awake"); }
  // When it becomes enabled and active.
  void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
  // Before the first update.
  void Start() override { g_events.push_back(label + ".Start"); }
  // Every frame.
  void Update() override {
    ++updates;
    g_events.push_back(label + ".Update");
    if (destroySelfInUpdate) {
      Destroy(&gameObject());
      g_events.push_back(label + (gameObject().activeSelf() ? ".StillAlive" : ".Gone"));
    }
    if (spawnInUpdate) {
      // Cleared first, so that one object is spawned and not one per frame.
      spawnInUpdate = false;
      auto* g = GameObject::Create("spawned");
      g->AddComponent<Recorder>("s");
    }
  }
  // Every frame after updates.
  void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
  // When it stops being enabled and active.
  void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
  // Once, on destruction.
  void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, and the list is cleared last, so events from setting up do
    // not count.
    EngineTest::SetUp();
    g_events.clear();
  }
};

TEST_F(LifecycleTest, HostOrderForAnActiveObject) {
  auto* g = GameObject::Create("a");
  g->AddComponent<Recorder>("a");
  // Both calls come from within AddComponent, before any frame has run.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_events.clear();
  Frames(2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

// Waking depends on the object being active, not on the component being enabled; OnEnable, Start
// and updates need both.
TEST_F(LifecycleTest, DisabledAtWakeGetsAwakeOnlyUntilEnabled) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>();
  r->SetEnabled(false);
  EXPECT_TRUE(g_events.empty()) << "nothing runs on an inactive object";
  g->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake"}));
  Frames(2);
  EXPECT_EQ(g_events.size(), 1u) << "no start or update while disabled";
  r->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateWaitsForNextFrame) {
  auto* g = GameObject::Create("a");
  auto* r = g->AddComponent<Recorder>("a");
  r->spawnInUpdate = true;
  g_events.clear();
  Frames(1);
  // The new component wakes and is enabled on the spot, in the middle of a's update, but gets
  // neither Start, Update nor LateUpdate in this frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "s.Awake", "s.OnEnable", "a.LateUpdate"}));
  g_events.clear();
  Frames(1);
  // Start of the newcomer comes before any update of the frame, even that of the older a.
  EXPECT_EQ(g_events, (std::vector<std::string>{"s.Start", "a.Update", "s.Update", "a.LateUpdate", "s.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedDuringOwnUpdateLivesUntilFrameEnd) {
  auto* g = GameObject::Create("a");
  auto* child = GameObject::Create("child", &g->transform());
  child->AddComponent<Recorder>("c");
  auto* r = g->AddComponent<Recorder>();
  r->destroySelfInUpdate = true;
  Ref<GameObject> handle(g);
  Ref<Recorder> childHandle(child->GetComponent<Recorder>());
  g_events.clear();
  Frames(1);
  // The child's recorder was added first, so c starts and updates before r. Destruction goes from
  // the parent down instead, and in two passes: all OnDisable calls, then all OnDestroy calls.
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.Start", "r.Start", "c.Update", "r.Update", "r.StillAlive",
                                                "c.LateUpdate", "r.LateUpdate", "r.OnDisable", "c.OnDisable",
                                                "r.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle) << "children go with their parent";
  EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesIt) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", &parent->transform());
  child->AddComponent<Recorder>("c");
  Frames(1);
  g_events.clear();
  // The child's own active flag stays set; only its state in the hierarchy changes, which is why
  // reactivating the parent is enough to bring it back.
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
  // A frame while inactive must add nothing, as the expected list below shows.
  Frames(1);
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}))
      << "no second Awake or Start";
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  auto* g = GameObject::Create("a");
  auto* r = g->AddComponent<Recorder>();
  Ref<Recorder> h(r);
  Destroy(r);
  EXPECT_TRUE(h) << "deferred";
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_events.back(), "r.OnDestroy");
}

// Covers three ways out before the first frame: b is destroyed at once, one part of c is disabled,
// and c as a whole is only marked for destruction.
TEST_F(LifecycleTest, DestroyedBeforeItsFirstFrameNeverStartsAndTheOthersStartInOrder) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  auto* b = GameObject::Create("b");
  b->AddComponent<Recorder>("b");
  auto* c = GameObject::Create("c");
  c->AddComponent<Recorder>("c")->SetEnabled(false);
  c->AddComponent<Recorder>("c2");
  DestroyImmediate(b);
  // Made after b is gone, possibly where b's part was.
  GameObject::Create("d")->AddComponent<Recorder>("d");
  Destroy(c);  // deferred: c2 still starts this frame
  g_events.clear();
  Frames(2);
  std::vector<std::string> starts;
  // Keeps the names ending in ".Start", 6 characters long. The size is checked first because
  // e.size() - 6 would wrap around for a shorter string.
  for (const std::string& e : g_events)
    if (e.size() > 6 && e.compare(e.size() - 6, 6, ".Start") == 0) starts.push_back(e);
  EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "c2.Start", "d.Start"}));
}

// The object was inactive from before the component was added, so there was no Awake, and without
// that there is no OnDestroy to match it.
TEST_F(LifecycleTest, NeverWokenComponentGetsNoDestroyCall) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  g->AddComponent<Recorder>();
  Destroy(g);
  Frames(1);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(LifecycleTest, HierarchyLookups) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", &root->transform());
  auto* b = GameObject::Create("b", &a->transform());
  b->AddComponent<Recorder>("b");
  b->SetActive(false);
  // Lookups skip inactive objects unless passed true. Finding by path from a transform does reach
  // them, while GameObject::Find does not.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  ASSERT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
  EXPECT_EQ(GameObject::Find("b"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(GameObject::Find("a"), a);
  EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
  b->SetActive(true);
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), b->GetComponent<Recorder>());
}

TEST_F(LifecycleTest, SiblingOrder) {
  auto* root = GameObject::Create("root");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c"}) kids.push_back(GameObject::Create(n, &root->transform()));
  kids[2]->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0)->name(), "c");
  // The order is now c, a, b, so a has moved from 0 to 1.
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
  kids[2]->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(2)->name(), "c");
}

TEST_F(LifecycleTest, TransformParentingKeepsOrResetsWorldPlacement) {
  auto* parent = GameObject::Create("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = GameObject::Create("c");
  child->transform().SetPosition({10, 0, 1});
  child->transform().SetParent(&parent->transform(), true);
  EXPECT_TRUE(Approximately(child->transform().position(), {10, 0, 1}));
  // Keeping the world placement under a parent of scale 2 means the child's local scale has become
  // 0.5.
  EXPECT_TRUE(Approximately(child->transform().lossyScale(), {1, 1, 1}));
  // +90 degrees about y turns north into east: the parent's forward is +x.
  EXPECT_TRUE(Approximately(parent->transform().forward(), {1, 0, 0}));
  auto* other = GameObject::Create("o");
  other->transform().SetLocalPosition({0, 0, 1});
  other->transform().SetParent(&parent->transform(), false);
  // With false the local position is kept and the world one follows: (0, 0, 1) scaled by 2 is (0,
  // 0, 2), turned to (2, 0, 0), and moved by 10 gives (12, 0, 0).
  EXPECT_TRUE(Approximately(other->transform().position(), {12, 0, 0}));
}

// Angles come back in the range from 0 up to 360, so -90 returns as 270 and -10 as 350.
TEST_F(LifecycleTest, EulerAnglesRoundTripInRange) {
  struct Case {
    Vector3 in, out;
  } cases[] = {{{0, 90, 0}, {0, 90, 0}}, {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 60}, {30, 45, 60}},
               {{-10, 0, 0}, {350, 0, 0}}, {{0, 0, 720}, {0, 0, 0}}};
  for (auto& c : cases) {
    Vector3 e = QuaternionToEuler(EulerToQuaternion(c.in));
    EXPECT_NEAR(e.x, c.out.x, 1e-3f);
    EXPECT_NEAR(e.y, c.out.y, 1e-3f);
    // Folds a z of 360 to 0, since both mean the same turn.
    EXPECT_NEAR(std::fmod(e.z, 360.0f), c.out.z, 1e-3f);
  }
  // z first, then x, then y.
  Quaternion q = EulerToQuaternion({90, 90, 0});
  // Turning 90 about x takes +z to -y, which the turn about y leaves alone. The other order would
  // end at +x.
  EXPECT_TRUE(Approximately(q * Vector3(0, 0, 1), Vector3(0, -1, 0)));
}

// 2.5 goes down to 2 and 3.5 up to 4, each to the even neighbour; rounding halves away from zero
// would give 3 and -3 for 2.5 and -2.5.
TEST(MathTest, RoundingIsHalfToEven) {
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-2.5f), -2);
  EXPECT_EQ(RoundToInt(-0.4f), 0);
  EXPECT_EQ(RoundToInt(1.49f), 1);
  // Values with no integer of their own have fixed results: NaN gives 0, and numbers out of range
  // stop at the nearest limit.
  EXPECT_EQ(RoundToInt(std::nanf("")), 0);
  EXPECT_EQ(RoundToInt(1e20f), INT32_MAX);
  EXPECT_EQ(RoundToInt(-1e20f), INT32_MIN);
}

}  // namespace
