#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {
namespace {
std::vector<Collider*>& Registry() {
  static std::vector<Collider*> list;
  return list;
}
void Unregister(Collider* c) { std::erase(Registry(), c); }
}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The engine cannot call OnDisable once the derived part is gone, so leave here too.
Collider::~Collider() { Unregister(this); }

const std::vector<Collider*>& Collider::registered() { return Registry(); }

void Collider::OnEnable() {
  auto& list = Registry();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Collider::OnDisable() { Unregister(this); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!isActiveAndEnabled()) return false;
  float len = glm::length(ray.direction);
  if (!(len > 0)) return false;
  Ray unit = ray;
  unit.direction = ray.direction / len;
  return IntersectRay(unit, maxDistance, hit);
}

}  // namespace engine
