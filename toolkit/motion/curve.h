#pragma once
// An editable spline through nodes, each with a handle towards the previous and the next
// node, sampled at even steps of the curve parameter into a polyline. A position is asked by
// progress along the polyline (0 at the first node, 1 at the last), and the progress of the
// sample nearest to a position can be found. Curves live in PathSaved assets.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace engine {
class Transform;
}

namespace vardeno::tools {

enum class NodeDataType : int32_t { Hard = 0, Soft = 1, Symmetry = 2 };

struct NodeData {
  std::string name;
  engine::Vector3 position{0, 0, 0};
  // Handles relative to position: towards the previous node, towards the next one.
  engine::Vector3 controle_p{0, 0, 0};
  engine::Vector3 controle_n{0, 0, 0};
  NodeDataType type = NodeDataType::Hard;
  // Polyline length of the segment that starts here, and that as a fraction of the curve's.
  float length = 0;
  float lengthInProgress = 0;
  bool isDirty = true;
  // Index of the segment's first sample; -1 before the curve is sampled.
  int32_t preComputedPathStart = -1;
};

struct ComputedPath {
  engine::Vector3 position{0, 0, 0};
  // Distance to the next sample as a fraction of the curve's length; 0 for the last one.
  float lengthInProgress = 0;
};

class Curve {
 public:
  static constexpr int32_t DEFAULT_PRECISION = 10;

  std::vector<NodeData> path;
  // Editor settings, not read by the operations below.
  bool loop = false;
  bool clamp2dXY = false;
  bool autoCompute = true;
  // Sample steps per segment.
  int32_t precision = DEFAULT_PRECISION;
  std::vector<ComputedPath> preComputedPath;
  float length = 0;

  // Samples every segment (precision + 1 samples each; joining points appear twice).
  void ComputePath();
  void SwitchNodeType(int nodeID, NodeDataType newType);
  void MoveNode(int nodeID, const engine::Vector3& position);
  static NodeData MoveNode(NodeData node, const engine::Vector3& position);
  // Moves one handle; the other follows the node's type.
  void MovedControle_Previous(int nodeID, const engine::Vector3& position);
  void MovedControle_Next(int nodeID, const engine::Vector3& position);
  static NodeData MovedControle_Previous(NodeData node, const engine::Vector3& position);
  static NodeData MovedControle_Next(NodeData node, const engine::Vector3& position);
  // The new value of the handle that was not moved: Hard keeps it, Symmetry mirrors the moved
  // one, Soft points opposite to the moved one with its own length.
  static engine::Vector3 MovedControle_s(const engine::Vector3& controle_moved, const engine::Vector3& controle_not_moved,
                                         NodeDataType nodeType);

  float PathLength() const { return length; }
  // The point at progress (clamped to [0, 1]) along the samples; a curve of one node is that
  // node, an empty curve the origin. Samples the curve first when it has none.
  engine::Vector3 EvalLocal(float progress);
  engine::Vector3 EvalWorld(const engine::Vector3& anchorPosition, const engine::Quaternion& anchorRotation,
                            float progress);
  engine::Vector3 EvalWorld(const engine::Transform& anchor, float progress);
  // The progress of the first sample nearest to a world position (0 for a curve without samples).
  float ClosestNodeOnCurve(const engine::Vector3& anchorPosition, const engine::Quaternion& anchorRotation,
                           const engine::Vector3& worldPosition);
  float ClosestNodeOnCurve(const engine::Transform& anchor, const engine::Vector3& worldPosition);

  // {"precision": 10, "nodes": [{"name": "", "position": [x, y, z], "controle_p": [...],
  //  "controle_n": [...], "type": 0}, ...]}
  void Read(const nlohmann::json& data);

 private:
  bool ValidNode(int nodeID) const { return nodeID >= 0 && nodeID < static_cast<int>(path.size()); }
};

class PathSaved : public engine::Asset {
  ENGINE_ASSET(PathSaved)
 public:
  Curve path;
  void Read(const nlohmann::json& data) override { path.Read(data); }
};

// Shows a saved curve in the editor; at run time it only samples it.
class PathViewer : public engine::Component {
  ENGINE_COMPONENT(PathViewer)
 public:
  PathSaved* path = nullptr;
  bool alwaysVisible = false;
  bool showPath = true;
  engine::Color pathColor = engine::Color::White();
  bool showPreComputedPath = false;
  engine::Color computedPathColor{0.5f, 0.5f, 0.5f, 1};

  void ComputePath() {
    if (path) path->path.ComputePath();
  }
};

}  // namespace vardeno::tools
