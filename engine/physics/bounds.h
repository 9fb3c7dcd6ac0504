/*
 * Keeps a box as its centre and half-size and derives the corners from these on demand, so that
 * every test and change below works from the same two fields.
 */
#pragma once
// An axis-aligned box in world space.
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  // Half the size on each axis.
  Vector3 extents{0, 0, 0};

  Bounds() = default;
  // Takes the full size and stores half of it: a size of (2, 4, 6) gives extents of (1, 2, 3).
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }

  // Points exactly on a face count as inside, and Intersects likewise accepts boxes that only
  // touch.
  bool Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
  }
  // A default box is a point at the origin, not an empty box: encapsulating (2, 0, 0) gives centre
  // (1, 0, 0) and extents (1, 0, 0).
  void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
};

}  // namespace engine
