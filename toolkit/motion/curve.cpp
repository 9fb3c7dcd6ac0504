/*
 * Turns a chain of nodes into a polyline and answers position and nearest-progress queries from
 * its samples. ComputePath places Bezier points between neighbouring nodes, measures the steps
 * between them and converts those distances to fractions of the total; EvalLocal and
 * ClosestNodeOnCurve then add the fractions up along the path. Both queries sample only when no
 * samples exist, and moving a node or handle just sets isDirty, which neither query looks at.
 * After such an edit ComputePath has to run again before the results change, while Read drops the
 * samples so that the next query rebuilds them.
 */
#include "toolkit/motion/curve.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "toolkit/motion/tween.h"

namespace vardeno::tools {

using engine::Vector3;

// Two nodes at x = 0 and x = 10 with zero handles and precision 2 give samples at 0, 5 and 10,
// step lengths 5, 5 and 0, and so fractions 0.5, 0.5 and 0. Fewer than two nodes leave the sample
// list empty.
void Curve::ComputePath() {
  std::vector<ComputedPath> samples;
  length = 0;
  const int segments = static_cast<int>(path.size()) - 1;
  for (int i = 0; i < segments; ++i) {
    NodeData& node = path[static_cast<size_t>(i)];
    const NodeData& next = path[static_cast<size_t>(i) + 1];
    node.length = 0;
    // Taken before this segment adds its samples: with precision 10 each segment adds 11, so
    // segment 2 starts at index 22.
    node.preComputedPathStart = static_cast<int32_t>(samples.size());
    for (int j = 0; j <= precision; ++j) {
      // The test avoids 0 / 0 when precision is 0; a segment then yields its start point alone.
      const float t = precision > 0 ? static_cast<float>(j) / static_cast<float>(precision) : 0.0f;
      // Handles are offsets from their node, so the node's position is added to get the absolute
      // control points Bezier_Quadratic expects.
      const Vector3 point = Tween::Bezier_Quadratic(node.position, next.position, node.position + node.controle_n,
                                                    next.position + next.controle_p, t);
      if (!samples.empty()) {
        const float d = glm::distance(samples.back().position, point);
        // Still a plain distance here; it can become a fraction only once the total length is
        // known, after the loop.
        samples.back().lengthInProgress = d;
        // A segment's first point is the previous segment's last: d is 0 there.
        path[static_cast<size_t>(j == 0 ? i - 1 : i)].length += d;
      }
      samples.push_back({point, 0});
    }
    length += node.length;
  }
  // A curve whose samples all coincide has no length: its fractions stay 0.
  const float scale = length > 0 ? 1.0f / length : 0.0f;
  for (int i = 0; i < segments; ++i) path[static_cast<size_t>(i)].lengthInProgress = path[static_cast<size_t>(i)].length * scale;
  for (ComputedPath& s : samples) s.lengthInProgress *= scale;
  for (NodeData& n : path) n.isDirty = false;
  preComputedPath = std::move(samples);
}

// Sampling does not use the type, so existing samples stay valid. The handles keep their values
// too: the new type takes effect when one of them is next moved.
void Curve::SwitchNodeType(int nodeID, NodeDataType newType) {
  if (ValidNode(nodeID)) path[static_cast<size_t>(nodeID)].type = newType;
}

NodeData Curve::MoveNode(NodeData node, const Vector3& position) {
  node.position = position;
  node.isDirty = true;
  return node;
}

void Curve::MoveNode(int nodeID, const Vector3& position) {
  if (ValidNode(nodeID)) path[static_cast<size_t>(nodeID)] = MoveNode(path[static_cast<size_t>(nodeID)], position);
}

// With Soft, a moved handle of (2, 0, 0) and another of length 3 give (-3, 0, 0).
Vector3 Curve::MovedControle_s(const Vector3& controle_moved, const Vector3& controle_not_moved, NodeDataType nodeType) {
  switch (nodeType) {
    case NodeDataType::Hard:
      return controle_not_moved;
    case NodeDataType::Symmetry:
      return -controle_moved;
    case NodeDataType::Soft: {
      const float moved = glm::length(controle_moved);
      // A handle this short has no usable direction, and dividing by its length could divide by
      // zero.
      if (moved < 0.00001f) return Vector3(0, 0, 0);
      return -controle_moved / moved * glm::length(controle_not_moved);
    }
  }
  return Vector3(0, 0, 0);
}

// Works on a copy and returns it, so the caller has to store the result. The position is the
// handle's offset from the node, not a point in the curve's space.
NodeData Curve::MovedControle_Previous(NodeData node, const Vector3& position) {
  node.controle_n = MovedControle_s(position, node.controle_n, node.type);
  node.controle_p = position;
  node.isDirty = true;
  return node;
}

NodeData Curve::MovedControle_Next(NodeData node, const Vector3& position) {
  node.controle_p = MovedControle_s(position, node.controle_p, node.type);
  node.controle_n = position;
  node.isDirty = true;
  return node;
}

void Curve::MovedControle_Previous(int nodeID, const Vector3& position) {
  if (ValidNode(nodeID))
    path[static_cast<size_t>(nodeID)] = MovedControle_Previous(path[static_cast<size_t>(nodeID)], position);
}

void Curve::MovedControle_Next(int nodeID, const Vector3& position) {
  if (ValidNode(nodeID)) path[static_cast<size_t>(nodeID)] = MovedControle_Next(path[static_cast<size_t>(nodeID)], position);
}

Vector3 Curve::EvalLocal(float progress) {
  if (preComputedPath.empty()) ComputePath();
  // Still empty after sampling means there are fewer than two nodes, hence no segment to walk.
  if (preComputedPath.empty()) return path.empty() ? Vector3(0, 0, 0) : path.front().position;
  if (preComputedPath.size() == 1) return preComputedPath.front().position;
  progress = std::clamp(progress, 0.0f, 1.0f);

  // The segment: never past the last one, so that progress 1 (or a rounding above the sum of
  // the fractions) stays on the curve's end.
  const size_t lastSegment = path.size() >= 2 ? path.size() - 2 : 0;
  // Holds the progress at which the current segment, and later the current step, begins. With
  // samples at 0, 5 and 10 and progress 0.75, the walk passes the first step, a becomes 0.5, and f
  // = 0.25 / 0.5 = 0.5 gives 7.5.
  float a = 0;
  size_t node = 0;
  while (node < lastSegment && progress > a + path[node].lengthInProgress) a += path[node++].lengthInProgress;

  // The last index that still has a following sample, since the result mixes j and j + 1. The size
  // is at least 2 here, so the subtraction cannot wrap.
  const size_t lastStart = preComputedPath.size() - 2;
  // A node that was never sampled has start -1, which would turn into a huge index without the
  // max.
  size_t j = static_cast<size_t>(std::max<int32_t>(0, path[node].preComputedPathStart));
  j = std::min(j, lastStart);
  while (j < lastStart && progress > a + preComputedPath[j].lengthInProgress) a += preComputedPath[j++].lengthInProgress;

  const float step = preComputedPath[j].lengthInProgress;
  // A step of zero length cannot be divided by, so one of its two ends is taken instead.
  const float f = step > 0 ? std::clamp((progress - a) / step, 0.0f, 1.0f) : (progress > a ? 1.0f : 0.0f);
  return glm::mix(preComputedPath[j].position, preComputedPath[j + 1].position, f);
}

// Rotates the local point first and then shifts it by the anchor's position; the anchor's scale
// plays no part.
Vector3 Curve::EvalWorld(const Vector3& anchorPosition, const engine::Quaternion& anchorRotation, float progress) {
  return anchorPosition + anchorRotation * EvalLocal(progress);
}

Vector3 Curve::EvalWorld(const engine::Transform& anchor, float progress) {
  return EvalWorld(anchor.position(), anchor.rotation(), progress);
}

// Checks samples only, without looking between them, so precision limits how fine the answer is.
// With samples at 0, 5 and 10, an anchor at the origin without rotation and a point at x = 6, the
// result is 0.5.
float Curve::ClosestNodeOnCurve(const Vector3& anchorPosition, const engine::Quaternion& anchorRotation,
                                const Vector3& worldPosition) {
  if (preComputedPath.empty()) ComputePath();
  float best = std::numeric_limits<float>::infinity();
  float progress = 0, bestProgress = 0;
  for (const ComputedPath& s : preComputedPath) {
    const Vector3 w = anchorPosition + anchorRotation * s.position;
    const Vector3 d = w - worldPosition;
    // Squared distances order the same way as distances and save the square root.
    const float d2 = glm::dot(d, d);
    if (d2 < best) {
      best = d2;
      bestProgress = progress;
    }
    // Added after the comparison, because a sample's own fraction covers the step that follows it.
    progress += s.lengthInProgress;
  }
  return bestProgress;
}

float Curve::ClosestNodeOnCurve(const engine::Transform& anchor, const Vector3& worldPosition) {
  return ClosestNodeOnCurve(anchor.position(), anchor.rotation(), worldPosition);
}

namespace {
// A missing key, a value that is not an array or a wrong element count reads as zero; an element
// that is not a number makes get throw.
Vector3 ReadVector(const nlohmann::json& data, const char* key) {
  if (!data.contains(key) || !data[key].is_array() || data[key].size() != 3) return Vector3(0, 0, 0);
  const auto& v = data[key];
  return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}
}  // namespace

void Curve::Read(const nlohmann::json& data) {
  precision = data.value("precision", DEFAULT_PRECISION);
  loop = data.value("loop", false);
  path.clear();
  preComputedPath.clear();
  length = 0;
  if (!data.contains("nodes") || !data["nodes"].is_array()) return;
  for (const auto& n : data["nodes"]) {
    NodeData node;
    node.name = n.value("name", std::string());
    node.position = ReadVector(n, "position");
    node.controle_p = ReadVector(n, "controle_p");
    node.controle_n = ReadVector(n, "controle_n");
    // Clamped so that the cast yields a declared type: 7 becomes Symmetry and -1 becomes Hard.
    node.type = static_cast<NodeDataType>(std::clamp(n.value("type", 0), 0, 2));
    path.push_back(node);
  }
}

}  // namespace vardeno::tools
