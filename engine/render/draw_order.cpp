/*
 * Decides which of two draw items goes first for a camera. Sort levels are built for an item from
 * its enclosing sorting groups and the renderer itself, and the comparison walks two such lists
 * from the outside in until they part. Opaque items skip the groups and go by queue and distance.
 * The final sort needs the levels, queue and distance filled in beforehand.
 */
#include "engine/render/draw_order.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sorting_layer.h"

namespace engine {

float SortDistance(const Camera& camera, const Vector3& worldPoint) {
  Vector3 d = worldPoint - camera.transform().position();
  // The orthographic distance is signed: points behind the camera come out negative.
  float distance = camera.orthographic ? glm::dot(d, camera.transform().forward()) : glm::length(d);
  // NaN compares neither way and would leave the sort without a consistent order.
  return std::isnan(distance) ? 0.0f : distance;
}

void BuildSortLevels(DrawItem& item, const Camera& camera) {
  // One level stays free for the renderer itself, which leaves room for four groups.
  SortingGroup* groups[DrawItem::MAX_LEVELS - 1];
  int groupCount = 0;
  for (const GameObject* g = &item.renderer->gameObject(); g; g = g->parent()) {
    SortingGroup* sg = g->GetComponent<SortingGroup>();
    if (!sg || !sg->enabled()) continue;
    if (groupCount == DrawItem::MAX_LEVELS - 1) {
      // Nested deeper than the limit: drop the innermost group, the outer ones decide the most.
      std::move(groups + 1, groups + groupCount, groups);
      --groupCount;
    }
    // Collected while climbing to the root, so index 0 is the innermost group; the loop below
    // reads them backwards.
    groups[groupCount++] = sg;
  }
  item.levelCount = 0;
  for (int i = groupCount - 1; i >= 0; --i) {
    const SortingGroup* sg = groups[i];
    SortKey& k = item.levels[item.levelCount++];
    k.identity = sg->InstanceId();
    k.layerValue = SortingLayer::GetLayerValueFromID(sg->sortingLayerID);
    k.order = sg->sortingOrder;
    // A group ranks as transparent whatever it holds; its members' queues count only among
    // themselves.
    k.queue = TRANSPARENT_QUEUE;
    k.distance = SortDistance(camera, sg->transform().position());
    k.sequence = sg->InstanceId();
  }
  SortKey& self = item.levels[item.levelCount++];
  self.identity = item.renderer->InstanceId();
  self.layerValue = SortingLayer::GetLayerValueFromID(item.renderer->sortingLayerID);
  self.order = item.renderer->sortingOrder;
  self.queue = item.queue;
  self.distance = item.distance;
  self.sequence = item.renderer->enableSequence();
}

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.transparent != b.transparent) return !a.transparent;
  if (!a.transparent) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance < b.distance;
    // The last level is the renderer's own, so equal distances fall back to enable order.
    return a.levels[a.levelCount - 1].sequence < b.levels[b.levelCount - 1].sequence;
  }
  int n = std::min(a.levelCount, b.levelCount);
  for (int i = 0; i < n; ++i) {
    // Where a group meets a lone renderer, the group's key stands in for all its members.
    const SortKey& x = a.levels[i];
    const SortKey& y = b.levels[i];
    if (x.identity == y.identity) continue;  // inside the same group: look one level deeper
    if (x.layerValue != y.layerValue) return x.layerValue < y.layerValue;
    if (x.order != y.order) return x.order < y.order;
    if (x.queue != y.queue) return x.queue < y.queue;
    // Reversed against the opaque case: farther items go first so that nearer ones blend over
    // them.
    if (x.distance != y.distance) return x.distance > y.distance;
    return x.sequence < y.sequence;
  }
  // Reached when one list is the start of the other. Two items of one renderer have equal counts,
  // so neither comes first and SortDrawItems() decides.
  return a.levelCount < b.levelCount;
}

void SortDrawItems(std::vector<DrawItem>& items) {
  // The list's own order breaks ties, so that a plain sort (which needs no buffer, unlike
  // std::stable_sort) gives the stable order.
  for (size_t i = 0; i < items.size(); ++i) items[i].collected = static_cast<int>(i);
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (DrawsBefore(a, b)) return true;
    if (DrawsBefore(b, a)) return false;
    return a.collected < b.collected;
  });
}

}  // namespace engine
