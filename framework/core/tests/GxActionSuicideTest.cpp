/*
 * Tests an action that takes its node out of the parent and nulls a pointer the caller handed in.
 * The fixture leaves the parent with the sole reference to the child, so removal also destroys it,
 * which the child reports through a flag.
 */
#include "framework/core/GxActionSuicide.h"

#include <gtest/gtest.h>

#include "GxEngineTest.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "nodes/GxNode.h"

namespace {

// A node that notes its destruction.
class Doomed : public gx::GxNode {
 public:
  explicit Doomed(bool* destroyed) : m_destroyed(destroyed) {}
  ~Doomed() override { *m_destroyed = true; }

 private:
  bool* m_destroyed;
};

class GxActionSuicideTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    parent = gx::GxNode::create();
    parent->retain();
    // Entered before the child is added, so the child joins a parent that is already running.
    parent->onEnter();
    child = new Doomed(&destroyed);
    child->init();
    parent->addChild(child);
    child->release();  // the parent holds the only reference
  }
  void TearDown() override {
    parent->onExit();
    parent->cleanup();
    parent->release();
    GxEngineTest::TearDown();
  }

  gx::GxNode* parent = nullptr;
  gx::GxNode* child = nullptr;
  bool destroyed = false;
};

TEST_F(GxActionSuicideTest, EndOfASequenceRemovesTheNodeWhenReachedAndClearsThePointer) {
  // A second pointer is handed to the action, so the child member keeps the old address for the
  // comparison before removal.
  gx::GxNode* held = child;
  child->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.5f),
                                                        zqutil::GxActionSuicide::create(&held)));
  // The elapsed time goes 0, 0.4, 0.6: still short of the 0.5 second delay at the second frame and
  // past it at the third.
  frame(0.0);
  frame(0.4);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(held, child);
  frame(0.2);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(held, nullptr);
  EXPECT_TRUE(destroyed);  // its last reference went with its parent
}

TEST_F(GxActionSuicideTest, RunAloneRemovesAtOnceAndANodeWithoutParentOnlyClearsThePointer) {
  // No frame follows, so the removal must happen inside runAction itself.
  child->runAction(zqutil::GxActionSuicide::create());
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_TRUE(destroyed);

  gx::GxNode* orphan = gx::GxNode::create();
  gx::GxNode* held = orphan;
  orphan->runAction(zqutil::GxActionSuicide::create(&held));
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(orphan->getParent(), nullptr);
  orphan->stopAllActions();  // not running: the instant action would wait for its first step
}

}  // namespace
