/*
 * Drives an animate action over a node that logs the name of each frame it is given, then compares
 * the log with the expected order. Some tests call startWithTarget() and then update() with shares
 * of the whole duration, which pins the frame changes exactly. Others hand the action to
 * runFrames(), which takes it from its start through timed steps to its stop.
 */
#include <gtest/gtest.h>

#include "../animation/GxAnimationTestSupport.h"
#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxAnimate.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxAnimateTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    sprite = FrameNode::create();
  }
  FrameNode* sprite = nullptr;
};

TEST_F(GxAnimateTest, SplitTimesFollowTheDelayUnits) {
  // Units 1, 2, 1: the frames start at 0, 0.25 and 0.75.
  GxAnimate* animate = GxAnimate::create(makeAnimation({{"a", 1}, {"b", 2}, {"c", 1}}, 0.5f, 1));
  // Four units of 0.5 s make 2 s. update() takes a share of that, so 0.25 means half a second.
  EXPECT_FLOAT_EQ(2, animate->getDuration());
  animate->startWithTarget(sprite);
  struct Row {
    float t;
    std::vector<std::string> shown;
  };
  const Row rows[] = {{0, {"a"}}, {0.24f, {"a"}}, {0.25f, {"a", "b"}}, {0.74f, {"a", "b"}}, {0.75f, {"a", "b", "c"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    animate->update(row.t);
    EXPECT_EQ(row.shown, sprite->shown);
  }
}

TEST_F(GxAnimateTest, EndsOnTheLastFrameAndLoopsRestartAtTheirShare) {
  GxAnimate* animate = GxAnimate::create(makeAnimation({{"a", 1}, {"b", 2}, {"c", 1}}, 0.25f, 2));
  // 4 units * 0.25 s * 2 loops = 2 s, so each loop owns half of the range given to update().
  EXPECT_FLOAT_EQ(2, animate->getDuration());
  animate->startWithTarget(sprite);
  animate->update(0);
  animate->update(0.2f);  // first loop at 0.4
  animate->update(0.5f);  // second loop starts over
  EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), sprite->shown);
  animate->update(1);  // every frame not yet shown, in order
  EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "b", "c"}), sprite->shown);
}

TEST_F(GxAnimateTest, RunToTheEndShowsEachFrameOncePerLoop) {
  GxAnimate* animate = GxAnimate::create(makeAnimation({{"a", 1}, {"b", 1}}, 0.5f, 2));
  // 2 s in steps of 0.25 s is 8 steps; the expected count is one higher, just as 4 s in steps of 1
  // s gives 5 in the last test.
  EXPECT_EQ(9, runFrames(animate, 0.25f, 20, sprite));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "b"}), sprite->shown);
}

TEST_F(GxAnimateTest, RestoreFlagBringsBackThePreviousFrameOnStop) {
  sprite->setDisplayFrame(makeFrame("before"));
  GxAnimation* animation = makeAnimation({{"a", 1}, {"b", 1}}, 0.5f, 1);
  runFrames(GxAnimate::create(animation), 0.5f, 10, sprite);
  EXPECT_EQ("b", nameOf(sprite->displayFrame()));
  animation->setRestoreOriginalFrame(true);
  sprite->setDisplayFrame(makeFrame("x"));
  runFrames(GxAnimate::create(animation), 0.5f, 10, sprite);
  // The first "x" was set by hand and the last one is put back on stop. The first run, without the
  // flag, leaves "b" showing.
  EXPECT_EQ((std::vector<std::string>{"before", "a", "b", "x", "a", "b", "x"}), sprite->shown);
  EXPECT_EQ("x", nameOf(sprite->displayFrame()));
}

TEST_F(GxAnimateTest, ReverseCopyAndBadInput) {
  GxAnimation* animation = makeAnimation({{"a", 1}, {"b", 3}}, 0.5f, 2);
  animation->setRestoreOriginalFrame(true);
  auto* reversed = static_cast<GxAnimate*>(GxAnimate::create(animation)->reverse());
  ASSERT_NE(nullptr, reversed);
  EXPECT_FLOAT_EQ(4, reversed->getDuration());
  EXPECT_TRUE(reversed->getAnimation()->getRestoreOriginalFrame());
  EXPECT_EQ(2u, reversed->getAnimation()->getLoops());
  reversed->startWithTarget(sprite);
  reversed->update(0);
  // Reversed, b' lasts 3 of the 4 units. 0.49 of two loops is 0.98 of the first one, past the
  // change at 0.75, so a' shows.
  reversed->update(0.49f);
  EXPECT_EQ((std::vector<std::string>{"b'", "a'"}), sprite->shown);

  auto* copy = gxAutorelease(static_cast<GxAnimate*>(reversed->copy()));
  EXPECT_NE(reversed->getAnimation(), copy->getAnimation());
  EXPECT_FLOAT_EQ(4, copy->getDuration());

  // Starts non-null so that the check below proves create() returned null.
  GxAnimate* none = reversed;
  std::string out = captureStdout([&] { none = GxAnimate::create(nullptr); });
  EXPECT_EQ(nullptr, none);
  EXPECT_NE(std::string::npos, out.find("Assert failed: Animate: argument Animation must be non-NULL"));

  // A node without the sprite interface is left alone.
  EXPECT_EQ(5, runFrames(GxAnimate::create(animation), 1, 10, GxNode::create()));
}

}  // namespace
