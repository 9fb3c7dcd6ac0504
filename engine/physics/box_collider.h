#pragma once
// A box in its object's local space: centre and size there, then moved, turned and scaled by
// the object's transform.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)

  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};

  Bounds bounds() const override;
  // Exact while the object's transform has no shear (a rotated parent with a non-uniform
  // scale shears its children).
  Vector3 ClosestPoint(const Vector3& point) const override;
  bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
