#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {
namespace {
EnabledList<Collider>& Registry() {
  static auto* list = new EnabledList<Collider>();  // colliders may outlive static teardown
  return *list;
}
}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The engine cannot call OnDisable once the derived part is gone, so leave here too.
Collider::~Collider() { Registry().Remove(_slot); }

const std::vector<Collider*>& Collider::registered() { return Registry().items(); }

void Collider::OnEnable() { Registry().Add(this, _slot); }

void Collider::OnDisable() { Registry().Remove(_slot); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!isActiveAndEnabled()) return false;
  float len = glm::length(ray.direction);
  if (!(len > 0)) return false;
  Ray unit = ray;
  unit.direction = ray.direction / len;
  return IntersectRay(unit, maxDistance, hit);
}

}  // namespace engine
