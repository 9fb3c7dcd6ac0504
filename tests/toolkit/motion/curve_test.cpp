/*
 * Checks how a curve made of nodes with tangent handles is turned into samples and read back by
 * progress along its length. A test fills path, then calls ComputePath or lets the first
 * evaluation do it; the samples land in preComputedPath, the segments' shares of the length in the
 * nodes. Evaluation maps a progress from 0 to 1 through those shares to a point, and
 * ClosestNodeOnCurve goes the other way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "toolkit/motion/curve.h"

using namespace vardeno::tools;
using engine::Vector3;

namespace {

// Handles are offsets from the node's position, not points in space, so zero handles make a
// segment straight.
NodeData Node(Vector3 p, Vector3 prev = {0, 0, 0}, Vector3 next = {0, 0, 0}, NodeDataType type = NodeDataType::Hard) {
  NodeData n;
  n.position = p;
  n.controle_p = prev;
  n.controle_n = next;
  n.type = type;
  return n;
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// With ten steps a segment yields eleven samples. A sample's lengthInProgress is the share of the
// whole length from it to the next, so the last holds 0.
TEST(CurveTest, TwoNodesWithoutHandlesSampleAStraightLine) {
  Curve c;
  c.path = {Node({0, 0, 0}), Node({4, 0, 0})};
  ExpectNear(c.EvalLocal(0.5f), {2, 0, 0});  // samples on first use
  ASSERT_EQ(c.preComputedPath.size(), 11u);
  EXPECT_NEAR(c.PathLength(), 4, 1e-5f);
  EXPECT_EQ(c.path[0].preComputedPathStart, 0);
  EXPECT_FLOAT_EQ(c.path[0].lengthInProgress, 1);
  EXPECT_EQ(c.preComputedPath.back().lengthInProgress, 0);
  // The ends, and progress outside [0, 1], stay on the curve's ends.
  ExpectNear(c.EvalLocal(0), {0, 0, 0});
  ExpectNear(c.EvalLocal(1), {4, 0, 0});
  ExpectNear(c.EvalLocal(-3), {0, 0, 0});
  ExpectNear(c.EvalLocal(7), {4, 0, 0});
}

TEST(CurveTest, ThreeNodesSampleElevenPointsASegmentAndEndOnTheLastNode) {
  Curve c;
  c.path = {Node({0, 0, 0}, {}, {1, 1, 0}), Node({3, 0, 0}, {-1, 1, 0}, {1, -1, 0}), Node({6, 0, 0}, {-1, -1, 0})};
  c.ComputePath();
  ASSERT_EQ(c.preComputedPath.size(), 22u);
  EXPECT_EQ(c.path[1].preComputedPathStart, 11);
  // The joining point is there twice, the second copy at distance 0.
  ExpectNear(c.preComputedPath[10].position, c.preComputedPath[11].position);
  EXPECT_EQ(c.preComputedPath[10].lengthInProgress, 0);
  // The last node starts no segment, so the two shares before it already make up the whole.
  EXPECT_NEAR(c.path[0].lengthInProgress + c.path[1].lengthInProgress, 1, 1e-5f);
  float sum = 0;
  for (const ComputedPath& s : c.preComputedPath) sum += s.lengthInProgress;
  EXPECT_NEAR(sum, 1, 1e-5f);
  ExpectNear(c.EvalLocal(1), {6, 0, 0});
  ExpectNear(c.EvalLocal(std::nextafter(1.0f, 2.0f)), {6, 0, 0});
  ExpectNear(c.EvalLocal(c.path[0].lengthInProgress), {3, 0, 0}, 1e-3f);
  // The symmetric curve: its middle by length is the middle node.
  EXPECT_NEAR(c.ClosestNodeOnCurve(Vector3(0, 0, 0), engine::EulerToQuaternion({0, 0, 0}), {3, 0.1f, 0}), 0.5f, 1e-4f);
}

TEST(CurveTest, EmptyAndDegenerateCurvesGiveTheirOnlyPointWithoutFailing) {
  Curve empty;
  ExpectNear(empty.EvalLocal(0.5f), {0, 0, 0});
  EXPECT_EQ(empty.ClosestNodeOnCurve(Vector3(0, 0, 0), engine::EulerToQuaternion({0, 0, 0}), {1, 1, 1}), 0);
  Curve one;
  one.path = {Node({2, 3, 4})};
  ExpectNear(one.EvalLocal(0.7f), {2, 3, 4});
  Curve still;  // two nodes at one place: no length at all
  // Dividing by this zero length would give NaN, so the point itself has to come back.
  still.path = {Node({1, 1, 1}), Node({1, 1, 1})};
  ExpectNear(still.EvalLocal(0.5f), {1, 1, 1});
  EXPECT_NEAR(still.PathLength(), 0, 1e-5f);
  Curve coarse;  // no steps: one sample per segment
  coarse.precision = 0;
  coarse.path = {Node({0, 0, 0}), Node({1, 0, 0})};
  coarse.ComputePath();
  EXPECT_EQ(coarse.preComputedPath.size(), 1u);
  EXPECT_FALSE(std::isnan(coarse.EvalLocal(0.5f).x));
}

TEST(CurveTest, MovingAHandleMovesTheOtherByTheNodesType) {
  struct Case {
    NodeDataType type;
    Vector3 expectedNext;
  };
  // Moving the previous handle to (3, 0, 0): Hard leaves next alone, Symmetry mirrors the moved
  // handle to (-3, 0, 0), Soft turns next to the opposite direction but keeps its own length 2,
  // giving (-2, 0, 0).
  const Vector3 next{0, 0, 2};
  for (Case c : {Case{NodeDataType::Hard, next}, Case{NodeDataType::Symmetry, {-3, 0, 0}},
                 Case{NodeDataType::Soft, {-2, 0, 0}}}) {
    Curve curve;
    curve.path = {Node({0, 0, 0}, {0, 0, -1}, next, c.type)};
    curve.path[0].isDirty = false;
    curve.MovedControle_Previous(0, {3, 0, 0});
    ExpectNear(curve.path[0].controle_p, {3, 0, 0});
    ExpectNear(curve.path[0].controle_n, c.expectedNext);
    EXPECT_TRUE(curve.path[0].isDirty);
  }
  // A moved handle this short has no usable direction, so the other collapses to zero and loses
  // its length of 5.
  ExpectNear(Curve::MovedControle_s({1e-7f, 0, 0}, {5, 0, 0}, NodeDataType::Soft), {0, 0, 0});
  NodeData n = Curve::MovedControle_Next(Node({0, 0, 0}, {0, 4, 0}, {}, NodeDataType::Soft), {0, 0, 1});
  ExpectNear(n.controle_p, {0, 0, -4});
}

TEST(CurveTest, EvaluationInTheWorldFollowsTheAnchor) {
  Curve c;
  c.path = {Node({0, 0, 0}), Node({0, 0, 2})};
  const engine::Quaternion quarter = engine::EulerToQuaternion({0, 90, 0});  // north turns east
  ExpectNear(c.EvalWorld(Vector3(10, 0, 0), quarter, 1), {12, 0, 0});
  // In the anchor's frame this point is 1 along the line of length 2 and 5 above it; the height
  // doesn't shift the nearest point, hence 0.5.
  EXPECT_NEAR(c.ClosestNodeOnCurve(Vector3(10, 0, 0), quarter, {11, 5, 0}), 0.5f, 1e-4f);
}

TEST(CurveTest, ASavedPathReadsItsNodes) {
  PathSaved saved;
  saved.Read(nlohmann::json::parse(R"({"precision": 4, "nodes": [
      {"name": "a", "position": [0, 0, 0], "controle_n": [0, 1, 0]},
      {"name": "b", "position": [2, 0, 0], "controle_p": [0, 1, 0], "type": 2}]})"));
  ASSERT_EQ(saved.path.path.size(), 2u);
  EXPECT_EQ(saved.path.path[1].type, NodeDataType::Symmetry);
  saved.path.ComputePath();
  EXPECT_EQ(saved.path.preComputedPath.size(), 5u);
  // Both handles rise by 1, so the cubic's middle is 3/8 + 3/8 = 0.75; by symmetry half the length
  // falls on the third of the five samples.
  EXPECT_NEAR(saved.path.EvalLocal(0.5f).y, 0.75f, 1e-3f);  // the arch's top
}

}  // namespace
