#pragma once
// 3D queries over the registered colliders (enabled, on active objects). There is no
// simulation: the engine only answers queries.
#include <limits>
#include <vector>

#include "engine/core/ray.h"
#include "engine/physics/collider.h"

namespace engine {

class Physics {
 public:
  static constexpr int ALL_LAYERS = ~0;
  static constexpr int IGNORE_RAYCAST_LAYER = 2;
  // What queries test when no mask is given: every layer but "Ignore Raycast".
  static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);
  static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

  // Whether a layer (0..31) is in a mask.
  static bool LayerInMask(int layer, int layerMask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
  }

  // Every collider the ray enters within maxDistance, nearest first (an ordering only for
  // convenience: callers that need an order sort). A ray that starts inside a box misses it.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                            int layerMask = DEFAULT_RAYCAST_LAYERS);
  // The nearest hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                      int layerMask = DEFAULT_RAYCAST_LAYERS);
  static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS);
  // Registered colliders whose shape contains the point.
  static std::vector<Collider*> OverlapPoint(const Vector3& point, int layerMask = DEFAULT_RAYCAST_LAYERS);

  // Trigger colliders are hit too unless this is off (default on).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Back faces only matter for surface shapes; boxes are solid and ignore it (default off).
  static bool queriesHitBackfaces();
  static void SetQueriesHitBackfaces(bool hit);
  // Kept for scenes that switch simulation off; nothing is simulated either way (default on).
  static bool autoSimulation();
  static void SetAutoSimulation(bool simulate);
};

}  // namespace engine
