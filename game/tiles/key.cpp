#include "game/tiles/key.h"

#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/render/sorting_group.h"
#include "game/puzzle/rules/cell_rules.h"
#include "game/tiles/tile_host.h"
#include "game/tiles/character.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/puff.h"
#include "game/tiles/sprite_order.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/tiles/world_look.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/motion/tween.h"

namespace vardeno::brookmere::tile {

using engine::GameObject;
using engine::Vector3;

void Key::InitAssets() {
  Ground::InitAssets();
  data::WorldSettings* world = World();
  if (!world || !_ground) return;
  GameObject* obj = world->GetKey(eKey);
  if (!obj) return;
  _onFloor = obj;
  _key = obj->GetComponent<KeyDoorToWorldColor>();
  PlaceOnCell();
  if (_key) _key->ApplyColor(color);
}

void Key::PlaceOnCell() {
  GameObject* obj = _onFloor.Get();
  if (!obj || !_ground) return;
  obj->transform().SetParent(&_ground->transform(), true);
  obj->transform().SetPosition(_ground->transform().position() + Vector3(0, 0.6f, -0.25f));
}

void Key::ResetFloor() {
  PlaceOnCell();
  if (_key) _key->Reset();
  if (GameObject* obj = _onFloor.Get()) {
    _keySpriteGroup = obj->GetComponent<DynamicSpriteGroup>();
    _keySortingGroup = obj->GetComponent<engine::SortingGroup>();
  }
  if (_keySpriteGroup) _keySpriteGroup->SetEnabled(true);
}

void Key::GameStatutAfterAction(GameStatut& save) { rules::TakeKey(save, eKey, color); }

engine::Routine Key::PlayAction(GameStatut beforeSave, GameStatut afterSave) {
  ITilePuzzle* pm = ITilePuzzle::current;
  if (!pm) co_return;
  pm->Character_ResetTrigger("Run", 0);
  if (beforeSave.error || afterSave.error) co_return;
  double end = -1;
  co_await PickUpToSync(&end);
  CharacterZunka* hero = pm->Hero();
  if (end < 0 || !hero) co_return;
  if (_key) {
    _key->HideShadow();
    if (hero->anchor) {
      _key->transform().SetParent(&hero->anchor->transform(), false);
      _key->transform().SetLocalPosition({0, 0, 0});
    }
  }
  co_await PickUpRest(end);
  if (CharacterZunka* h = pm->Hero()) h->SetBool("Carry", true);
  pm->Character_SetTrigger("Run", 0);
  if (_keySpriteGroup) _keySpriteGroup->SetEnabled(false);
  if (_keySortingGroup) _keySortingGroup->sortingOrder = 2;
}

namespace {
// The door lies a little above its floor; opened, it sinks under it with the key in its hole.
constexpr float DOOR_HEIGHT = 0.11f;
constexpr float DOOR_SUNK = -0.2f;
constexpr float DOOR_SINK_TIME = 0.5f;
constexpr const char* DUST_ART = "Art/Common/Puff";
constexpr int DUST_ORDER = 100;

void PlayDoorSound(const Vector3& at) {
  // Looked up on every opening: the resource store may have been emptied since the last one.
  vardeno::tools::DataEnum_ClipBank open(engine::Resources::Load<vardeno::tools::ClipBank>(Door::SOUND_BANK),
                                         Door::SOUND_OPEN);
  vardeno::tools::DataEnum_SourceBank source;
  vardeno::tools::GlobalSoundEmmiter::PlaySound(&open, &source, at, 1, nullptr, false, nullptr, nullptr);
}
}  // namespace

engine::ParticleSystem* Door::Dust() {
  if (engine::ParticleSystem* p = _dust.Get()) return p;
  if (!_ground) return nullptr;
  engine::GameObject* t = engine::GameObject::Create("Door Dust", &_ground->transform());
  t->transform().SetLocalPosition({0, DOOR_HEIGHT, 0});
  PuffLook look;
  look.duration = DOOR_SINK_TIME;
  look.lifetime = engine::MinMaxCurve(0.6f, 0.9f);
  look.speed = engine::MinMaxCurve(0.8f, 1.5f);
  look.size = engine::MinMaxCurve(0.3f, 0.5f);
  look.gravity = 0.15f;
  look.colourFrom = engine::Color(1, 0.98f, 0.9f, 1);
  look.colourTo = engine::Color(0.96f, 0.9f, 0.8f, 1);
  // Out from the door's rim on every side, so that the hero standing on it hides little.
  look.shape = engine::EParticleSystemShapeType::Circle;
  look.radius = 0.35f;
  // One burst as the door starts down, a smaller one halfway.
  look.bursts = {engine::Burst(0, 16, 16), engine::Burst(DOOR_SINK_TIME * 0.5f, 10, 10)};
  look.art = DUST_ART;
  engine::ParticleSystem* ps = MakePuff(*t, look);
  // In front of the hero on the door.
  t->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder = DUST_ORDER;
  _dust = ps;
  return ps;
}

void Door::ResetFloor() {
  if (GameObject* obj = _onFloor.Get()) obj->transform().SetLocalPosition({0, DOOR_HEIGHT, 0});
}

void Door::InitAssets() {
  Ground::InitAssets();
  data::WorldSettings* world = World();
  if (!world || !_ground) return;
  GameObject* obj = world->GetDoor(eKey);
  if (!obj) return;
  _onFloor = obj;
  obj->transform().SetParent(&_ground->transform(), false);
  obj->transform().SetLocalPosition({0, DOOR_HEIGHT, 0});
  keyDoorToWorldColor = obj->GetComponent<KeyDoorToWorldColor>();
  if (keyDoorToWorldColor) keyDoorToWorldColor->ApplyColor(color);
}

void Door::GameStatutAfterAction(GameStatut& save) { rules::OpenDoor(save, eKey, color); }

engine::Routine Door::PlayAction(GameStatut beforeSave, GameStatut) {
  ITilePuzzle* pm = ITilePuzzle::current;
  if (!pm) co_return;
  pm->Character_ResetTrigger("Run", 0);
  if (!beforeSave.haveKey) co_return;
  pm->Character_SetTrigger("Idle", 1);
  pm->Character_SetTrigger("Throw", -1);
  CharacterZunka* hero = pm->Hero();
  if (!hero) co_return;
  KeyDoorToWorldColor* thrown = nullptr;
  if (hero->anchor) thrown = hero->anchor->GetComponentInChildren<KeyDoorToWorldColor>(true);
  engine::Ref<KeyDoorToWorldColor> thrownRef(thrown);
  // The condition captures by reference only: awaiters holding handles are not copied safely.
  engine::Ref<CharacterZunka> heroRef(hero);
  co_await engine::WaitUntil{[&heroRef] { return !heroRef || heroRef->WaitForAnimationSync(); }};
  if (!pm->Hero()) co_return;
  GameObject* door = _onFloor.Get();
  hero->Burst(door ? door->transform().position() : Vector3(0, 0, 0));
  if (thrownRef && door) {
    engine::Transform& t = thrownRef->transform();
    t.SetParent(&door->transform(), false);
    t.SetLocalScale({1, 1, 1});
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    t.SetLocalPosition({0, 0, -0.01f});
    thrownRef->HideGround();
  }
  hero->SetBool("Carry", false);
  // The opening must be plain to see: the door sinks out of the way, with its sound.
  if (door) {
    PlayDoorSound(door->transform().position());
    if (engine::ParticleSystem* dust = Dust()) dust->Play();
    engine::Ref<GameObject> sinking(door);
    // The ease runs from 1 (closed) down to 0 (sunk). The handle is captured by reference, as
    // above: a handle copied into a temporary of the awaited call was released once too often,
    // which freed the door's life token under its other handles.
    co_await vardeno::tools::Tween::EasyIn(DOOR_SINK_TIME, [&sinking](float left) {
      if (sinking) sinking->transform().SetLocalPosition({0, DOOR_SUNK + (DOOR_HEIGHT - DOOR_SUNK) * left, 0});
    });
  }
  if (pm->Hero()) pm->Character_SetTrigger("Run", 0);
}

}  // namespace vardeno::brookmere::tile
