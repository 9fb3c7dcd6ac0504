#include "app/menu/menu_templates.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/sorting_group.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/ui_island.h"
#include "game/tiles/ambient_while_idle.h"
#include "game/tiles/templates/template_parts.h"

namespace brookmere::app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using vardeno::brookmere::data::MainMenuUILink;
using vardeno::brookmere::data::UI_Island;
using vardeno::brookmere::data::UI_IslandLevel;
namespace parts = vardeno::brookmere::parts;

const Color SAND{0.96f, 0.86f, 0.62f, 1};
const Color CLIFF{0.80f, 0.62f, 0.42f, 1};
const Color SURF{0.85f, 0.95f, 1.0f, 1};

std::shared_ptr<engine::Material> Flat(const Color& c, const char* name) {
  auto m = std::make_shared<engine::Material>("Unlit/Color");
  m->name = name;
  m->SetColor(c);
  return m;
}

// An island: a ring of surf, a sandy cliff and the grass top the menu paints in the world's
// colour, stretched to `size` (width along x, depth along z). Everything seen is under "Body",
// which the island's animations move; the collider stays on the root. Returns the body.
GameObject* IslandBody(GameObject* root, float width, float depth) {
  static auto surf = Flat(SURF, "Menu Surf");
  static auto cliff = Flat(CLIFF, "Menu Cliff");
  static auto sand = Flat(SAND, "Menu Sand");
  static auto grass = Flat(Color::White(), "Menu Floor");
  static auto ring = engine::MeshBuilder::Cylinder(0.5f, 0.04f, 40);
  static auto block = engine::MeshBuilder::Cylinder(0.5f, 0.6f, 40);
  static auto top = engine::MeshBuilder::Cylinder(0.5f, 0.12f, 40);
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(engine::Resources::Load<engine::AnimatorController>("Animations/Menu/Island"));
  // A finished world keeps its dance while the level view hides it.
  animator->keepAnimatorStateOnDisable = true;
  root->AddComponent<vardeno::brookmere::AmbientWhileIdle>();  // its bobbing is scenery; a tap's wobble is not
  parts::AddBox(root, {0, -0.2f, 0}, {width, 0.9f, depth});
  GameObject* body = parts::Child(root, "Body");
  GameObject* s = parts::Child(body, "Surf", {0, -0.6f, 0});
  s->transform().SetLocalScale({width * 1.12f, 1, depth * 1.14f});
  parts::AddMesh(s, ring, surf);
  GameObject* c = parts::Child(body, "Cliff", {0, -0.32f, 0});
  c->transform().SetLocalScale({width, 1, depth});
  parts::AddMesh(c, block, cliff);
  GameObject* b = parts::Child(body, "Beach", {0, -0.01f, 0});
  b->transform().SetLocalScale({width * 0.98f, 1, depth * 0.98f});
  parts::AddMesh(b, ring, sand);
  GameObject* g = parts::Child(body, "Floor", {0, 0.04f, 0.05f});
  g->tag = MainMenuUILink::FLOOR_TAG;
  g->transform().SetLocalScale({width * 0.84f, 1, depth * 0.8f});
  parts::AddMesh(g, top, grass);
  return body;
}

struct Decor {
  const char* art;
  Vector3 at;
  float scale;
};

// Each prop stands on an upright pivot ("Decor N") that a touch wobbles; its picture leans
// back towards the camera under it.
void Decorate(GameObject* root, std::initializer_list<Decor> decor) {
  int i = 0;
  for (const Decor& d : decor) {
    GameObject* pivot = parts::Child(root, std::string(MENU_DECOR_PREFIX) + std::to_string(i), d.at);
    parts::SpriteChild(pivot, MENU_DECOR_PICTURE, std::string("Art/World_01/Obstacles/") + d.art, i, {0, 0, 0}, d.scale);
    parts::Shadow(root, 0.6f * d.scale, d.at + Vector3(0, 0.1f, 0), "Shadow " + std::to_string(i));
    ++i;
  }
}

GameObject* WorldIsland(int world) {
  GameObject* root = GameObject::Create("World_0" + std::to_string(world));
  auto* island = root->AddComponent<UI_Island>();
  const float width = 6.5f + 0.4f * static_cast<float>(world % 2), depth = 4.6f;
  GameObject* body = IslandBody(root, width, depth);
  island->collider = root->GetComponent<engine::BoxCollider>();
  island->animator = root->GetComponent<engine::Animator>();
  root->AddComponent<engine::SortingGroup>();
  const float y = 0.12f;
  // The props in front stand to the sides: the middle of the island, where a child taps to
  // open the world, stays clear of them (a tap on a prop wobbles the prop).
  switch (world) {
    case 1: Decorate(body, {{"Palm", {-1.9f, y, 0.9f}, 2.2f}, {"Bush", {1.6f, y, 0.6f}, 1.6f}, {"Rock", {2.0f, y, -1.1f}, 1.3f}}); break;
    case 2: Decorate(body, {{"Tree", {-1.6f, y, 0.7f}, 2.2f}, {"Tree", {1.8f, y, 1.0f}, 1.8f}, {"Bush", {-2.0f, y, -1.0f}, 1.4f}}); break;
    case 3: Decorate(body, {{"Rocks", {-1.8f, y, 0.8f}, 2.0f}, {"Palm", {1.5f, y, 1.1f}, 2.0f}, {"Rock", {1.9f, y, -1.1f}, 1.2f}}); break;
    case 4: Decorate(body, {{"Palm", {-2.0f, y, 1.0f}, 2.0f}, {"Palm", {2.0f, y, 0.9f}, 2.3f}, {"Bush", {-1.9f, y, -1.1f}, 1.5f}}); break;
    default: Decorate(body, {{"Tree", {-1.7f, y, 0.9f}, 2.0f}, {"Rocks", {1.7f, y, 0.8f}, 1.8f}, {"Palm", {0.0f, y, 1.4f}, 2.4f}}); break;
  }
  // Shown by the menu: the flag of a finished world, the padlock of one not open yet.
  GameObject* flag = parts::SpriteChild(body, "Complete", "Art/Menu/Flag", 20, {0.3f, y, 0.2f}, 2.6f);
  flag->SetActive(false);
  GameObject* lock = parts::SpriteChild(body, "Locked", "Art/Menu/Lock", 20, {0.0f, y, -0.4f}, 2.6f);
  lock->SetActive(false);
  return root;
}

