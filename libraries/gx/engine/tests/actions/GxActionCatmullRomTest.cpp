/*
 * Checks the control point array and the spline actions that move a node along it. The array tests
 * cover editing, bounds, copying and ownership. The action tests start a spline, set its progress
 * or run it in frames, and compare the node's position with points worked out by hand. Actions
 * share the array they are given, so changing it affects them too, which the last test relies on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxActionCatmullRom.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

GxPointArray* pointsOf(std::initializer_list<GxPoint> points) {
  GxPointArray* array = GxPointArray::create(0);
  for (const GxPoint& point : points) array->addControlPoint(point);
  return array;
}

class GxPointArrayTest : public GxPoolTest {};

// The edits run in sequence: inserting gives 0, 1, 2, 3 (x and y alike), replacing index 2 gives
// 0, 1, 9, 3, and removing index 1 leaves 0, 9, 3. Reading an empty array yields the zero point.
TEST_F(GxPointArrayTest, EditingAndIndexing) {
  GxPointArray* array = pointsOf({GxPoint(1, 1), GxPoint(2, 2), GxPoint(3, 3)});
  EXPECT_EQ(3u, array->count());
  EXPECT_POINT_EQ(GxPoint(3, 3), array->getControlPointAtIndex(7));  // past the end: the last
  array->insertControlPoint(GxPoint(0, 0), 0);
  array->replaceControlPoint(GxPoint(9, 9), 2);
  array->removeControlPointAtIndex(1);
  ASSERT_EQ(3u, array->count());
  EXPECT_POINT_EQ(GxPoint(0, 0), array->getControlPointAtIndex(0));
  EXPECT_POINT_EQ(GxPoint(9, 9), array->getControlPointAtIndex(1));
  EXPECT_POINT_EQ(GxPoint(3, 3), array->getControlPointAtIndex(2));
  EXPECT_POINT_EQ(GxPointZero, GxPointArray::create(0)->getControlPointAtIndex(0));
  // Indices past the end are refused without touching the array.
  array->insertControlPoint(GxPoint(5, 5), 4);
  // With three points, index 3 is the first that does not exist, so replacing and removing are
  // tried right at the bound.
  array->replaceControlPoint(GxPoint(5, 5), 3);
  array->removeControlPointAtIndex(3);
  EXPECT_EQ(3u, array->count());
  EXPECT_POINT_EQ(GxPoint(3, 3), array->getControlPointAtIndex(2));
}

TEST_F(GxPointArrayTest, ReverseCopyAndOwnership) {
  // The fractional coordinates would expose a reversal that went through whole numbers.
  GxPointArray* array = pointsOf({GxPoint(1.5f, 2.5f), GxPoint(3.5f, 4.5f)});
  // Returns a separate array and leaves the source in its order, which is why reverseInline below
  // still has something to swap.
  GxPointArray* reversed = array->reverse();
  EXPECT_POINT_EQ(GxPoint(3.5f, 4.5f), reversed->getControlPointAtIndex(0));
  array->reverseInline();
  EXPECT_EQ(3.5f, array->getControlPointAtIndex(0).x);
  EXPECT_EQ(4.5f, array->getControlPointAtIndex(0).y);
  EXPECT_EQ(1.5f, array->getControlPointAtIndex(1).x);
  EXPECT_EQ(2.5f, array->getControlPointAtIndex(1).y);

  // The copy has its own points: overwriting one does not show in the source. It comes with one
  // reference that the caller must release.
  auto* copy = static_cast<GxPointArray*>(array->copy());
  EXPECT_EQ(1u, copy->retainCount());
  copy->replaceControlPoint(GxPoint(0, 0), 0);
  EXPECT_POINT_EQ(GxPoint(3.5f, 4.5f), array->getControlPointAtIndex(0));
  copy->release();

  // The array adopts this very vector and its points instead of copying them, so the test does not
  // delete them.
  auto* list = new std::vector<GxPoint*>{new GxPoint(5, 6)};
  array->setControlPoints(list);
  EXPECT_EQ(list, array->getControlPoints());
  // A null list is refused after the assertion, and the array keeps its one point.
  std::string out = captureStdout([&] { array->setControlPoints(nullptr); });
  EXPECT_NE(std::string::npos, out.find("Assert failed: control points should not be NULL"));
  EXPECT_EQ(1u, array->count());
}

class GxSplineActionTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = GxNode::create();
  }
  // The action must already be started on the node; this merely sets its progress and reads the
  // position.
  GxPoint at(GxActionInterval* action, float t) {
    action->update(t);
    return node->getPosition();
  }

  GxNode* node = nullptr;
};

TEST_F(GxSplineActionTest, PassesThroughTheControlPoints) {
  // Five points make four equal segments, so point i is reached at t = i / 4. The tension shapes
  // the curve between the points but does not move it off them.
  GxPointArray* points = pointsOf({GxPoint(0, 0), GxPoint(10, 0), GxPoint(20, 10), GxPoint(30, 0), GxPoint(40, 40)});
  GxCardinalSplineTo* spline = GxCardinalSplineTo::create(1, points, 0.2f);
  spline->startWithTarget(node);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_POINT_EQ(points->getControlPointAtIndex(i), at(spline, i * 0.25f));
  }
}

TEST_F(GxSplineActionTest, CatmullRomFirstSegmentUsesTheLastPointAsItsLeadIn) {
  GxCatmullRomTo* path = GxCatmullRomTo::create(1, pointsOf({GxPoint(0, 0), GxPoint(100, 0), GxPoint(100, 100)}));
  path->startWithTarget(node);
  // Two segments put the middle point at t = 0.5 and the middle of the first segment at t = 0.25.
  // The value expected there fits weights of -1/32, 17/32, 17/32 and -1/32: x = (-100 + 0 + 1700 -
  // 100) / 32 = 46.875 and y = (-100 - 100) / 32 = -6.25.
  EXPECT_POINT_EQ(GxPoint(100, 0), at(path, 0.5f));
  // Segment 0 at u = 0.5 with (100, 100) standing in for the point before the first.
  EXPECT_POINT_EQ(GxPoint(46.875f, -6.25f), at(path, 0.25f));
  EXPECT_POINT_EQ(GxPoint(100, 100), at(path, 1));
}

TEST_F(GxSplineActionTest, SplineByIsRelativeAndReversesBackToItsStart) {
  node->setPosition(GxPoint(200, 200));
  // Points are offsets from where the node stands at the start, so (50, 0) leads from (200, 200)
  // to (250, 200).
  GxCardinalSplineBy* spline = GxCatmullRomBy::create(1, pointsOf({GxPoint(0, 0), GxPoint(50, 0)}));
  runFrames(spline, 0.1f, 20, node);
  EXPECT_POINT_EQ(GxPoint(250, 200), node->getPosition());
  runFrames(spline->reverse(), 0.1f, 20, node);
  EXPECT_POINT_EQ(GxPoint(200, 200), node->getPosition());

  // A longer path with turns: the reverse walks it back to the start.
  node->setPosition(GxPoint(0, 0));
  GxCardinalSplineBy* turns =
      GxCardinalSplineBy::create(1, pointsOf({GxPoint(0, 0), GxPoint(30, 10), GxPoint(40, -20), GxPoint(0, 50)}), 0);
  runFrames(turns, 0.1f, 20, node);
  EXPECT_POINT_EQ(GxPoint(0, 50), node->getPosition());
  GxCardinalSplineBy* back = static_cast<GxCardinalSplineBy*>(turns->reverse());
  // Each reversed point is the original minus the path's end (0, 50), taken in opposite order:
  // (40, -20) becomes (40, -70) and the start (0, 0) becomes (0, -50). From (0, 50) that last
  // offset leads back to the origin.
  const GxPoint expected[] = {GxPoint(0, 0), GxPoint(40, -70), GxPoint(30, -40), GxPoint(0, -50)};
  for (int i = 0; i < 4; ++i) EXPECT_POINT_EQ(expected[i], back->getPoints()->getControlPointAtIndex(i));
  runFrames(back, 0.1f, 20, node);
  EXPECT_POINT_EQ(GxPoint(0, 0), node->getPosition());
}

// Two identical splines run side by side, and just one node gets pushed. The push stays in the
// result to the end, so even this absolute spline finishes 10 to the right of its last point, at
// (110, 50).
TEST_F(GxSplineActionTest, MovementByOthersIsCarriedAlong) {
  GxPointArray* points = pointsOf({GxPoint(0, 0), GxPoint(100, 0), GxPoint(100, 50)});
  GxCardinalSplineTo* pushed = GxCardinalSplineTo::create(1, points, 0);
  GxCardinalSplineTo* reference = GxCardinalSplineTo::create(1, points, 0);
  GxNode* other = GxNode::create();
  pushed->startWithTarget(node);
  reference->startWithTarget(other);
  pushed->update(0.25f);
  node->setPosition(node->getPosition() + GxPoint(10, 0));  // another action's push
  for (float t : {0.4f, 0.5f, 0.8f, 1.0f}) {
    SCOPED_TRACE(t);
    pushed->update(t);
    reference->update(t);
    EXPECT_POINT_EQ(other->getPosition() + GxPoint(10, 0), node->getPosition());
  }
}

TEST_F(GxSplineActionTest, SingleControlPointKeepsTheNodeOnIt) {
  // A single point forms no segment; progress values close to both ends must still give that
  // point.
  GxCardinalSplineTo* spline = GxCardinalSplineTo::create(1, pointsOf({GxPoint(7, 8)}), 0.5f);
  spline->startWithTarget(node);
  for (float t : {0.0f, 0.3f, 0.999f, 1.0f}) {
    SCOPED_TRACE(t);
    EXPECT_POINT_EQ(GxPoint(7, 8), at(spline, t));
  }
  node->setPosition(GxPoint(0, 0));
  // The relative variant adds its one point to the starting position, here the origin.
  runFrames(GxCardinalSplineBy::create(1, pointsOf({GxPoint(3, 4)}), 0.5f), 0.25f, 10, node);
  EXPECT_POINT_EQ(GxPoint(3, 4), node->getPosition());
}

TEST_F(GxSplineActionTest, EmptyArrayAssertsAndDoesNotCrash) {
  GxCardinalSplineTo* spline = nullptr;
  std::string out = captureStdout([&] { spline = GxCardinalSplineTo::create(1, GxPointArray::create(0), 0); });
  EXPECT_NE(std::string::npos,
            out.find("Assert failed: Invalid configuration. It must at least have one control point"));
  // Nothing is asserted about the outcome: the test passes this part by getting through the run.
  runFrames(spline, 0.5f, 5, node);
}

TEST_F(GxSplineActionTest, CopiesShareThePointsAndKeepTheirClass) {
  GxPointArray* points = pointsOf({GxPoint(0, 0), GxPoint(10, 10)});
  GxCatmullRomBy* spline = GxCatmullRomBy::create(2, points);
  auto* copy = gxAutorelease(static_cast<GxCardinalSplineTo*>(spline->copy()));
  EXPECT_NE(nullptr, dynamic_cast<GxCatmullRomBy*>(copy));
  EXPECT_EQ(points, copy->getPoints());
  EXPECT_EQ(2.0f, copy->getDuration());
  // The points are now (10, 10), (0, 0). The copy, started at the origin, therefore ends on offset
  // (0, 0); with points of its own it would have ended at (10, 10).
  points->reverseInline();  // changes every action holding the array
  node->setPosition(GxPoint(0, 0));
  runFrames(copy, 0.5f, 10, node);
  EXPECT_POINT_EQ(GxPoint(0, 0), node->getPosition());
  // Reversing the absolute spline turns the already swapped points round once more, so it ends on
  // (10, 10).
  GxActionInterval* reversed = GxCardinalSplineTo::create(1, points, 0)->reverse();
  runFrames(reversed, 0.5f, 10, node);
  EXPECT_POINT_EQ(GxPoint(10, 10), node->getPosition());
}

}  // namespace
