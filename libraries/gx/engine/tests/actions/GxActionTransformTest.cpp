/*
 * Checks actions that move, rotate, skew and scale a node, mostly at chosen points of progress
 * rather than over time. The helper at() starts an action on the shared node and applies one
 * progress value directly, while runFrames and the director cover real stepping. An action works
 * out its path at the start from the node's state at that moment, so the order of starts matters
 * and many tests chain them on purpose. "By" forms add an offset or factor; "to" forms derive
 * theirs from an absolute destination.
 */
#include <gtest/gtest.h>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionManager.h"
#include "actions/GxActionTransform.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionTransformTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = GxNode::create();
    node->retain();  // frames drain the autorelease pool
  }
  void TearDown() override {
    node->release();
    GxEngineTest::TearDown();
  }
  // Starts the action on the node and applies progress t.
  void at(GxActionInterval* action, float t, bool start = true) {
    // Starting reads the node's current state, so starting the same action again measures from
    // wherever the node is now.
    if (start) action->startWithTarget(node);
    action->update(t);
  }

  GxNode* node = nullptr;
};

TEST_F(GxActionTransformTest, RotateToTakesTheShorterWay) {
  struct Row {
    float start, destination, expectedStart, expectedTurn;
  };
  // The start angle is first reduced by whole turns with its sign kept: 725 becomes 5 and -370
  // becomes -10. A turn beyond half a circle then goes the other way, so 10 to 350 is -20 instead
  // of 340. Exactly 180 or -180 is left as it is.
  const Row rows[] = {
      {350, 10, 350, 20}, {10, 350, 10, -20}, {0, 180, 0, 180}, {0, -180, 0, -180},
      {725, 10, 5, 5},    {-370, 0, -10, 10}, {90, 90, 90, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " -> " << row.destination);
    node->setRotation(row.start);
    GxRotateTo* rotate = GxRotateTo::create(1, row.destination);
    at(rotate, 0);
    EXPECT_FLOAT_EQ(row.expectedStart, node->getRotationX());
    rotate->update(1);
    EXPECT_FLOAT_EQ(row.expectedStart + row.expectedTurn, node->getRotationX());
    // A single destination angle applies to both axes.
    EXPECT_FLOAT_EQ(node->getRotationX(), node->getRotationY());
  }
}

TEST_F(GxActionTransformTest, RotateByAddsToTheUnreducedAngleAndReverses) {
  node->setRotation(725);
  GxRotateBy* rotate = GxRotateBy::create(1, 90, -30);
  at(rotate, 0.5f);
  // Half of 90 and of -30 is added to the full 725, giving 770 and 710. A reduced start of 5 would
  // have given 50 and -10.
  EXPECT_FLOAT_EQ(770, node->getRotationX());
  EXPECT_FLOAT_EQ(710, node->getRotationY());
  rotate->update(1);
  at(rotate->reverse(), 1);
  EXPECT_FLOAT_EQ(725, node->getRotationX());
  EXPECT_FLOAT_EQ(725, node->getRotationY());
  GxActionInterval* noReverse = nullptr;
  // An absolute rotation has no reverse: the result is null, and the output of that call is
  // captured and ignored.
  captureStdout([&] { noReverse = GxRotateTo::create(1, 0)->reverse(); });
  EXPECT_EQ(nullptr, noReverse);
}

