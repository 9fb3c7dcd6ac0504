#include "engine/physics/box_collider.h"

#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/physics/slab_crossing.h"

namespace engine {
namespace {

// A transform that flattens the box to nothing can be neither hit nor inverted.
bool Invertible(const Matrix4x4& m) { return std::fabs(glm::determinant(glm::mat3(m))) > 1e-18f; }

}  // namespace

Bounds BoxCollider::bounds() const {
  Matrix4x4 m = transform().localToWorldMatrix();
  Vector3 e = glm::abs(size) * 0.5f;
  Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (int i = 0; i < 8; ++i) {
    Vector3 corner = center + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
    Vector3 w = Vector3(m * Vector4(corner, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

Vector3 BoxCollider::ClosestPoint(const Vector3& point) const {
  Matrix4x4 m = transform().localToWorldMatrix();
  if (!Invertible(m)) return Vector3(m * Vector4(center, 1.0f));
  Vector3 local = Vector3(glm::inverse(m) * Vector4(point, 1.0f)) - center;
  Vector3 e = glm::abs(size) * 0.5f;
  Vector3 clamped = glm::clamp(local, -e, e);
  if (clamped == local) return point;
  return Vector3(m * Vector4(clamped + center, 1.0f));
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Matrix4x4 m = transform().localToWorldMatrix();
  if (!Invertible(m)) return false;
  Matrix4x4 inv = glm::inverse(m);
  // In local space the ray keeps its parameter, so t stays the world distance.
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1.0f)) - center;
  Vector3 d = glm::mat3(inv) * ray.direction;
  Vector3 e = glm::abs(size) * 0.5f;

  SlabCrossing c;
  if (!CrossSlabs(o, d, e, c)) return false;
  // No entry face, or an entry behind the origin: the ray starts inside (or the box is behind).
  if (c.axis < 0 || c.tEnter < 0 || c.tEnter > maxDistance) return false;

  Vector3 localNormal(0, 0, 0);
  localNormal[c.axis] = c.faceSign;
  hit.distance = c.tEnter;
  hit.point = ray.origin + ray.direction * c.tEnter;
  hit.normal = glm::normalize(glm::transpose(glm::mat3(inv)) * localNormal);
  hit.collider = const_cast<BoxCollider*>(this);
  return true;
}

}  // namespace engine
