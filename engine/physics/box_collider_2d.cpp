/*
 * Answers bounds, nearest point, containment and ray queries for a rectangle that its object's
 * transform may turn, scale or skew. Each query builds a fresh Placement2D from the transform; all
 * but bounds then move their input into local space, where the rectangle is axis-aligned around
 * offset, and carry the result back to the world.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/physics/slab_crossing.h"

namespace engine {
namespace {

// The object's placement seen from above the XY plane: p -> linear * p + shift.
struct Placement2D {
  glm::mat2 linear;
  Vector2 shift;
  bool invertible;
  glm::mat2 inverse;

  explicit Placement2D(const Transform& t) {
    Matrix4x4 m = t.localToWorldMatrix();
    // The matrix is indexed by column, so m[0] and m[1] are the images of the local x and y axes
    // and m[3] is the translation. Their z parts are dropped: a box turned 60 degrees about y
    // keeps only half its width here.
    linear = glm::mat2(Vector2(m[0][0], m[0][1]), Vector2(m[1][0], m[1][1]));
    shift = Vector2(m[3][0], m[3][1]);
    invertible = std::fabs(glm::determinant(linear)) > 1e-18f;
    // The identity is only a placeholder, so ToLocal has meaning only after invertible has been
    // checked.
    inverse = invertible ? glm::inverse(linear) : glm::mat2(1.0f);
  }
  Vector2 ToWorld(const Vector2& local) const { return linear * local + shift; }
  Vector2 ToLocal(const Vector2& world) const { return inverse * (world - shift); }
};

}  // namespace

Bounds BoxCollider2D::bounds() const {
  Placement2D p(transform());
  Vector2 e = glm::abs(size) * 0.5f;
  Vector2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  // The two low bits of i choose the signs of a corner: i = 1 gives (e.x, -e.y). All four are
  // needed because a turn can make any of them the extreme one.
  for (int i = 0; i < 4; ++i) {
    Vector2 w = p.ToWorld(offset + Vector2((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  float z = planeZ();
  return Bounds::FromMinMax(Vector3(lo, z), Vector3(hi, z));
}

Vector2 BoxCollider2D::ClosestPoint(const Vector2& point) const {
  Placement2D p(transform());
  if (!p.invertible) return p.ToWorld(offset);
  Vector2 local = p.ToLocal(point) - offset;
  Vector2 e = glm::abs(size) * 0.5f;
  Vector2 clamped = glm::clamp(local, -e, e);
  // Handing back the caller's own point avoids the rounding of a trip through both matrices, so
  // callers can compare the result for equality.
  if (clamped == local) return point;
  return p.ToWorld(clamped + offset);
}

bool BoxCollider2D::OverlapPoint(const Vector2& point) const {
  Placement2D p(transform());
  if (!p.invertible) return false;
  Vector2 local = p.ToLocal(point) - offset;
  Vector2 e = glm::abs(size) * 0.5f;
  return std::fabs(local.x) <= e.x && std::fabs(local.y) <= e.y;
}

bool BoxCollider2D::IntersectRay(const Vector2& origin, const Vector2& direction, float distance,
                                 RaycastHit2D& hit) const {
  Placement2D p(transform());
  if (!p.invertible) return false;
  Vector2 o = p.ToLocal(origin) - offset;
  // The direction takes no shift and is not normalised again, which keeps t a world distance. At
  // scale 2 with size 1, a ray from x = -5 along +x becomes o = -2.5 and d = 0.5; it meets the
  // local face at -0.5 when t = 4, and the world face at -1 is indeed 4 away.
  Vector2 d = p.inverse * direction;
  Vector2 e = glm::abs(size) * 0.5f;

  SlabCrossing c;
  if (!CrossSlabs(o, d, e, c)) return false;
  if (c.tExit < 0) return false;  // behind the origin
  hit.collider = const_cast<BoxCollider2D*>(this);
  if (c.axis < 0 || c.tEnter < 0) {  // starts inside
    hit.distance = 0;
    hit.point = origin;
    hit.normal = -direction;
    return true;
  }
  if (c.tEnter > distance) return false;
  Vector2 localNormal(0, 0);
  localNormal[c.axis] = c.faceSign;
  hit.distance = c.tEnter;
  hit.point = origin + direction * c.tEnter;
  // Normals go through the inverse transpose so that they stay perpendicular to the edge under
  // uneven scale; this changes their length, hence the normalize.
  hit.normal = glm::normalize(glm::transpose(p.inverse) * localNormal);
  return true;
}

}  // namespace engine
