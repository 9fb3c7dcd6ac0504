#pragma once
// The order in which one camera draws the renderers it sees:
//  1. opaque things (render queue below 2501), by queue, then nearest first (depth does the rest);
//  2. transparent things (sprites, transparent materials) by sorting layer, then sorting
//     order, then queue, then distance, farthest first; ties keep the order in which the
//     renderers were enabled.
// A SortingGroup takes its members' place in that order with its own layer, order and
// distance; its members sort among themselves inside it. Groups nest.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Renderer;
class Material;

struct SortKey {
  uint64_t identity = 0;  // the group's or the renderer's instance id
  int layerValue = 0;
  int order = 0;
  int queue = 0;
  float distance = 0;
  uint64_t sequence = 0;
};

struct DrawItem {
  static constexpr int MAX_LEVELS = 5;

  Renderer* renderer = nullptr;
  const Material* material = nullptr;
  int queue = 0;
  bool transparent = false;
  float distance = 0;
  // Outermost sorting group first, the renderer itself last.
  std::array<SortKey, MAX_LEVELS> levels{};
  int levelCount = 0;
  // Place in the list before sorting: what decides between items that draw in either order.
  int collected = 0;
};

// Distance used for sorting: from the camera's position for perspective cameras, along the
// view direction for orthographic ones.
float SortDistance(const Camera& camera, const Vector3& worldPoint);
// Fills levels for a renderer: its sorting groups (outermost first) and itself.
void BuildSortLevels(DrawItem& item, const Camera& camera);

bool DrawsBefore(const DrawItem& a, const DrawItem& b);
// Opaque items first, then transparent ones, each in their drawing order; items that draw in
// either order keep the order they are listed in.
void SortDrawItems(std::vector<DrawItem>& items);

}  // namespace engine
