/*
 * Looks up an object's collider on each call, to say whether there is one or to give its closest
 * point; without a collider, *closest is left untouched.
 */
#include "game/tiles/cell_colliders.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace vardeno::brookmere::colliders {

bool HasCollider(const engine::GameObject& object) { return object.GetComponent<engine::Collider>() != nullptr; }

bool ClosestPoint(const engine::GameObject& object, const engine::Vector3& point, engine::Vector3* closest) {
  const engine::Collider* c = object.GetComponent<engine::Collider>();
  if (!c) return false;
  *closest = c->ClosestPoint(point);
  return true;
}

}  // namespace vardeno::brookmere::colliders
