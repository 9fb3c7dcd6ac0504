/*
 * Turns world positions into drawing orders and gives them to sprites or sorting groups. The
 * shared settings supply the axis, scale and direction. Static components apply their order in
 * Start and then remove themselves, while dynamic ones work it out again in each LateUpdate.
 */
#include "game/tiles/sprite_order.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/json_fields.h"

namespace vardeno::brookmere {

void SimpleSpriteOrderSettings::Read(const nlohmann::json& data) {
  // Bounded so that an order (position x unit x direction) stays well inside an int.
  computeAlongAxis = data::IntOr(data, "computeAlongAxis", 2);
  spriteOrderByUnit = data::FloatOr(data, "spriteOrderByUnit", 100, -10000, 10000);
  computeAlongDirection = data::IntOr(data, "computeAlongDirection", -1, -100, 100);
}

int SimpleSpriteOrderSettings::Order(const engine::Vector3& p) const {
  float along = 0;
  switch (computeAlongAxis) {
    case 0: along = p.x; break;
    case 1: along = p.y; break;
    case 2: along = p.z; break;
    default: engine::Log::Error("SpriteOrderSettings: Axis not recognize"); return 0;
  }
  // With the default settings, z = 1.5 gives 1.5 x 100 x -1 = -150, so a larger z means a lower
  // order.
  return engine::RoundToInt(along * spriteOrderByUnit * static_cast<float>(computeAlongDirection));
}

SimpleSpriteOrderSettings& SimpleSpriteOrderSettings::Instance() {
  static engine::Ref<SimpleSpriteOrderSettings> loaded;
  // Never read from a file, so it keeps the defaults given in the class.
  static SimpleSpriteOrderSettings fallback;
  // Every sprite placed asks: a missing asset is looked for once per run, not once per sprite.
  static bool missing = false;
  // A static initialiser runs once, so only one listener is added however often this is called.
  // Clearing the flag on reset makes the next run look for the asset again.
  static int resetListener = engine::Engine::Instance().resetting().Add([] { missing = false; });
  (void)resetListener;
  if (!loaded) {
    if (missing) return fallback;
    if (!engine::Resources::FindFile(RESOURCE_PATH, {".json"}).empty())
      loaded = engine::Resources::Load<SimpleSpriteOrderSettings>(RESOURCE_PATH);
    // Also covers a file that was found but did not load.
    missing = !loaded;
    if (!loaded) return fallback;
  }
  return *loaded;
}

int SimpleSpriteOrder::Current() const {
  const engine::Transform& origin = positionOrigin ? *positionOrigin : transform();
  return SimpleSpriteOrderSettings::GetOrder(origin.position() + positionOffset);
}

void SimpleSpriteOrder::Start() {
  std::vector<engine::SpriteRenderer*> sprites;
  if (applyToChilds)
    sprites = GetComponentsInChildren<engine::SpriteRenderer>(true);
  else if (auto* s = GetComponent<engine::SpriteRenderer>())
    sprites.push_back(s);
  int o = Current();
  if (!isDynamic) {
    // Added rather than assigned, so layers keep their distance: authored orders 3 and 5 at -150
    // become -147 and -145.
    for (auto* s : sprites) s->sortingOrder += o;
    engine::Destroy(this);
    return;
  }
  for (auto* s : sprites) {
    // The authored order must be stored before the sum below changes it, because LateUpdate
    // compares against it.
    _sprites.push_back({s, s->sortingOrder});
    s->sortingOrder += o;
  }
  _previous = o;
}

void SimpleSpriteOrder::LateUpdate() {
  if (!isDynamic) return;
  int o = Current();
  for (Authored& a : _sprites) {
    // The sprite may have been destroyed since Start.
    if (!a.sprite) continue;
    // An order still as this component left it moves by the difference alone: authored 3 at -150
    // reads -147, and a move to -160 adds -10 to give -157.
    if (a.sprite->sortingOrder == a.order + _previous)
      a.sprite->sortingOrder += o - _previous;
    else
      a.sprite->sortingOrder += o;
  }
  _previous = o;
}

void DynamicSpriteGroup::Apply() {
  if (auto* g = GetComponent<engine::SortingGroup>())
    g->sortingOrder = SimpleSpriteOrderSettings::GetOrder(transform().position() + positionOffset);
}

void DynamicSpriteGroup::Start() {
  Apply();
  if (!isDynamic) engine::Destroy(this);
}

void DynamicSpriteGroup::LateUpdate() {
  if (isDynamic) Apply();
}

}  // namespace vardeno::brookmere
