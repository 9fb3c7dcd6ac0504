/*
 * Dresses props with a box collider, a sound emitter and a wobble component, which together answer
 * a touch. Both MakeTouchable overloads measure the sprite to size the box and then hand over to
 * AddWobble, which attaches the rest and records the prop. Start does this for the standing props
 * of the current map, so the map's tiles must exist by then. The props share one puff template,
 * built when the first of them needs it.
 */
#include "game/puzzle/island_touchables.h"

#include <cmath>
#include <limits>

#include "engine/core/resources.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/ground.h"
#include "game/tiles/puff.h"
#include "game/tiles/templates/art_sprites.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/input/touch_covfefe.h"

namespace vardeno::brookmere {

using engine::Vector2;
using engine::Vector3;
using tools::TouchCovfefe;

namespace {
constexpr const char* PUFF_ART = "Art/Common/Puff";
}

void IslandTouchables::Start() {
  MapData* map = MapData::instance;
  if (!map) return;
  for (int x = 0; x < map->size().x; ++x)
    for (int y = 0; y < map->size().y; ++y) {
      tile::Ground* ground = map->GetGround(x, y);
      if (!ground) continue;
      for (const tile::SpriteFx& fx : ground->propsRenderer()) {
        engine::GameObject* g = fx.renderer.Get();
        // Flat decals lie on the floor: only standing props wobble.
        if (g && fx.useDependancie) MakeTouchable(*g);
      }
    }
}

engine::ParticleSystem* IslandTouchables::PuffTemplate() {
  // Reuses the template while the reference still holds one.
  if (engine::ParticleSystem* p = _puff.Get()) return p;
  engine::GameObject* t = engine::GameObject::Create("Prop Puff", &transform());
  // Switched off before the particle system is added, so the template itself does not play on the
  // island.
  t->SetActive(false);
  PuffLook look;
  look.lifetime = engine::MinMaxCurve(0.45f, 0.7f);
  look.speed = engine::MinMaxCurve(1.2f, 2.2f);
  look.size = engine::MinMaxCurve(0.14f, 0.24f);
  look.gravity = 0.25f;
  look.colourFrom = engine::Color(1, 0.97f, 0.7f, 1);
  look.colourTo = engine::Color(1, 0.8f, 0.9f, 1);
  look.radius = 0.05f;
  // Only the touch emits: the burst gives its count.
  look.bursts = {engine::Burst(0, 9, 9)};
  look.playsBursts = false;
  look.art = PUFF_ART;
  engine::ParticleSystem* ps = MakePuff(*t, look);
  _puff = ps;
  return ps;
}

void IslandTouchables::MakeTouchable(engine::GameObject& prop) {
  auto* sprite = prop.GetComponent<engine::SpriteRenderer>();
  // An object that already has the touch component is left alone, so dressing it twice adds no
  // second collider, sound or entry in _props.
  if (!sprite || !sprite->sprite || prop.GetComponent<tools::ExtTouchCovfefe>()) return;
  const engine::Sprite& s = *sprite->sprite;
  const Vector2 size = s.size();
  // The pivot is divided by pixels per unit to match size: a pivot at pixel 50 with 100 pixels per
  // unit is 0.5.
  const Vector2 pivot = s.pivot() / s.pixelsPerUnit();
  auto* box = prop.AddComponent<engine::BoxCollider>();
  box->size = {size.x, size.y, 0.1f};
  // The sprite is drawn around its pivot, so the box is shifted to cover it: a 1 by 2 sprite with
  // its pivot at (0.5, 0) gets the centre (0, 1).
  box->center = {size.x * 0.5f - pivot.x, size.y * 0.5f - pivot.y, 0};
  AddWobble(prop);
}

void IslandTouchables::MakeTouchable(engine::GameObject& pivot, engine::GameObject& picture) {
  auto* sprite = picture.GetComponent<engine::SpriteRenderer>();
  if (!sprite || !sprite->sprite || pivot.GetComponent<tools::ExtTouchCovfefe>()) return;
  const engine::Sprite& s = *sprite->sprite;
  const Vector2 size = s.size();
  const Vector2 origin = s.pivot() / s.pixelsPerUnit();
  // The picture's four corners, seen from the pivot: their bounds make the box.
  Vector3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (float cx : {-origin.x, size.x - origin.x})
    for (float cy : {-origin.y, size.y - origin.y}) {
      // Going through world space brings the picture's slant, offset and scale into the pivot's
      // own axes, which are the ones the collider uses.
      Vector3 p = pivot.transform().InverseTransformPoint(picture.transform().TransformPoint({cx, cy, 0}));
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  auto* box = pivot.AddComponent<engine::BoxCollider>();
  // A picture that is not slanted has no depth here, so each side is kept at 0.1 or more to give
  // the box a volume.
  box->size = glm::max(high - low, Vector3(0.1f));
  box->center = (low + high) * 0.5f;
  AddWobble(pivot);
}

void IslandTouchables::AddWobble(engine::GameObject& prop) {
  auto* sound = prop.AddComponent<tools::SoundEmitter>();
  tools::PlayAudio touch;
  touch._name = "touch";
  touch.play = tools::DataEnum_ClipBank(engine::Resources::Load<tools::ClipBank>("Audio/Banks/Interface"), "touch");
  touch.useRandomPitch = true;
  touch.slider.min = 0.9f;
  touch.slider.max = 1.25f;
  sound->resource.push_back(touch);

  auto* wobble = prop.AddComponent<tools::ExtTouchCovfefe>();
  // The scale is read once, now. A rest scale of 2 gives a squash extreme of (2.36, 1.64), and a
  // later change of the prop's scale would not alter it.
  const Vector3 rest = prop.transform().localScale();
  TouchCovfefe::Data tiltEffect;
  tiltEffect.movement = TouchCovfefe::EMovement::rotation;
  tiltEffect.valueMaxF = tilt;
  tiltEffect.time = wobbleTime;
  tiltEffect.movementQt = 3;
  TouchCovfefe::Data squashEffect;
  squashEffect.movement = TouchCovfefe::EMovement::scale;
  squashEffect.valueMax = {rest.x * squash.x, rest.y * squash.y};
  // With the default 0.9 s wobble the squash has a time of 0.63 s, shorter than the tilt's.
  squashEffect.time = wobbleTime * 0.7f;
  squashEffect.movementQt = 2;
  wobble->effects = {tiltEffect, squashEffect};
  wobble->fx = {PuffTemplate()};
  wobble->toPlay = sound;
  _props.emplace_back(&prop);
}

}  // namespace vardeno::brookmere
