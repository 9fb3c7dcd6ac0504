/*
 * Colours, hides and restores the child parts of a key or door object. FindParts fills the
 * references that are still empty, Awake then records the resting layout, and Reset returns to it;
 * a Reset before Awake would use the defaults, zero positions and unit scale. DisplayMole and
 * ForceHideMole switch the mole and its gradient together.
 */
#include "game/tiles/key_door_to_world_color.h"

#include "engine/core/game_object.h"
#include "game/tiles/cast_animation.h"
#include "game/tiles/mole.h"
#include "game/tiles/world_look.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

namespace {
// Looks at direct children only and returns the first match; the root keeps ownership.
engine::GameObject* Child(engine::GameObject& root, std::string_view name) {
  for (auto& ch : root.children())
    if (ch->name == name) return ch.get();
  return nullptr;
}
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
  if (g && g->activeSelf() != active) g->SetActive(active);
}
}  // namespace

void KeyDoorToWorldColor::FindParts() {
  if (!floor) floor = Child(gameObject(), "Floor");
  if (!ground) ground = Child(gameObject(), "Ground");
  if (!shadow) shadow = Child(gameObject(), "Shadow");
  if (!mole) mole = Child(gameObject(), "Mole");
  if (!gradient) gradient = Child(gameObject(), "Gradient");
}

void KeyDoorToWorldColor::Awake() {
  FindParts();
  if (ground) _groundLocalPosition = ground->transform().localPosition();
  if (floor) _floorLocalPosition = floor->transform().localPosition();
  _localScale = transform().localScale();
}

void KeyDoorToWorldColor::ApplyColor(const engine::Color& color) {
  // Looked up here too, so that a colour can be applied even before Awake has run.
  FindParts();
  if (floor) look::SetSpriteColor(floor.Get(), color);
  data::WorldSettings* world = data::WorldSettings::Current();
  if (ground) look::SetSpriteColor(ground.Get(), world ? world->groundColor : engine::Color::White());
}

void KeyDoorToWorldColor::Reset() {
  transform().SetLocalScale(_localScale);
  SetActive(ground, true);
  SetActive(shadow, true);
  if (ground) {
    // The parent is set first, because the stored position is relative to this object.
    ground->transform().SetParent(&transform(), false);
    ground->transform().SetLocalPosition(_groundLocalPosition);
  }
  if (floor) {
    floor->transform().SetParent(&transform(), false);
    floor->transform().SetLocalPosition(_floorLocalPosition);
  }
  transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
  if (mole) ForceHideMole();
}

void KeyDoorToWorldColor::HideGround() { SetActive(ground, false); }
void KeyDoorToWorldColor::HideShadow() { SetActive(shadow, false); }

void KeyDoorToWorldColor::DisplayMole() {
  if (!mole) return;
  SetActive(mole, true);
  if (Mole* m = mole->GetComponent<Mole>()) m->gradient = gradient;
  SetActive(gradient, true);
}

// Hides at once, without the animation that HideAnimation asks for; SetActive skips empty
// references.
void KeyDoorToWorldColor::ForceHideMole() {
  SetActive(mole, false);
  SetActive(gradient, false);
}

void KeyDoorToWorldColor::HideAnimation() {
  if (!mole) return;
  if (Mole* m = mole->GetComponent<Mole>())
    m->HideAnimation();
  else
    cast::SetTrigger(*mole, "Abort");
}

}  // namespace vardeno::brookmere
