#pragma once
// A rectangle on the XY plane: offset and size in its object's local space.
#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  ENGINE_COMPONENT(BoxCollider2D)

  Vector2 size{1, 1};

  Bounds bounds() const override;
  Vector2 ClosestPoint(const Vector2& point) const override;
  bool OverlapPoint(const Vector2& point) const override;
  bool IntersectRay(const Vector2& origin, const Vector2& direction, float distance, RaycastHit2D& hit) const override;
};

}  // namespace engine
