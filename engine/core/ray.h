#pragma once
// A half-line in world space, shared by camera picking and physics queries.
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  // Unit length when built through the constructor.
  Vector3 direction{0, 0, 1};

  Ray() = default;
  Ray(const Vector3& from, const Vector3& dir) : origin(from), direction(glm::normalize(dir)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
