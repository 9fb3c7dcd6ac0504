/*
 * Resolves a hit's owner, null without a collider, and casts a ray at one collider, scaling the
 * direction to unit length first as IntersectRay requires.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!isActiveAndEnabled()) return false;
  float len = glm::length(ray.direction);
  // Written as a negation so that a NaN length is refused along with zero.
  if (!(len > 0)) return false;
  Ray unit = ray;
  unit.direction = ray.direction / len;
  return IntersectRay(unit, maxDistance, hit);
}

}  // namespace engine