TEST_F(GxActionTransformTest, PositionTable) {
  // The first point is the end, followed by the two control points.
  gxBezierConfig bezier{GxPoint(100, 0), GxPoint(0, 50), GxPoint(100, 50)};
  struct Row {
    const char* name;
    GxActionInterval* action;
    float t;
    GxPoint expected;
  };
  // Each row starts at (10, 10). Two jumps of height 50 peak at 0.25 and 0.75 and touch down at
  // 0.5 and 1. The Bezier offset at 0.5 weighs the control points by 0.375 each and the end by
  // 0.125: x is 37.5 + 12.5 = 50 and y is 18.75 + 18.75 = 37.5, hence (60, 47.5).
  const Row rows[] = {
      {"move by", GxMoveBy::create(2, GxPoint(100, -40)), 0.5f, GxPoint(60, -10)},
      {"move by", GxMoveBy::create(2, GxPoint(100, -40)), 1, GxPoint(110, -30)},
      {"move to", GxMoveTo::create(2, GxPoint(0, 0)), 0.5f, GxPoint(5, 5)},
      {"jump by", GxJumpBy::create(1, GxPoint(0, 0), 50, 2), 0.25f, GxPoint(10, 60)},
      {"jump by", GxJumpBy::create(1, GxPoint(0, 0), 50, 2), 0.5f, GxPoint(10, 10)},
      {"jump by", GxJumpBy::create(1, GxPoint(0, 0), 50, 2), 0.75f, GxPoint(10, 60)},
      {"jump by", GxJumpBy::create(1, GxPoint(0, 0), 50, 2), 1, GxPoint(10, 10)},
      {"jump by", GxJumpBy::create(1, GxPoint(40, 20), 10, 1), 0.5f, GxPoint(30, 30)},
      {"jump to", GxJumpTo::create(1, GxPoint(50, 10), 10, 1), 1, GxPoint(50, 10)},
      {"bezier by", GxBezierBy::create(1, bezier), 0.5f, GxPoint(60, 47.5f)},
      {"bezier by", GxBezierBy::create(1, bezier), 1, GxPoint(110, 10)},
      {"bezier to", GxBezierTo::create(1, bezier), 1, GxPoint(100, 0)},
      {"bezier to", GxBezierTo::create(1, bezier), 0.5f, GxPoint(51.25f, 38.75f)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << row.t);
    // The previous row has moved the node, so the start is restored first.
    node->setPosition(GxPoint(10, 10));
    at(row.action, row.t);
    EXPECT_NEAR(row.expected.x, node->getPosition().x, 1e-4f);
    EXPECT_NEAR(row.expected.y, node->getPosition().y, 1e-4f);
  }
}

TEST_F(GxActionTransformTest, PositionActionsStackAndCarryDrags) {
  node->setPosition(GxPoint(0, 0));
  GxMoveBy* right = GxMoveBy::create(1, GxPoint(100, 0));
  GxMoveBy* up = GxMoveBy::create(1, GxPoint(0, 100));
  right->startWithTarget(node);
  up->startWithTarget(node);
  // Five steps of 0.25 s, because the first one counts as time 0.
  for (int frame = 0; frame < 5; ++frame) {
    right->step(0.25f);
    up->step(0.25f);
  }
  // Both moves began at the origin. Each must add just its own share to the current position, or
  // one would wipe out the other.
  EXPECT_FLOAT_EQ(100, node->getPosition().x);
  EXPECT_FLOAT_EQ(100, node->getPosition().y);

  GxMoveBy* move = GxMoveBy::create(1, GxPoint(100, 0));
  at(move, 0.5f);
  node->setPosition(node->getPosition() + GxPoint(0, 30));  // dragged
  // At half way the node is at (150, 100) and the drag lifts it to (150, 130). The remaining 50
  // points are added to that, so the drag survives.
  move->update(1);
  EXPECT_FLOAT_EQ(200, node->getPosition().x);
  EXPECT_FLOAT_EQ(130, node->getPosition().y);
}

TEST_F(GxActionTransformTest, JumpToRunTwiceLandsOnTheSameDestination) {
  node->setPosition(GxPoint(0, 0));
  GxJumpTo* jump = GxJumpTo::create(1, GxPoint(100, 20), 30, 2);
  // The second round starts at the destination itself. The offset has to be worked out anew on
  // each start; keeping the first one would carry the node on to (200, 40).
  runFrames(GxRepeat::create(jump, 2), 0.1f, 100, node);
  EXPECT_FLOAT_EQ(100, node->getPosition().x);
  EXPECT_FLOAT_EQ(20, node->getPosition().y);
}

