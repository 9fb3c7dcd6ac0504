/*
 * Checks how Instantiate copies an object tree: plain fields are copied, references into the tree
 * are turned to the copy, and references out of it stay. Linker holds one reference of each kind
 * and counts its wakes, which shows when a copy comes alive. Templates registered with Resources
 * and handles to destroyed objects are covered as well.
 */
#include <vector>

#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class Linker : public Component {
  ENGINE_COMPONENT(Linker)
  int value = 0;
  Ref<GameObject> inner;
  Ref<Linker> innerComponent;
  Ref<GameObject> outer;
  Ref<Transform> innerTransform;
  std::vector<Ref<GameObject>> list;
  // Copied along with the other fields, so a copy starts from the count of its source.
  int wakes = 0;
  // Once, when first active.
  void Awake() override { ++wakes; }
};

class InstantiateTest : public testsupport::EngineTest {};

TEST_F(InstantiateTest, CopiesFieldsAndRepointsInnerReferences) {
  auto* outside = GameObject::Create("outside");
  auto* src = GameObject::Create("source");
  src->tag = "Player";
  src->transform().SetPosition({1, 2, 3});
  auto* child = GameObject::Create("child", &src->transform());
  auto* childLinker = child->AddComponent<Linker>();
  childLinker->value = 7;
  auto* l = src->AddComponent<Linker>();
  l->value = 42;
  l->inner = child;
  l->innerComponent = childLinker;
  l->innerTransform = &child->transform();
  l->outer = outside;
  // One entry each for inside, outside and the root itself; the copy must change the first and
  // last and keep the middle one.
  l->list = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(src)};

  GameObject* copy = Instantiate(*src);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, src);
  EXPECT_EQ(copy->name, "source");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_TRUE(Approximately(copy->transform().position(), {1, 2, 3}));
  auto* cl = copy->GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->value, 42);
  GameObject* copiedChild = &copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(cl->inner.Get(), copiedChild);
  EXPECT_EQ(cl->innerComponent.Get(), copiedChild->GetComponent<Linker>());
  EXPECT_EQ(cl->innerComponent->value, 7);
  EXPECT_EQ(cl->innerTransform.Get(), &copiedChild->transform());
  EXPECT_EQ(cl->outer.Get(), outside) << "references outside the copied tree stay";
  ASSERT_EQ(cl->list.size(), 3u);
  EXPECT_EQ(cl->list[0].Get(), copiedChild);
  EXPECT_EQ(cl->list[1].Get(), outside);
  EXPECT_EQ(cl->list[2].Get(), copy);
  EXPECT_EQ(l->inner.Get(), child) << "the source is untouched";
  // The source woke once when its component was added, so the copy takes over 1 and its own wake
  // makes it 2.
  EXPECT_EQ(cl->wakes, l->wakes + 1) << "field values are copied, then the copy wakes once";
}

TEST_F(InstantiateTest, InactiveTemplateGivesInactiveCopyThatWakesWhenActivated) {
  auto* tmpl = GameObject::Create("template");
  tmpl->SetActive(false);
  auto* l = tmpl->AddComponent<Linker>();
  EXPECT_EQ(l->wakes, 0);
  GameObject* copy = Instantiate(*tmpl);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->GetComponent<Linker>()->wakes, 0);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<Linker>()->wakes, 1);
}

// The builder runs on the first load only, and what it returns is kept inactive, so its components
// do not wake even though the builder never deactivates anything.
TEST_F(InstantiateTest, RegisteredTemplatesAreBuiltOnceAndNeverWake) {
  int builds = 0;
  Resources::RegisterTemplate("Things/Box", [&] {
    ++builds;
    auto* g = GameObject::Create("Box");
    g->AddComponent<Linker>()->value = 5;
    return g;
  });
  GameObject* t = Resources::LoadTemplate("Things/Box");
  ASSERT_NE(t, nullptr);
  // A leading slash makes no difference to the name.
  EXPECT_EQ(Resources::LoadTemplate("/Things/Box"), t);
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(t->activeInHierarchy());
  EXPECT_EQ(t->GetComponent<Linker>()->wakes, 0);
  EXPECT_TRUE(FindObjectsOfType<Linker>(true).empty()) << "templates are not in the loaded scenes";
  // Instantiating a component copies its object and returns the matching component of the copy.
  auto* copy = Instantiate(*t->GetComponent<Linker>(), nullptr);
  EXPECT_EQ(copy->value, 5);
  // The template never woke, so the count starts from 0 here.
  EXPECT_EQ(copy->wakes, 1);
  EXPECT_EQ(Resources::LoadAllTemplates("/Things/").size(), 1u);
}

TEST_F(InstantiateTest, InstantiateUnderParentKeepsLocalPlacement) {
  auto* parent = GameObject::Create("p");
  parent->transform().SetPosition({5, 0, 0});
  auto* src = GameObject::Create("s");
  src->transform().SetPosition({0, 1, 0});
  GameObject* copy = Instantiate(*src, &parent->transform());
  EXPECT_EQ(copy->parent(), parent);
  // The source's position (0, 1, 0) is taken as local to the parent at (5, 0, 0), giving (5, 1,
  // 0).
  EXPECT_TRUE(Approximately(copy->transform().position(), {5, 1, 0}));
  GameObject* placed = Instantiate(*src, Vector3(3, 3, 3), EulerToQuaternion({0, 90, 0}));
  EXPECT_TRUE(Approximately(placed->transform().position(), {3, 3, 3}));
  // A quarter turn about y takes forward from +z to +x.
  EXPECT_TRUE(Approximately(placed->transform().forward(), {1, 0, 0}));
}

TEST_F(InstantiateTest, HandlesReadNoneAfterDestruction) {
  auto* g = GameObject::Create("g");
  auto* l = g->AddComponent<Linker>();
  Ref<GameObject> hg(g);
  Ref<Linker> hl(l);
  Ref<Component> base(l);
  Ref<Transform> ht(&g->transform());
  Destroy(g);
  // Destroy only marks the object; the handles stay valid until the frame has run, whatever type
  // they refer to.
  EXPECT_TRUE(hg && hl && base && ht);
  Frames(1);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hl);
  EXPECT_FALSE(base);
  EXPECT_FALSE(ht);
  EXPECT_TRUE(hg == nullptr);
}

}  // namespace
