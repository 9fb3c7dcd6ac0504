/*
 * Answers ray and point queries by testing the registered colliders one by one. Each query first
 * drops colliders through Queried, then leaves the exact shape test to the collider itself. The
 * ray queries gather every hit and sort by distance, and their single-hit forms take the front of
 * that list. The setters change settings that later queries read.
 */
#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/run_state.h"

namespace engine {
namespace {

constexpr float PARALLEL_EPSILON = 1e-12f;

struct Settings {
  bool hitTriggers = true;
  bool startInColliders = true;
};

Settings& S() { return RunState<Settings>(); }

bool Queried(const Collider2D* c, int layerMask) {
  if (!Physics::LayerInMask(c->gameObject().layer, layerMask)) return false;
  return !c->isTrigger || S().hitTriggers;
}

// Stable, so hits at equal distance, such as several colliders around the origin at 0, keep their
// registration order.
void SortNearestFirst(std::vector<RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
}

}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                int layerMask) {
  std::vector<RaycastHit2D> hits;
  float len = glm::length(direction);
  // Written as !(len > 0) so that a NaN length is rejected along with a zero one.
  if (!(len > 0) || !std::isfinite(len) || distance < 0) return hits;
  // With a unit direction, distance counts world units: (0, 2) with distance 5 reaches 5 units,
  // not 10.
  Vector2 unit = direction / len;
  std::vector<Collider2D*> colliders = Collider2D::registered();
  for (Collider2D* c : colliders) {
    if (!Queried(c, layerMask)) continue;
    RaycastHit2D hit;
    if (!c->IntersectRay(origin, unit, distance, hit)) continue;
    // Distance 0 alone does not drop a hit; the collider must also contain the origin. Only this
    // query reads startInColliders.
    if (hit.distance == 0 && !S().startInColliders && c->OverlapPoint(origin)) continue;
    hits.push_back(hit);
  }
  SortNearestFirst(hits);
  return hits;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
  auto hits = RaycastAll(origin, direction, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
  std::vector<RaycastHit2D> hits;
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || distance < 0) return hits;
  Vector3 dir = ray.direction / len;
  if (std::fabs(dir.z) < PARALLEL_EPSILON) return hits;  // runs along the planes, crossing none
  std::vector<Collider2D*> colliders = Collider2D::registered();
  for (Collider2D* c : colliders) {
    if (!Queried(c, layerMask)) continue;
    // The ray meets each collider's plane at one t: from z = -8 along (0.6, 0, 0.8) to plane 0, t
    // = 10, 6 units along x. A negative t lies behind the origin.
    float t = (c->planeZ() - ray.origin.z) / dir.z;
    if (t < 0 || t > distance) continue;
    Vector3 at = ray.origin + dir * t;
    if (!c->OverlapPoint(Vector2(at))) continue;
    RaycastHit2D hit;
    hit.point = Vector2(at);
    hit.distance = t;
    hit.collider = c;
    hits.push_back(hit);
  }
  SortNearestFirst(hits);
  return hits;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  auto hits = GetRayIntersectionAll(ray, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

// Stops at the first match in registration order; depth plays no part.
Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  for (Collider2D* c : Collider2D::registered())
    if (Queried(c, layerMask) && c->OverlapPoint(point)) return c;
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Collider2D::registered())
    if (Queried(c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
  return out;
}

bool Physics2D::queriesHitTriggers() { return S().hitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { S().hitTriggers = hit; }
bool Physics2D::queriesStartInColliders() { return S().startInColliders; }
void Physics2D::SetQueriesStartInColliders(bool hit) { S().startInColliders = hit; }

}  // namespace engine
