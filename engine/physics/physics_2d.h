#pragma once
// 2D queries over the registered 2D colliders (enabled, on active objects). Results come
// nearest first.
#include <vector>

#include "engine/core/ray.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics.h"

namespace engine {

class Physics2D {
 public:
  static constexpr int DEFAULT_RAYCAST_LAYERS = Physics::DEFAULT_RAYCAST_LAYERS;
  static constexpr float INFINITE_DISTANCE = Physics::INFINITE_DISTANCE;

  // A ray on the XY plane. Colliders that contain the origin are hit at it, at distance 0,
  // unless queriesStartInColliders is off.
  static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                              float distance = INFINITE_DISTANCE,
                                              int layerMask = DEFAULT_RAYCAST_LAYERS);
  // The nearest hit; tests false when there is none.
  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = INFINITE_DISTANCE,
                              int layerMask = DEFAULT_RAYCAST_LAYERS);
  // A 3D ray (a camera's) through the 2D shapes, each lying in the plane z = its object's z.
  // distance is measured along the 3D ray.
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = INFINITE_DISTANCE,
                                                         int layerMask = DEFAULT_RAYCAST_LAYERS);
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = INFINITE_DISTANCE,
                                         int layerMask = DEFAULT_RAYCAST_LAYERS);
  // The first registered collider that contains the point, or nullptr.
  static Collider2D* OverlapPoint(const Vector2& point, int layerMask = DEFAULT_RAYCAST_LAYERS);
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = DEFAULT_RAYCAST_LAYERS);

  // Default on for both.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  static bool queriesStartInColliders();
  static void SetQueriesStartInColliders(bool hit);
};

}  // namespace engine