TEST_F(GxActionTransformTest, ToFormsReverseWhatTheirLastStartComputed) {
  // Before any start the reverse is a zero move / the negated destination / a zero path.
  node->setPosition(GxPoint(10, 10));
  GxMoveTo* moveTo = GxMoveTo::create(1, GxPoint(50, 30));
  at(moveTo->reverse(), 1);
  EXPECT_POINT_EQ(GxPoint(10, 10), node->getPosition());
  at(moveTo, 1);
  // The start at (10, 10) fixed the offset as (40, 20), and the reverse takes exactly that back.
  at(moveTo->reverse(), 1);
  EXPECT_POINT_EQ(GxPoint(10, 10), node->getPosition());

  GxJumpTo* jumpTo = GxJumpTo::create(1, GxPoint(50, 30), 5, 1);
  at(jumpTo->reverse(), 1);
  // The negated destination (-50, -30) is used as an offset: (10 - 50, 10 - 30) = (-40, -20).
  EXPECT_POINT_EQ(GxPoint(-40, -20), node->getPosition());

  node->setPosition(GxPoint(10, 10));
  gxBezierConfig config{GxPoint(100, 0), GxPoint(0, 50), GxPoint(100, 50)};
  GxBezierTo* bezierTo = GxBezierTo::create(1, config);
  at(bezierTo->reverse(), 1);
  EXPECT_POINT_EQ(GxPoint(10, 10), node->getPosition());
  at(bezierTo, 1);
  // Now the start has computed a real path, and the reverse follows it back to within rounding.
  at(bezierTo->reverse(), 1);
  EXPECT_NEAR(10, node->getPosition().x, 1e-4f);
  EXPECT_NEAR(10, node->getPosition().y, 1e-4f);

  GxBezierBy* bezierBy = GxBezierBy::create(1, config);
  at(bezierBy, 1);
  at(bezierBy->reverse(), 1);
  EXPECT_NEAR(10, node->getPosition().x, 1e-4f);
  EXPECT_NEAR(10, node->getPosition().y, 1e-4f);
}

TEST_F(GxActionTransformTest, BezierToCopyOnAnotherNodeEndsAtTheSameAbsolutePoint) {
  gxBezierConfig config{GxPoint(300, 200), GxPoint(0, 50), GxPoint(100, 50)};
  GxBezierTo* bezier = GxBezierTo::create(1, config);
  node->setPosition(GxPoint(10, 10));
  runFrames(bezier, 0.25f, 10, node);
  GxNode* other = GxNode::create();
  other->setPosition(GxPoint(-50, 70));
  // The copy is taken after the original has run. Its destination must still be absolute: adding
  // the first run's offset of (290, 190) to the new start would end at (240, 260).
  runFrames(gxAutorelease(static_cast<GxBezierTo*>(bezier->copy())), 0.25f, 10, other);
  EXPECT_POINT_EQ(GxPoint(300, 200), node->getPosition());
  EXPECT_POINT_EQ(GxPoint(300, 200), other->getPosition());
}

TEST_F(GxActionTransformTest, SkewToReducesItsStartAndTakesTheShorterWay) {
  struct Row {
    float startX, startY, endX, endY, expectedStartX, expectedStartY, expectedEndX, expectedEndY;
  };
  // Each row gives the start and end on both axes, then the reduced start and the value expected
  // at the finish. In the last row 350 - 10 = 340 exceeds half a turn, so the skew goes by -20 and
  // ends at -10.
  const Row rows[] = {
      {190, 0, 20, 0, 10, 0, 20, 0},  // X is reduced by 180
      {0, 370, 0, 20, 0, 10, 0, 20},  // Y is reduced by 360
      {-190, 0, 0, 0, -10, 0, 0, 0},
      {10, 0, 350, 0, 10, 0, -10, 0},  // the shorter way
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.startX << "," << row.startY);
    node->setSkewX(row.startX);
    node->setSkewY(row.startY);
    GxSkewTo* skew = GxSkewTo::create(1, row.endX, row.endY);
    at(skew, 0);
    // The reduction becomes visible on the node as soon as progress 0 is applied.
    EXPECT_FLOAT_EQ(row.expectedStartX, node->getSkewX());
    EXPECT_FLOAT_EQ(row.expectedStartY, node->getSkewY());
    skew->update(1);
    EXPECT_FLOAT_EQ(row.expectedEndX, node->getSkewX());
    EXPECT_FLOAT_EQ(row.expectedEndY, node->getSkewY());
  }
}

