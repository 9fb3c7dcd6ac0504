/*
 * Answers ray and point queries by walking every registered collider, with no spatial index, so
 * the cost grows with their number. Queried filters by layer and trigger setting before the shape
 * itself is tested. Both Raycast overloads go through RaycastAll, which normalises the ray once,
 * gathers the hits and sorts them by distance.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/run_state.h"

namespace engine {
namespace {

struct Settings {
  bool hitTriggers = true;
  bool hitBackfaces = false;
  bool autoSimulation = true;
};

Settings& S() { return RunState<Settings>(); }

bool Queried(const Collider* c, int layerMask) {
  if (!Physics::LayerInMask(c->gameObject().layer, layerMask)) return false;
  return !c->isTrigger || S().hitTriggers;
}

// With a unit direction, hit distances and maxDistance are in world units: (0, 0, 5) becomes (0,
// 0, 1), so a limit of 10 reaches 10 units and not 50. Zero, NaN and infinite lengths are refused,
// and out is then left untouched.
bool Normalised(const Ray& ray, Ray& out) {
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len)) return false;
  out = ray;
  out.direction = ray.direction / len;
  return true;
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  Ray unit;
  if (!Normalised(ray, unit) || maxDistance < 0) return hits;
  // Copy: a collider's owner may change the registry from code run while we read it.
  std::vector<Collider*> colliders = Collider::registered();
  for (Collider* c : colliders) {
    if (!Queried(c, layerMask)) continue;
    RaycastHit hit;
    if (c->IntersectRay(unit, maxDistance, hit)) hits.push_back(hit);
  }
  // Being stable, the sort leaves hits at equal distances in registration list order, so repeated
  // queries over the same list agree on which comes first.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Collects and sorts every hit even though one is wanted. On a miss, hit keeps whatever the caller
// had in it.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapPoint(const Vector3& point, int layerMask) {
  std::vector<Collider*> out;
  // Containment rests on ClosestPoint returning an inside point exactly as given. A collider type
  // that passed it through its matrices first could differ in the last bit and be left out.
  for (Collider* c : Collider::registered())
    if (Queried(c, layerMask) && c->ClosestPoint(point) == point) out.push_back(c);
  return out;
}

bool Physics::queriesHitTriggers() { return S().hitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { S().hitTriggers = hit; }
bool Physics::queriesHitBackfaces() { return S().hitBackfaces; }
void Physics::SetQueriesHitBackfaces(bool hit) { S().hitBackfaces = hit; }
bool Physics::autoSimulation() { return S().autoSimulation; }
void Physics::SetAutoSimulation(bool simulate) { S().autoSimulation = simulate; }

}  // namespace engine
