#pragma once
// Where a ray crosses an axis-aligned box centred on the origin, by the slab method; shared by
// the 3D and 2D boxes, which work in the box's own space.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/glm.hpp>

namespace engine {

struct SlabCrossing {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  // The axis of the face the ray enters through, and that face's outward side; -1 when the
  // ray enters through no face (it starts inside, or runs inside every slab it parallels).
  int axis = -1;
  float faceSign = 0;
};

// The ray origin + t * direction against the box -halfSize..halfSize; false when the line
// misses the box (where on the line it meets it is for the caller to judge).
template <glm::length_t N>
bool CrossSlabs(const glm::vec<N, float>& origin, const glm::vec<N, float>& direction,
                const glm::vec<N, float>& halfSize, SlabCrossing& out) {
  constexpr float PARALLEL_EPSILON = 1e-12f;
  out = SlabCrossing{};
  for (glm::length_t i = 0; i < N; ++i) {
    if (std::fabs(direction[i]) < PARALLEL_EPSILON) {
      if (origin[i] < -halfSize[i] || origin[i] > halfSize[i]) return false;
      continue;
    }
    float t1 = (-halfSize[i] - origin[i]) / direction[i];
    float t2 = (halfSize[i] - origin[i]) / direction[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > out.tEnter) {
      out.tEnter = t1;
      out.axis = static_cast<int>(i);
      out.faceSign = direction[i] > 0 ? -1.0f : 1.0f;
    }
    out.tExit = std::min(out.tExit, t2);
    if (out.tEnter > out.tExit) return false;
  }
  return true;
}

}  // namespace engine
