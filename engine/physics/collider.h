#pragma once
// Base of the 3D colliders. A collider takes part in queries while it is enabled and its
// object is active; its shape follows its object's transform (position, rotation, scale).
#include <vector>

#include "engine/core/ray.h"
#include "engine/physics/bounds.h"
#include "engine/physics/registered_collider.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  // Outward normal of the face hit, unit length.
  Vector3 normal{0, 0, 0};
  // Along the ray from its origin.
  float distance = 0;
  Collider* collider = nullptr;

  Transform* transform() const;
  GameObject* gameObject() const;
};

class Collider : public RegisteredCollider<Collider> {
 public:
  Collider() = default;
  Collider(const Collider& other) = default;

  // World-space box around the shape.
  virtual Bounds bounds() const = 0;
  // The point of the shape nearest to a world point; a point inside is returned as it is.
  virtual Vector3 ClosestPoint(const Vector3& point) const = 0;
  // This collider alone, whatever its layer; false when it is not enabled and active. A ray
  // that starts inside the shape does not hit it.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // The shape alone, whether or not the collider takes part in queries. The ray's direction
  // is unit length.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
};

}  // namespace engine
