/*
 * Moves a boat back and forth along a shore curve while a looping clip rocks its picture. Start
 * fixes the world origin, fills in a route if none was set, places the boat and builds two nested
 * children: one that the clip animates and one that holds the sprite. Update turns elapsed time
 * into a progress value, which Place evaluates on the route. Travel writes to the boat's own
 * transform and bobbing to the child's, so neither overwrites the other.
 */
#include "game/puzzle/sea_boat.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/sprite_order.h"
#include "game/tiles/templates/template_parts.h"

namespace vardeno::brookmere {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Vector3;
using tools::AnimationClipMinified;
using tools::AnimationCurveV3;

// Built once on first call and shared by every boat. The first and last keys of each curve match,
// so the loop restarts without a jump: height goes 0, 0.05, 0 and roll -6, 6, -6.
const AnimationClipMinified& SeaBoat::BobClip() {
  static const AnimationClipMinified clip = [] {
    AnimationClipMinified c;
    c.duration = 2.6f;
    c.loop = AnimationClipMinified::ELoop::Loop;
    c.space = AnimationClipMinified::ESpace::Relatif_Local;
    c.position.isUse = true;
    c.position.curve = AnimationCurveV3(AnimationCurve::Constant(0, 1, 0),
                                        AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 0.05f), Keyframe(1, 0)}),
                                        AnimationCurve::Constant(0, 1, 0));
    c.rotation.isUse = true;
    c.rotation.curve = AnimationCurveV3(AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0),
                                        AnimationCurve({Keyframe(0, -6), Keyframe(0.25f, 0), Keyframe(0.5f, 6),
                                                        Keyframe(0.75f, 0, -24, -24), Keyframe(1, -6)}));
    return c;
  }();
  return clip;
}

// A grid 6 wide gives east = 5, so the nodes lie at x = 0, 2.2 and 4.7, with the middle one
// furthest out at z = -0.95.
tools::Curve SeaBoat::ShoreRoute(engine::Vector2Int gridSize) {
  // The image's last column is the legend, not land.
  const float east = static_cast<float>(gridSize.x - 1);
  tools::Curve c;
  auto node = [](Vector3 p, Vector3 handle) {
    tools::NodeData n;
    n.position = p;
    n.controle_p = -handle;
    n.controle_n = handle;
    n.type = tools::NodeDataType::Symmetry;
    return n;
  };
  // Cell (0, 0)'s centre is the origin; the surf of the south shore reaches about a cell out.
  c.path = {node({0.0f, WATER_LEVEL, -0.55f}, {1.0f, 0, -0.3f}),
            node({east * 0.5f - 0.3f, WATER_LEVEL, -0.95f}, {1.6f, 0, 0}),
            node({east - 0.3f, WATER_LEVEL, -0.5f}, {1.0f, 0, 0.3f})};
  c.ComputePath();
  return c;
}

void SeaBoat::Start() {
  if (MapData* map = MapData::instance) {
    _origin = map->CoordonateToWorldPosition(0, 0);
    // The height comes from the anchor rather than the cell, since the route's y values are
    // offsets from that level.
    if (engine::Transform* anchor = map->anchor()) _origin.y = anchor->position().y;
  }
  if (route.path.empty()) route = ShoreRoute(MapData::instance ? MapData::instance->size() : engine::Vector2Int(6, 4));
  // Must come before the sorting order is read below, as that is computed from the boat's
  // position.
  Place();

  engine::GameObject* bob = parts::Child(&gameObject(), "Bob");
  engine::GameObject* picture = parts::SpriteChild(bob, "Sprite", ART, 0, {0, 0, 0}, 1.3f);
  _sprite = picture->GetComponent<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* s = _sprite.Get()) {
    s->sortingOrder = SimpleSpriteOrderSettings::GetOrder(transform().position());
    s->ambient = true;  // scenery sailing by: it may move at a lower frame rate
  }

  auto* waves = bob->AddComponent<tools::AnimationMinifiedController>();
  tools::AnimationMinifiedContainer c;
  c.name.value = "bob";
  // The container keeps a bare pointer; the clip is a function static, so it outlives the
  // controller.
  c.clip = &BobClip();
  c.target = &bob->transform();
  waves->resources = {c};
  waves->Play("bob");
}

void SeaBoat::Place() { transform().SetPosition(route.EvalWorld(_origin, engine::EulerToQuaternion({0, 0, 0}), _progress)); }

void SeaBoat::Update() {
  // Zero or negative travel time leaves the boat where Start put it and keeps the division below
  // valid.
  if (travelTime <= 0) return;
  _time += engine::Time::deltaTime();
  // Phase runs 0 to 2 for a round trip. With travelTime 16, 24 seconds gives 1.5, so the boat is
  // heading back at progress 0.5.
  const float phase = std::fmod(_time / travelTime, 2.0f);
  const bool back = phase > 1;
  _progress = back ? 2 - phase : phase;
  Place();
  if (engine::SpriteRenderer* s = _sprite.Get()) s->flipX = back;
}

}  // namespace vardeno::brookmere