TEST_F(GxActionTransformTest, SkewByAddsToTheReducedStartAndReverses) {
  node->setSkewX(190);
  GxSkewBy* skew = GxSkewBy::create(1, 30, -20);
  at(skew, 1);
  // 190 is reduced to 10 before 30 is added. The reverse therefore returns to 10, not to the
  // original 190.
  EXPECT_FLOAT_EQ(40, node->getSkewX());
  EXPECT_FLOAT_EQ(-20, node->getSkewY());
  at(skew->reverse(), 1);
  EXPECT_FLOAT_EQ(10, node->getSkewX());
  EXPECT_FLOAT_EQ(0, node->getSkewY());
  auto* copy = gxAutorelease(static_cast<GxSkewBy*>(skew->copy()));
  at(copy, 1);
  // The copy repeats the original offset of 30 from the present 10, unaffected by the reverse made
  // before.
  EXPECT_FLOAT_EQ(40, node->getSkewX());
}

TEST_F(GxActionTransformTest, ScaleToAndScaleBy) {
  node->setScale(1.5f);
  // A factor, not a sum: 1.5 · 2 = 3, and the reverse multiplies by a half.
  GxScaleBy* scaleBy = GxScaleBy::create(1, 2);
  at(scaleBy, 1);
  EXPECT_FLOAT_EQ(3, node->getScaleX());
  EXPECT_FLOAT_EQ(3, node->getScaleY());
  at(scaleBy->reverse(), 1);
  EXPECT_FLOAT_EQ(1.5f, node->getScaleX());

  GxScaleTo* scaleTo = GxScaleTo::create(1, 2, 4);
  at(scaleTo, 0.5f);
  // Both axes start from 1.5, so half way lies at (1.5 + 2) / 2 = 1.75 and (1.5 + 4) / 2 = 2.75.
  EXPECT_FLOAT_EQ(1.75f, node->getScaleX());
  EXPECT_FLOAT_EQ(2.75f, node->getScaleY());
  auto* copy = gxAutorelease(static_cast<GxScaleTo*>(scaleTo->copy()));
  // The copy starts from that half-way state and still reaches the full destination.
  at(copy, 1);
  EXPECT_FLOAT_EQ(2, node->getScaleX());
  EXPECT_FLOAT_EQ(4, node->getScaleY());
}

TEST_F(GxActionTransformTest, CopiesCarryTheirParameters) {
  node->setPosition(GxPoint(0, 0));
  GxJumpBy* jump = GxJumpBy::create(2, GxPoint(10, 0), 5, 3);
  jump->setTag(4);
  auto* jumpCopy = gxAutorelease(static_cast<GxJumpBy*>(jump->copy()));
  EXPECT_EQ(4, jumpCopy->getTag());
  EXPECT_EQ(2.0f, jumpCopy->getDuration());
  // Running the copy shows that the offset came along; at progress 1 the last jump has landed, so
  // no height remains.
  at(jumpCopy, 1);
  EXPECT_POINT_EQ(GxPoint(10, 0), node->getPosition());
  auto* moveToCopy = gxAutorelease(static_cast<GxMoveTo*>(GxMoveTo::create(1, GxPoint(7, 8))->copy()));
  at(moveToCopy, 1);
  EXPECT_POINT_EQ(GxPoint(7, 8), node->getPosition());
  auto* jumpToCopy = gxAutorelease(static_cast<GxJumpTo*>(GxJumpTo::create(1, GxPoint(3, 4), 9, 2)->copy()));
  at(jumpToCopy, 1);
  EXPECT_POINT_EQ(GxPoint(3, 4), node->getPosition());
}

TEST_F(GxActionTransformTest, RunByTheActionManagerAtSixtyFramesFinishesOnFrame61) {
  node->setPosition(GxPoint(0, 0));
  node->runAction(GxMoveBy::create(1, GxPoint(60, 0)));
  node->resumeSchedulerAndActions();  // the node is not in a running scene
  int frames = 0;
  // The limit of 100 frames ends the loop if the action should never finish.
  while (director->getActionManager()->numberOfRunningActionsInTarget(node) > 0 && frames < 100) {
    frame(1.0 / 60);
    ++frames;
  }
  // The first frame applies progress 0, so one second of movement takes 60 more.
  EXPECT_EQ(61, frames);
  EXPECT_FLOAT_EQ(60, node->getPosition().x);
  node->stopAllActions();
}

}  // namespace
