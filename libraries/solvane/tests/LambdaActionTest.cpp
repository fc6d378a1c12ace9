/*
 * Checks when actions that wrap a function call it, alone and inside a sequence, and what remains
 * after reversing one. The tests run actions on a bare node and step time by hand with frame(),
 * comparing call counters between the steps.
 */
#include "solvane/gx/LambdaAction.h"

#include <gtest/gtest.h>

#include "GxEngineTest.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "nodes/GxNode.h"

namespace {

class LambdaActionTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = gx::GxNode::create();
    node->retain();
    // The actions advance only on a running node, and no scene enters this one.
    node->onEnter();  // running without a scene
  }
  void TearDown() override {
    node->onExit();
    // Drops actions still attached before the node and then the engine go away.
    node->cleanup();
    node->release();
    GxEngineTest::TearDown();
  }
  gx::GxNode* node = nullptr;
};

TEST_F(LambdaActionTest, PlainActionCallsAtItsStartAndDelayedOneAtTheNextUpdate) {
  int plain = 0;
  int delayed = 0;
  node->runAction(solvane::LambdaAction::create([&] { ++plain; }));
  node->runAction(solvane::LambdaDelayedAction::create([&] { ++delayed; }));
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(delayed, 0);
  frame();
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(delayed, 1);
  frame();
  EXPECT_EQ(delayed, 1);
  // Both actions are finished and removed, so neither can call a second time.
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(LambdaActionTest, InASequenceBothCallWhenTheDelayEnds) {
  int plain = 0;
  int delayed = 0;
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.0f), solvane::LambdaAction::create([&] { ++plain; }),
                                         nullptr));
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.0f),
                                         solvane::LambdaDelayedAction::create([&] { ++delayed; }), nullptr));
  // Counted time is 0, then 0.5, then 0.9, still short of the 1.0 delay; the 0.2 step reaches 1.1
  // and both functions run in that frame.
  frame(0.5);  // the first step of an action counts as no time
  frame(0.5);
  frame(0.4);
  EXPECT_EQ(plain + delayed, 0);
  frame(0.2);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(delayed, 1);
  frame(0.5);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(delayed, 1);
}

TEST_F(LambdaActionTest, CopiesAndReversesCarryNoFunction) {
  int calls = 0;
  solvane::LambdaAction* action = solvane::LambdaAction::create([&] { ++calls; });
  gx::GxFiniteTimeAction* reversed = action->reverse();
  // The reversed action is of another type, so running it leaves the counter at 0.
  EXPECT_EQ(dynamic_cast<solvane::LambdaAction*>(reversed), nullptr);
  node->runAction(reversed);
  EXPECT_EQ(calls, 0);
  solvane::LambdaAction::create(nullptr)->startWithTarget(node);  // no function: nothing to call
}

}  // namespace
