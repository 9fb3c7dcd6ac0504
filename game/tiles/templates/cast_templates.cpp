#include "game/tiles/templates/cast_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/ambient_while_idle.h"
#include "game/tiles/character.h"
#include "game/tiles/friend_look.h"
#include "game/tiles/templates/template_parts.h"

namespace vardeno::brookmere::content {

namespace {

using engine::GameObject;
using engine::Vector3;

void AddAnimator(GameObject* root, const std::string& controller) {
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(engine::Resources::Load<engine::AnimatorController>(controller));
}

// An empty slot that a costume piece fills later.
GameObject* Slot(GameObject* parent, const char* name, int order, const Vector3& at) {
  GameObject* g = parts::Child(parent, name, at);
  parts::AddSprite(g, "", order);
  g->SetActive(false);
  return g;
}

// The puzzle stands characters about 0.1 above the floor (the hero's offset, a waiting
// friend's place on its cell), so their feet and shadow are that much below their origin.
constexpr float FEET = -0.1f;

// Orders inside the figure's sorting group: a carried key (its own group, fixed at 2 by the
// pick-up) shows between the body and the front arm.
GameObject* BuildZunka() {
  const std::string art = "Art/Characters/Zunka/";
  GameObject* root = GameObject::Create("Zunka");
  root->AddComponent<engine::SortingGroup>();
  auto* hero = root->AddComponent<CharacterZunka>();
  root->AddComponent<AmbientWhileIdle>();
  hero->size = 0.55f;
  AddAnimator(root, "Characters/Zunka_Controller");
  parts::Shadow(root, 0.5f, {0, FEET + 0.004f, 0});

  GameObject* visual = parts::Child(root, "Visual", {0, FEET, 0});
  visual->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  visual->transform().SetLocalEulerAngles({parts::UPRIGHT_TILT, 0, 0});
  GameObject* body = parts::Child(visual, "Body", {0, 0.22f, 0});
  parts::PartChild(body, "ArmLeft", art + "Arm", -6, {-0.15f, 0.23f, 0.004f});
  parts::PartChild(body, "LegLeft", art + "Leg", -5, {-0.07f, 0, 0.003f});
  parts::PartChild(body, "LegRight", art + "Leg", -5, {0.07f, 0, 0.002f});
  Slot(body, "PantFull", -4, {0, 0.02f, 0.001f});
  parts::PartChild(body, "Pant", art + "Pant", -3, {0, 0.02f, 0});
  parts::PartChild(body, "Torso", art + "Torso", -2, {0, 0, 0});
  Slot(body, "Chest", -1, {0, 0, -0.001f});
  GameObject* head = parts::PartChild(body, "Head", art + "Head", 0, {0, 0.26f, -0.002f});
  Slot(head, "Hat", 1, {0, 0.4f, -0.001f});
  // The key hangs in front of the chest, held by both hands.
  GameObject* anchor = parts::Child(body, CharacterZunka::ANCHOR_NAME, {0.16f, 0.16f, -0.004f});
  anchor->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  // The key leans by itself: the anchor takes the figure's lean off again.
  anchor->transform().SetLocalEulerAngles({-parts::UPRIGHT_TILT, 0, 0});
  parts::PartChild(body, "ArmRight", art + "Arm", 3, {0.15f, 0.23f, -0.006f});
  parts::Child(root, Character::GIFT_ANCHOR_NAME, {0, 0.7f, -0.01f});
  return root;
}

// Every friend has the squirrel's figure, in its own drawings.
GameObject* BuildFriend(const std::string& name, const std::string& art, const std::string& controller) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<engine::SortingGroup>();
  auto* friendCharacter = root->AddComponent<Character>();
  root->AddComponent<AmbientWhileIdle>();
  friendCharacter->size = 0.5f;
  AddAnimator(root, controller);
  parts::Shadow(root, 0.42f, {0, FEET + 0.004f, 0});

  GameObject* visual = parts::Child(root, "Visual", {0, FEET, 0});
  visual->transform().SetLocalScale({0.85f, 0.85f, 0.85f});
  visual->transform().SetLocalEulerAngles({parts::UPRIGHT_TILT, 0, 0});
  GameObject* body = parts::Child(visual, "Body", {0, 0.07f, 0});
  parts::PartChild(body, "Tail", art + "Tail", -6, {-0.08f, 0.04f, 0.004f});
  parts::PartChild(body, "PawLeft", art + "Paw", -5, {-0.1f, 0.2f, 0.003f});
  parts::PartChild(body, "FootLeft", art + "Foot", -4, {-0.07f, -0.02f, 0.002f});
  parts::PartChild(body, "FootRight", art + "Foot", -4, {0.06f, -0.02f, 0.001f});
  parts::PartChild(body, "Torso", art + "Body", -2, {0, 0, 0});
  GameObject* head = parts::PartChild(body, "Head", art + "Head", 0, {0, 0.24f, -0.002f});
  Slot(head, "Hat", 1, {0, 0.36f, -0.001f});
  // A gift rides on the squirrel's head, held up by both paws.
  GameObject* giftAnchor = parts::Child(body, Character::GIFT_ANCHOR_NAME, {0, 0.62f, -0.004f});
  giftAnchor->transform().SetLocalEulerAngles({-parts::UPRIGHT_TILT, 0, 0});
  parts::PartChild(body, "PawRight", art + "Paw", 3, {0.1f, 0.2f, -0.006f});
  return root;
}

}  // namespace

void RegisterCastTemplates() {
  engine::Resources::RegisterTemplate("Characters/Zunka", BuildZunka);
  for (const data::FriendLook* f : engine::Resources::LoadAll<data::FriendLook>(data::FriendLook::FOLDER)) {
    if (f->friendName.empty()) continue;
    engine::Resources::RegisterTemplate("SecondaryCharacters/" + f->friendName,
                                        [name = f->friendName, art = f->art, controller = f->controller] {
                                          return BuildFriend(name, art, controller);
                                        });
  }
}

}  // namespace vardeno::brookmere::content
