/*
 * Checks how shared instances are found, made, initialised and closed. ManagedEnvironment keeps
 * them by environment name and type, and Instance() answers from the current environment. A
 * component that is not registered yet is looked for in the scene, then among auto-load templates,
 * and is otherwise made new; data assets come from resource files. The types below write their
 * hooks to g_calls, so the tests can compare which hooks ran and in what order, often after
 * clearing what the preparation added.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/engine_test.h"
#include "tests/toolkit/support/resource_root.h"
#include "toolkit/framework/auto_load.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/framework/scriptable_override.h"
#include "toolkit/framework/scriptable_singleton.h"
#include "toolkit/framework/singleton.h"

using namespace vardeno::tools;

namespace {

std::vector<std::string> g_calls;

class Manager : public MonoSingleton<Manager> {
  ENGINE_COMPONENT(Manager)
 public:
  // A Manager on a newly made object keeps this text too, so "scene" alone does not prove that a
  // scene copy was used.
  std::string label = "scene";
  // Records whether the registry already held this object when Awake ran.
  bool registeredWhenAwake = false;
  // Once, when first active.
  void Awake() override { registeredWhenAwake = ManagedEnvironment::Instance().Get<Manager>() == this; }
  void Init() override { g_calls.push_back(label + ".Init"); }
  void Deinit() override { g_calls.push_back(label + ".Deinit"); }
};

class Settings : public Singleton<Settings> {
 public:
  void Init() override { g_calls.push_back("Settings.Init"); }
  void Deinit() override { g_calls.push_back("Settings.Deinit"); }
};

class Catalogue : public ScriptableSingleton<Catalogue> {
  ENGINE_ASSET(Catalogue)
 public:
  int worlds = 0;
  // A file without the key reads as 0, the same as an asset made empty.
  void Read(const nlohmann::json& data) override { worlds = data.value("worlds", 0); }
  void Init() override { g_calls.push_back("Catalogue.Init"); }
  // Create and Load leave different marks, which tells an asset made empty from one read from a
  // file.
  void Create() override { g_calls.push_back("Catalogue.Create"); }
  void Load() override { g_calls.push_back("Catalogue.Load"); }
};

class Palette : public ScriptableOverride<Palette> {
  ENGINE_ASSET(Palette)
 public:
  int inits = 0;
  void Init() override { ++inits; }
};

class SingletonTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base set-up, so that each test starts from an empty list.
    g_calls.clear();
  }
};

// Places a Manager in the scene without asking for the singleton. The label is set after
// AddComponent returns, and the tests count on Init running later than that, since they expect
// names such as "first.Init".
engine::GameObject* SceneManagerObject(const std::string& label) {
  auto* g = engine::GameObject::Create("Managers " + label);
  g->AddComponent<Manager>()->label = label;
  return g;
}

TEST_F(SingletonTest, ASceneComponentBecomesTheSingletonOnFirstUse) {
  engine::GameObject* g = SceneManagerObject("first");
  Manager* m = Manager::Instance();
  ASSERT_EQ(m, g->GetComponent<Manager>());
  EXPECT_EQ(m->env, "Root Environment");
  EXPECT_TRUE(m->IsManaged());
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Init"}));
}

TEST_F(SingletonTest, ASecondCopyStepsAsideAndTheFirstStaysRegistered) {
  SceneManagerObject("first");
  Manager* first = Manager::Instance();
  // Lets the first copy's own first frame pass before the calls are cleared, so that what follows
  // belongs to the second copy.
  Frames(1);
  g_calls.clear();
  SceneManagerObject("second");
  Frames(1);  // the copy's first frame
  EXPECT_EQ(Manager::Instance(), first);
  // The second copy is closed without having been initialised: there is a Deinit but no Init.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second.Deinit"}));
}

TEST_F(SingletonTest, AnUnclaimedSceneCopyRegistersItselfOnItsFirstFrame) {
  engine::GameObject* g = SceneManagerObject("only");
  Frames(1);
  // Reads the registry directly. Instance() would look for the copy itself and hide whether the
  // first frame had registered it.
  EXPECT_EQ(ManagedEnvironment::Instance().Get<Manager>(), g->GetComponent<Manager>());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"only.Init"}));
}

TEST_F(SingletonTest, NothingToFindMakesAnObjectNamedAfterTheType) {
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject().name, "[SINGLETON]Manager");
  EXPECT_EQ(m->env, "Root Environment");
}

// Where the singleton comes from, by what exists: a scene copy beats an auto-load template,
// which beats a new object.
struct LookUpCase {
  bool sceneCopy;
  // The trailing underscore is needed because template is a keyword.
  bool template_;
  std::string expectedLabel;
  std::string expectedObject;
};
void PrintTo(const LookUpCase& c, std::ostream* os) {
  *os << (c.sceneCopy ? "scene copy, " : "no scene copy, ") << (c.template_ ? "template" : "no template");
}

class LookUpOrderTest : public SingletonTest, public ::testing::WithParamInterface<LookUpCase> {};

TEST_P(LookUpOrderTest, SceneThenAutoLoadThenNew) {
  const LookUpCase& c = GetParam();
  testsupport::ResourceRoot root("LookUpOrder");
  // The first path has no template, so the lookup has to go past a missing entry to reach the
  // second.
  root.Write("AutoLoad/Managers", R"({"resources": ["Tests/Missing", "Tests/ManagerTemplate"]})");
  if (c.template_)
    engine::Resources::RegisterTemplate("Tests/ManagerTemplate", [] {
      auto* g = engine::GameObject::Create("Manager Template");
      g->AddComponent<Manager>()->label = "template";
      return g;
    });
  else
    engine::Resources::RegisterTemplate("Tests/ManagerTemplate", nullptr);
  if (c.sceneCopy) SceneManagerObject("scene");

  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->label, c.expectedLabel);
  EXPECT_EQ(m->gameObject().name, c.expectedObject);
  // Exactly one Init shows that a source which lost the choice was not initialised as well.
  EXPECT_EQ(g_calls, (std::vector<std::string>{c.expectedLabel + ".Init"}));
}

// In the second row the object is renamed from "Manager Template" to the singleton name. In the
// third nothing exists beforehand, and "scene" is just Manager's default label.
INSTANTIATE_TEST_SUITE_P(Sources, LookUpOrderTest,
                         ::testing::Values(LookUpCase{true, true, "scene", "Managers scene"},
                                           LookUpCase{false, true, "template", "[SINGLETON]Manager"},
                                           LookUpCase{false, false, "scene", "[SINGLETON]Manager"}));

TEST_F(SingletonTest, AnAutoLoadedCopyIsRegisteredBeforeItWakes) {
  testsupport::ResourceRoot root("AutoLoadWake");
  root.Write("AutoLoad/Managers", R"({"resources": ["Tests/ManagerTemplate"]})");
  engine::Resources::RegisterTemplate("Tests/ManagerTemplate", [] {
    auto* g = engine::GameObject::Create("Manager Template");
    g->AddComponent<Manager>()->label = "template";
    return g;
  });
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  // Awake may ask for the singleton, so the copy has to be in the registry before it becomes
  // active.
  EXPECT_TRUE(m->registeredWhenAwake);
  EXPECT_TRUE(m->gameObject().activeSelf());
  // The template must read as active too, so no switching off may be left behind on it.
  EXPECT_TRUE(engine::Resources::LoadTemplate("Tests/ManagerTemplate")->activeSelf());
  engine::Resources::RegisterTemplate("Tests/ManagerTemplate", nullptr);
}

TEST_F(SingletonTest, ANewEnvironmentDoesNotReuseAManagerOfAnotherEnvironment) {
  engine::GameObject* g = SceneManagerObject("root");
  Manager* rootManager = Manager::Instance();
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  // CreateNewEnvironment returns the name it really used, which may carry a counter, so that
  // result is what gets passed on.
  ASSERT_TRUE(registry.SwitchEnvironment(registry.CreateNewEnvironment("Level")));
  Manager* levelManager = Manager::Instance();
  ASSERT_NE(levelManager, nullptr);
  // The root's scene object still exists and could be found, but it belongs to another
  // environment, so a new one is made.
  EXPECT_NE(levelManager, rootManager);
  EXPECT_EQ(levelManager->gameObject().name, "[SINGLETON]Manager");
  EXPECT_EQ(levelManager->env, "Level");
  // Naming the environment reads an entry without switching to it.
  EXPECT_EQ(registry.Get(TypeKey::Of<Manager>(), "Root Environment"), g->GetComponent<Manager>());
  ASSERT_TRUE(registry.SwitchEnvironment("Root Environment"));
  EXPECT_EQ(Manager::Instance(), rootManager);
}

TEST_F(SingletonTest, NewEnvironmentNamesGetACounterWhenTaken) {
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  EXPECT_EQ(registry.CreateNewEnvironment("Level"), "Level");
  EXPECT_EQ(registry.CreateNewEnvironment("Level"), "Level_001");
  EXPECT_EQ(registry.CreateNewEnvironment("Level"), "Level_002");
  // The root's name is taken from the start, so even the first request for it gets a counter.
  EXPECT_EQ(registry.CreateNewEnvironment("Root Environment"), "Root Environment_001");
}

TEST_F(SingletonTest, SwitchingToAMissingEnvironmentFails) {
  EXPECT_FALSE(ManagedEnvironment::Instance().SwitchEnvironment("Nowhere"));
  // A failed switch leaves the current environment as it was.
  EXPECT_EQ(ManagedEnvironment::CurrentEnvironment(), "Root Environment");
}

TEST_F(SingletonTest, TheRootEnvironmentIsNeverClosed) {
  Manager* m = Manager::Instance();
  Settings::Instance();
  g_calls.clear();
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  EXPECT_FALSE(registry.CloseEnvironment("Root Environment"));
  EXPECT_FALSE(registry.CloseEnvironment("Nowhere"));
  // A component's Deinit comes at the end of a frame, so without this frame the empty list below
  // would prove nothing about the Manager.
  Frames(1);
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SingletonTest, ClosingTheCurrentEnvironmentClosesItsObjectsAndReturnsToRoot) {
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  registry.SwitchEnvironment(registry.CreateNewEnvironment("Level"));
  Manager* m = Manager::Instance();
  // The reference can be tested after the close to see whether the game object still exists.
  engine::Ref<engine::GameObject> object(&m->gameObject());
  Settings::Instance();
  g_calls.clear();
  engine::LogCapture log;

  ASSERT_TRUE(registry.CloseEnvironment("Level"));
  EXPECT_EQ(ManagedEnvironment::CurrentEnvironment(), "Root Environment");
  EXPECT_FALSE(registry.HasEnvironment("Level"));
  // A plain object is closed inside the call, while a component waits for the frame to end.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Settings.Deinit"}));  // the component goes at frame end
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Settings.Deinit", "scene.Deinit"}));
  EXPECT_TRUE(object);  // only the component is destroyed

  std::vector<std::string> lines = log.Messages();
  ASSERT_EQ(lines.size(), 2u);
  // The switch is logged before the close. Its text still names Level as active but no longer
  // lists it among the environments.
  EXPECT_EQ(lines[0],
            "On Switch from : Level to Root Environment\n"
            "Active Environment : Level\n\n"
            "Environment : Root Environment,\n\n");
  EXPECT_EQ(lines[1],
            "On Close : Level\n"
            "Active Environment : Root Environment\n\n"
            "Environment : Root Environment,\n\n");
}

TEST_F(SingletonTest, TheDescriptionListsEveryEnvironmentAndEntry) {
  Manager::Instance();
  Settings::Instance();
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  registry.CreateNewEnvironment("Level");
  // A component shows its object's name and then its type; a plain object shows its type twice.
  // The types sit in an unnamed namespace, which is part of the printed name, so moving them
  // changes this text.
  EXPECT_EQ(registry.ToString(),
            "Active Environment : Root Environment\n\n"
            "Environment : Root Environment,"
            "\n\t- (anonymous namespace)::Manager = [SINGLETON]Manager ((anonymous namespace)::Manager)"
            "\n\t- (anonymous namespace)::Settings = (anonymous namespace)::Settings\n\n"
            "Environment : Level,\n\n");
}

TEST_F(SingletonTest, ReplacingAnEntryClosesTheObjectThatHeldIt) {
  Settings* first = Settings::Instance();
  g_calls.clear();
  ManagedEnvironment::Instance().Set(TypeKey::Of<Settings>(), std::make_shared<Settings>());
  // The old object is closed at once. No Init appears, so Set stores the new object without
  // initialising it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Settings.Deinit"}));
  // The old pointer is compared but not followed, since its object may be gone.
  EXPECT_NE(Settings::Instance(), first);
}

TEST_F(SingletonTest, APlainSingletonIsMadeOnceAndInitialisedOnce) {
  Settings* s = Settings::Instance();
  EXPECT_EQ(Settings::Instance(), s);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Settings.Init"}));
}

TEST_F(SingletonTest, AfterQuittingNoComponentSingletonIsMade) {
  engine::Engine::Instance().NotifyQuitting();
  size_t before = engine::AllGameObjects(true).size();
  EXPECT_EQ(Manager::Instance(), nullptr);
  // An unchanged count shows that no object was created and then abandoned on the way to the null
  // answer.
  EXPECT_EQ(engine::AllGameObjects(true).size(), before);
}

TEST_F(SingletonTest, AnExistingSingletonReadsAsNoneOnceQuitting) {
  ASSERT_NE(Manager::Instance(), nullptr);
  engine::Engine::Instance().NotifyQuitting();
  // The component was made before quitting, yet Instance() now answers null. Code that runs during
  // shutdown has to check for it.
  EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, ADataAssetSingletonIsLoadedByItsTypeName) {
  testsupport::ResourceRoot root("CatalogueAsset");
  // The resource carries the type's own name, which is how Instance() finds it.
  root.Write("Catalogue", R"({"worlds": 4})");
  Catalogue* c = Catalogue::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->worlds, 4);
  EXPECT_EQ(Catalogue::Instance(), c);
  // The data is read before Init, so Init can use the loaded values. Create is absent because a
  // file was found.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Catalogue.Load", "Catalogue.Init"}));
}

TEST_F(SingletonTest, AMissingDataAssetIsMadeEmptyWithoutAWarning) {
  engine::LogCapture log;
  Catalogue* c = Catalogue::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->worlds, 0);
  // Without a file Create takes the place of Load, and Init still follows.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Catalogue.Create", "Catalogue.Init"}));
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SingletonTest, TheFirstMarkedOverrideIsTheDefaultAndLaterMarksAreCleared) {
  testsupport::ResourceRoot root("PaletteMarks");
  root.Write("Palette/a", R"({"id": "a"})");
  root.Write("Palette/b", R"({"id": "b", "IsDefault": true})");
  root.Write("Palette/c", R"({"id": "c", "IsDefault": true})");
  Palette* d = Palette::GetDefaultData();
  ASSERT_NE(d, nullptr);
  // Of a, b and c, b is the first with a mark. The mark on c is removed, which the check on all[2]
  // shows.
  EXPECT_EQ(d->id, "b");
  std::vector<Palette*> all = Palette::GetDatas();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_FALSE(all[2]->IsDefault());
  // Both GetDefaultData and GetDatas have run by now, and still no override was initialised twice.
  for (Palette* p : all) EXPECT_EQ(p->inits, 1);

  // The remembered default is kept while marked; unmarking it moves the default on.
  all[1]->SetIsDefault(false);
  // b has already lost its mark when c gets one, so the next lookup settles on c.
  all[2]->SetIsDefault(true);
  EXPECT_EQ(Palette::GetDefaultData()->id, "c");
}

TEST_F(SingletonTest, WithNoMarkTheFirstOverrideBecomesTheDefault) {
  testsupport::ResourceRoot root("PaletteNoMark");
  root.Write("Palette/a", R"({"id": "a"})");
  root.Write("Palette/b", R"({"id": "b"})");
  Palette* d = Palette::GetDefaultData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->id, "a");
  // Choosing a as the default also marks it, so the lookup changes the asset.
  EXPECT_TRUE(d->IsDefault());
}

TEST_F(SingletonTest, InitGUIDGivesAStandardGuidOnce) {
  Palette p;
  p.InitGUID();
  std::string first = p.GUID();
  // 32 hex digits and four hyphens make 36 characters. Index 14 holds the version digit, 4 for a
  // random GUID.
  ASSERT_EQ(first.size(), 36u);
  EXPECT_EQ(first[8], '-');
  EXPECT_EQ(first[14], '4');
  // A second call keeps the existing value, so an identity once given does not change.
  p.InitGUID();
  EXPECT_EQ(p.GUID(), first);
}

// Atomic because Init runs on whichever thread makes the object.
std::atomic<int> g_counterInits{0};
class Counter : public Singleton<Counter> {
 public:
  void Init() override { ++g_counterInits; }
};

TEST_F(SingletonTest, ConcurrentFirstUsesMakeOneObject) {
  // Reset here because a global keeps its value when the tests are repeated in one process.
  g_counterInits = 0;
  std::vector<Counter*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes its own slot of a vector sized beforehand, so the writes need no lock. The
  // index is captured by value because the loop goes on changing it.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = Counter::Instance(); });
  // The slots may be read only once all the threads have finished.
  for (auto& t : threads) t.join();
  for (Counter* c : seen) EXPECT_EQ(c, seen[0]);
  EXPECT_EQ(g_counterInits, 1);
}

}  // namespace
