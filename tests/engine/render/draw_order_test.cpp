/*
 * Builds small scenes and compares the order in which their renderers come out of
 * RenderSystem::CollectDrawItems with the order expected. The fixture supplies a camera, one
 * shared sprite and three sorting layers, and DrawnNames turns the collected items into object
 * names, so a test reads as a list of names. Sorting layer, order and distance decide between
 * sprites, and a sorting group makes its members compete as one unit. The layer table is static
 * state, so it is reset before and after each test. The last two tests look at that table's names,
 * ids and values instead of a drawn list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class DrawOrderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Starts from an empty table, since Define keeps the ids of layers it already knows.
    SortingLayer::Reset();
    SortingLayer::Define({"Background", "Default", "Foreground"});
    Screen::SetResolution(320, 240);
    GameObject* g = GameObject::Create("Camera");
    camera = g->AddComponent<Camera>();
    sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
  }
  void TearDown() override {
    EngineTest::TearDown();
    SortingLayer::Reset();
  }

  SpriteRenderer* MakeSprite(const std::string& name, float z, int order, const std::string& layer = "Default",
                             Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPosition({0, 0, z});
    auto* r = g->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    r->SetSortingLayerName(layer);
    return r;
  }
  SortingGroup* MakeGroup(const std::string& name, float z, int order, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPosition({0, 0, z});
    auto* sg = g->AddComponent<SortingGroup>();
    sg->sortingOrder = order;
    return sg;
  }
  // Collects afresh on each call, so a test can change the scene and ask again. Names are not made
  // unique: two objects of one name give two entries.
  std::vector<std::string> DrawnNames() {
    std::vector<std::string> names;
    for (const DrawItem& item : RenderSystem::CollectDrawItems(*camera)) names.push_back(item.renderer->gameObject().name);
    return names;
  }

  Camera* camera = nullptr;
  std::shared_ptr<Sprite> sprite;
};

using Names = std::vector<std::string>;

// Two loose sprites: which one draws first, and why.
TEST_F(DrawOrderTest, PairsOfSprites) {
  struct Side {
    float z;
    int order;
    const char* layer;
  };
  // In the third case distance alone would put b first (50 is farther than 5), but order 1 against
  // 2 decides before distance is looked at.
  struct Case {
    const char* why;
    Side a, b;
    bool aFirst;
  } cases[] = {
      {"a lower layer draws first whatever its order", {5, 100, "Background"}, {5, -100, "Default"}, true},
      {"a higher layer draws last", {5, 0, "Foreground"}, {50, 0, "Default"}, false},
      {"same layer: the lower order first", {5, 1, "Default"}, {50, 2, "Default"}, true},
      {"same order: the farther one first", {5, 0, "Default"}, {50, 0, "Default"}, false},
      {"same order, farther first", {20, 3, "Foreground"}, {10, 3, "Foreground"}, true},
  };
  for (const Case& k : cases) {
    SpriteRenderer* a = MakeSprite("a", k.a.z, k.a.order, k.a.layer);
    SpriteRenderer* b = MakeSprite("b", k.b.z, k.b.order, k.b.layer);
    EXPECT_EQ(DrawnNames(), k.aFirst ? (Names{"a", "b"}) : (Names{"b", "a"})) << k.why;
    // Destroyed at once, so that the next case's list holds its own pair and nothing else.
    DestroyImmediate(&a->gameObject());
    DestroyImmediate(&b->gameObject());
  }
}

TEST_F(DrawOrderTest, TiesKeepTheOrderOfEnabling) {
  MakeSprite("first", 5, 0);
  SpriteRenderer* second = MakeSprite("second", 5, 0);
  MakeSprite("third", 5, 0);
  EXPECT_EQ(DrawnNames(), (Names{"first", "second", "third"}));
  // Enabling again sends the sprite to the back of its ties, though it was created before "third".
  second->SetEnabled(false);
  second->SetEnabled(true);
  EXPECT_EQ(DrawnNames(), (Names{"first", "third", "second"}));
}

// A NaN distance compares false with any number. A comparison built on plain < would then be no
// consistent ordering, which a sort needs to place even the valid sprites correctly.
TEST_F(DrawOrderTest, SpritesWithoutADistanceDoNotUpsetTheOthers) {
  // Enough sprites that the sort leaves its small-list path; every third one has a NaN position.
  Names expected;
  for (int i = 0; i < 40; ++i) {
    std::string name = "s" + std::to_string(i);
    // The distance falls from 40 to 1, so creation order is already farthest first and serves as
    // the expected list.
    MakeSprite(name, static_cast<float>(40 - i), 0);
    expected.push_back(name);
    if (i % 3 == 1) MakeSprite("lost", std::numeric_limits<float>::quiet_NaN(), 0);
  }
  Names drawn = DrawnNames();
  // i = 1, 4, ... 37 gives 13 lost sprites. They must still be in the list, 53 entries in all;
  // only their places are left open.
  ASSERT_EQ(drawn.size(), expected.size() + 13);
  std::erase(drawn, std::string("lost"));
  EXPECT_EQ(drawn, expected);
}

// Everything stands at distance 5, so orders alone decide: the group's 5 falls between the loose 4
// and 6.
TEST_F(DrawOrderTest, SortingGroupSortsItsMembersAsOneUnit) {
  SortingGroup* group = MakeGroup("group", 5, 5);
  MakeSprite("member high", 5, 100, "Default", &group->transform());
  MakeSprite("member low", 5, -100, "Default", &group->transform());
  MakeSprite("loose 6", 5, 6);
  MakeSprite("loose 4", 5, 4);
  // The members' own orders (100, -100) only count inside the group.
  EXPECT_EQ(DrawnNames(), (Names{"loose 4", "member low", "member high", "loose 6"}));
}

TEST_F(DrawOrderTest, SortingGroupUsesItsOwnDistanceAndLayer) {
  SortingGroup* far = MakeGroup("far group", 30, 0);
  // The member itself stands close to the camera; the group's place decides.
  MakeSprite("member", 2, 0, "Default", &far->transform())->transform().SetPosition({0, 0, 2});
  // The group at 30 is farther than this sprite at 10, so its member draws first although it
  // stands at 2.
  MakeSprite("loose", 10, 0);
  EXPECT_EQ(DrawnNames(), (Names{"member", "loose"}));
  far->SetSortingLayerName("Foreground");
  EXPECT_EQ(DrawnNames(), (Names{"loose", "member"}));
  far->SetEnabled(false);
  // Without its group the member sorts alone: it is closer, so it draws last.
  EXPECT_EQ(DrawnNames(), (Names{"loose", "member"}));
  // The group takes charge again once enabled. In Background its member draws first, where on its
  // own it would draw last.
  far->SetEnabled(true);
  far->SetSortingLayerName("Background");
  EXPECT_EQ(DrawnNames(), (Names{"member", "loose"}));
}

// Each level compares only its own entries: outer (1) falls between the loose 0 and 2, inner (-1)
// comes before outer c (0), and inner b (8) before inner a (9). Compared in one flat list, inner a
// would draw last.
TEST_F(DrawOrderTest, NestedGroupsSortLevelByLevel) {
  SortingGroup* outer = MakeGroup("outer", 5, 1);
  SortingGroup* inner = MakeGroup("inner", 5, -1, &outer->transform());
  MakeSprite("inner a", 5, 9, "Default", &inner->transform());
  MakeSprite("inner b", 5, 8, "Default", &inner->transform());
  MakeSprite("outer c", 5, 0, "Default", &outer->transform());
  MakeSprite("loose", 5, 2);
  MakeSprite("loose first", 5, 0);
  EXPECT_EQ(DrawnNames(), (Names{"loose first", "inner b", "inner a", "outer c", "loose"}));
}

// Opaque meshes go front to back so that the depth test can reject hidden pixels; blended things
// need what lies behind them drawn first. The Background sprite therefore waits for both boxes,
// yet precedes the glass by its layer although it is closer.
TEST_F(DrawOrderTest, OpaqueMeshesDrawFirstNearestFirstThenTransparent) {
  auto mesh = MeshBuilder::Box();
  auto opaque = std::make_shared<Material>("Unlit/Color");
  auto clear = std::make_shared<Material>("Unlit/Transparent");
  auto makeMesh = [&](const std::string& name, float z, std::shared_ptr<Material> m) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition({0, 0, z});
    g->AddComponent<MeshFilter>(mesh);
    return g->AddComponent<MeshRenderer>(std::move(m));
  };
  MakeSprite("sprite", 1, -1000, "Background");
  makeMesh("far box", 20, opaque);
  makeMesh("glass", 15, clear)->sortingOrder = 0;
  makeMesh("near box", 10, opaque);
  MakeSprite("near sprite", 2, 0);
  EXPECT_EQ(DrawnNames(), (Names{"near box", "far box", "sprite", "glass", "near sprite"}));
}

TEST_F(DrawOrderTest, OnlyEnabledRenderersOnActiveObjectsInTheCullingMask) {
  SpriteRenderer* off = MakeSprite("disabled", 5, 0);
  off->SetEnabled(false);
  MakeSprite("inactive", 5, 0)->gameObject().SetActive(false);
  SpriteRenderer* layered = MakeSprite("on layer 5", 5, 0);
  layered->gameObject().layer = 5;
  MakeSprite("visible", 5, 0);
  // An enabled renderer with nothing to show gives no draw item.
  SpriteRenderer* empty = MakeSprite("no sprite", 5, 0);
  empty->sprite = nullptr;
  EXPECT_EQ(DrawnNames(), (Names{"on layer 5", "visible"}));
  // Clears bit 5 of the mask. This is the game object's layer, which has nothing to do with
  // sorting layers.
  camera->cullingMask = ~(1 << 5);
  EXPECT_EQ(DrawnNames(), (Names{"visible"}));
}

TEST_F(DrawOrderTest, UnknownSortingLayerNameKeepsTheLayer) {
  SpriteRenderer* r = MakeSprite("s", 5, 0, "Foreground");
  // Must exist before the call whose message it is to catch.
  LogCapture log;
  r->SetSortingLayerName("No such layer");
  EXPECT_EQ(r->sortingLayerName(), "Foreground");
  EXPECT_TRUE(log.ContainsSubstring("No such layer"));
}

TEST_F(DrawOrderTest, SortingLayerDefinitionKeepsIds) {
  int fg = SortingLayer::NameToID("Foreground");
  // Foreground moves from third place to first. Its id stays the same, so renderers holding the id
  // stay valid, while the value looked up from the id follows the new order.
  SortingLayer::Define({"Foreground", "Default"});
  EXPECT_EQ(SortingLayer::NameToID("Foreground"), fg);
  EXPECT_LT(SortingLayer::GetLayerValueFromID(fg), SortingLayer::GetLayerValueFromID(0));
  // Layers left out of the new list draw behind the listed ones.
  EXPECT_LT(SortingLayer::GetLayerValueFromID(SortingLayer::NameToID("Background")),
            SortingLayer::GetLayerValueFromID(fg));
  EXPECT_EQ(SortingLayer::NameToID("Missing"), -1);
}

}  // namespace
