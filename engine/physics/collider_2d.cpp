#include "engine/physics/collider_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {
namespace {
std::vector<Collider2D*>& Registry() {
  static std::vector<Collider2D*> list;
  return list;
}
void Unregister(Collider2D* c) { std::erase(Registry(), c); }
}  // namespace

Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The engine cannot call OnDisable once the derived part is gone, so leave here too.
Collider2D::~Collider2D() { Unregister(this); }

const std::vector<Collider2D*>& Collider2D::registered() { return Registry(); }

float Collider2D::planeZ() const { return transform().position().z; }

void Collider2D::OnEnable() {
  auto& list = Registry();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Collider2D::OnDisable() { Unregister(this); }

}  // namespace engine
