#pragma once
// Base of the 2D colliders: shapes on the XY plane, placed by their object's transform (its
// x and y, its turn about z and its x and y scale). For 3D rays they lie at the object's z.
#include <vector>

#include "engine/physics/bounds.h"
#include "engine/physics/registered_collider.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Vector2 point{0, 0};
  // Outward normal of the edge hit; for a ray that starts inside, the reverse of its direction;
  // for a 3D ray crossing the plane, zero.
  Vector2 normal{0, 0};
  float distance = 0;
  Collider2D* collider = nullptr;

  Transform* transform() const;
  GameObject* gameObject() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Collider2D : public RegisteredCollider<Collider2D> {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& other) = default;

  // Local shift of the shape from its object's origin.
  Vector2 offset{0, 0};

  // World-space box around the shape; flat in z, at the object's z.
  virtual Bounds bounds() const = 0;
  // The point of the shape nearest to a world point; a point inside is returned as it is.
  virtual Vector2 ClosestPoint(const Vector2& point) const = 0;
  virtual bool OverlapPoint(const Vector2& point) const = 0;
  // The shape alone. direction is unit length. A ray that starts inside hits at its origin.
  virtual bool IntersectRay(const Vector2& origin, const Vector2& direction, float distance,
                            RaycastHit2D& hit) const = 0;
  // The plane of the shape for 3D rays.
  float planeZ() const;
};

}  // namespace engine
