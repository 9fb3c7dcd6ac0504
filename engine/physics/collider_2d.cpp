#include "engine/physics/collider_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {
namespace {
EnabledList<Collider2D>& Registry() {
  static auto* list = new EnabledList<Collider2D>();  // colliders may outlive static teardown
  return *list;
}
}  // namespace

Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The engine cannot call OnDisable once the derived part is gone, so leave here too.
Collider2D::~Collider2D() { Registry().Remove(_slot); }

const std::vector<Collider2D*>& Collider2D::registered() { return Registry().items(); }

float Collider2D::planeZ() const { return transform().position().z; }

void Collider2D::OnEnable() { Registry().Add(this, _slot); }

void Collider2D::OnDisable() { Registry().Remove(_slot); }

}  // namespace engine
