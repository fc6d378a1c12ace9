/*
 * Checks actions that take no time: one step performs them and completes them. Most cases go
 * through runFrames, which starts the action on the node, steps it and stops it once done. Each
 * fixture node is fresh, but the runs within a test build on the state left by the previous run.
 */
#include <gtest/gtest.h>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxActionInstant.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionInstantTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = GxNode::create();
  }
  GxNode* node = nullptr;
};

TEST_F(GxActionInstantTest, IsDoneAfterOneStepThatPerformsUpdateOne) {
  ActionLog log;
  RecordingInstant* instant = RecordingInstant::create(&log, "i");
  EXPECT_EQ(0.0f, instant->getDuration());
  EXPECT_EQ(1, runFrames(instant, 0.5f, 5));
  // Five frames were allowed, yet a single "i!" shows that the effect was applied once.
  EXPECT_EQ((ActionLog{"i!"}), log);
  GxFiniteTimeAction* reversed = instant->reverse();
  // RecordingInstant does not define reverse(), so the inherited one has to produce a separate
  // object of the same class.
  EXPECT_NE(instant, reversed);
  EXPECT_NE(nullptr, dynamic_cast<RecordingInstant*>(reversed));
}

TEST_F(GxActionInstantTest, VisibilityActions) {
  runFrames(GxHide::create(), 0, 1, node);
  EXPECT_FALSE(node->isVisible());
  runFrames(GxShow::create(), 0, 1, node);
  EXPECT_TRUE(node->isVisible());
  GxToggleVisibility* toggle = GxToggleVisibility::create();
  runFrames(toggle, 0, 1, node);
  EXPECT_FALSE(node->isVisible());
  // The same toggle object is run again, so it must act on the node's present state.
  runFrames(toggle, 0, 1, node);
  EXPECT_TRUE(node->isVisible());
  EXPECT_NE(nullptr, dynamic_cast<GxHide*>(GxShow::create()->reverse()));
  EXPECT_NE(nullptr, dynamic_cast<GxShow*>(GxHide::create()->reverse()));
  EXPECT_NE(nullptr, dynamic_cast<GxToggleVisibility*>(toggle->reverse()));
}

TEST_F(GxActionInstantTest, PlacePutsTheNodeAndCopiesItsPosition) {
  GxPlace* place = GxPlace::create(GxPoint(12, -3));
  place->setTag(5);
  auto* reversed = dynamic_cast<GxPlace*>(place->reverse());
  ASSERT_NE(nullptr, reversed);
  EXPECT_EQ(5, reversed->getTag());
  // Running the reversed action proves that the position was carried over.
  runFrames(reversed, 0, 1, node);
  EXPECT_POINT_EQ(GxPoint(12, -3), node->getPosition());
}

}  // namespace