GameObject* LevelIsland(int variant) {
  GameObject* root = GameObject::Create("Level_" + std::to_string(variant));
  auto* island = root->AddComponent<UI_IslandLevel>();
  const float widths[] = {3.2f, 3.8f, 3.4f}, depths[] = {2.8f, 2.6f, 3.1f};
  const float width = widths[(variant - 1) % 3], depth = depths[(variant - 1) % 3];
  GameObject* body = IslandBody(root, width, depth);
  island->collider = root->GetComponent<engine::BoxCollider>();
  island->animator = root->GetComponent<engine::Animator>();
  root->AddComponent<engine::SortingGroup>();
  const float y = 0.12f;
  const char* art = variant == 1 ? "Bush" : variant == 2 ? "Palm" : "Rock";
  Decorate(body, {{art, {width * 0.36f, y, depth * 0.26f}, variant == 2 ? 1.4f : 1.0f}});
  island->anchorNumber = parts::Child(body, "AnchorNumber", {0, y, -0.2f});
  island->anchorGift = parts::Child(body, "AnchorGift", {-width * 0.3f, y + 0.3f, 0.35f});
  island->anchorCharacter = parts::Child(body, "AnchorCharacter", {width * 0.22f, y + 0.1f, -0.5f});
  island->anchorCharacter->transform().SetLocalScale({1.6f, 1.6f, 1.6f});
  island->anchorGift->transform().SetLocalScale({1.4f, 1.4f, 1.4f});
  return root;
}

GameObject* Badge(int number) {
  GameObject* root = GameObject::Create("Number " + std::to_string(number));
  root->AddComponent<engine::SortingGroup>()->sortingOrder = 30;
  parts::SpriteChild(root, "Badge", "Art/Menu/Badge_" + std::to_string(number), 0, {0, 0.62f, 0}, 2.4f);
  return root;
}

// The hero standing on the level to play next, waving.
GameObject* HeroMarker() {
  const std::string art = "Art/Characters/Zunka/";
  GameObject* root = GameObject::Create("Hero marker");
  root->AddComponent<engine::SortingGroup>()->sortingOrder = 30;
  parts::Shadow(root, 0.9f, {0, 0.004f, 0});
  GameObject* visual = parts::Child(root, "Visual", {0, 0, 0});
  visual->transform().SetLocalScale({1.6f, 1.6f, 1.6f});
  visual->transform().SetLocalEulerAngles({parts::UPRIGHT_TILT, 0, 0});
  GameObject* body = parts::Child(visual, "Body", {0, 0.22f, 0});
  parts::PartChild(body, "ArmLeft", art + "Arm", -6, {-0.15f, 0.23f, 0.004f});
  parts::PartChild(body, "LegLeft", art + "Leg", -5, {-0.07f, 0, 0.003f});
  parts::PartChild(body, "LegRight", art + "Leg", -5, {0.07f, 0, 0.002f});
  parts::PartChild(body, "Pant", art + "Pant", -3, {0, 0.02f, 0});
  parts::PartChild(body, "Torso", art + "Torso", -2, {0, 0, 0});
  parts::PartChild(body, "Head", art + "Head_Happy", 0, {0, 0.26f, -0.002f});
  GameObject* arm = parts::PartChild(body, "ArmRight", art + "Arm", 3, {0.15f, 0.23f, -0.006f});
  arm->transform().SetLocalEulerAngles({0, 0, 150});
  return root;
}

}  // namespace

void RegisterMenuTemplates() {
  using engine::Resources;
  for (int w = 1; w <= 5; ++w)
    Resources::RegisterTemplate("Menu/Islands/World_0" + std::to_string(w), [w] { return WorldIsland(w); });
  for (int v = 1; v <= 3; ++v)
    Resources::RegisterTemplate("Menu/Islands/Level_" + std::to_string(v), [v] { return LevelIsland(v); });
  for (int n = 1; n <= MENU_BADGE_COUNT; ++n)
    Resources::RegisterTemplate("Menu/Numbers/" + std::to_string(n), [n] { return Badge(n); });
  Resources::RegisterTemplate("Menu/HeroMarker", HeroMarker);
}

}  // namespace brookmere::app
