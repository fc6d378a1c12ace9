/*
 * Exercises adding, finding, removing and updating components through their owning node. Recording
 * writes every notification into the fixture's log, so the tests can compare both which calls
 * arrived and their order. Each test gets a fresh node, which the fixture owns and releases in
 * TearDown.
 */
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "nodes/GxComponent.h"
#include "nodes/GxComponentContainer.h"
#include "nodes/GxNode.h"

using gx::GxComponent;
using gx::GxNode;

namespace {

using Log = std::vector<std::string>;

/// A component that logs its notifications.
class Recording : public GxComponent {
 public:
  Recording(Log* log, std::string name) : GxComponent(name), m_log(log) {}
  static Recording* create(Log* log, std::string name) { return gx::gxAutorelease(new Recording(log, name)); }
  void onEnter() override { m_log->push_back(m_name + " enter"); }
  void onExit() override { m_log->push_back(m_name + " exit"); }
  void update(float) override { m_log->push_back(m_name + " update"); }

 private:
  // Borrowed, not owned: the log must outlive every notification, including those sent while a
  // node is being destroyed.
  Log* m_log;
};

class GxComponentContainerTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = new GxNode();
  }
  void TearDown() override {
    // Destroying the node may still send exits to the log, which is alive here because it is a
    // member of the fixture.
    node->release();
    GxEngineTest::TearDown();
  }
  GxNode* node = nullptr;
  Log log;
};

TEST_F(GxComponentContainerTest, AddGetAndDuplicateNames) {
  Recording* first = Recording::create(&log, "move");
  Recording* second = Recording::create(&log, "move");
  EXPECT_TRUE(node->addComponent(first));
  EXPECT_EQ(first->getOwner(), node);
  // Starts as true, so the false below must come from addComponent.
  bool added = true;
  const std::string out = gxtest::captureStdout([&] { added = node->addComponent(second); });
  EXPECT_FALSE(added);
  EXPECT_EQ(out, "Gx: Assert failed: Component already added. It can't be added again\n");
  EXPECT_EQ(node->getComponent("move"), first);
  EXPECT_EQ(second->getOwner(), nullptr);
  EXPECT_EQ(node->getComponent("absent"), nullptr);
  // The refused duplicate is never entered and gets no owner.
  EXPECT_EQ(log, Log{"move enter"});
}

TEST_F(GxComponentContainerTest, RemoveByNameOfAnyLength) {
  for (const char* name : {"a", "eightchr", "twenty-characters-xy"}) {
    SCOPED_TRACE(name);
    log.clear();
    Recording* component = Recording::create(&log, name);
    // Our own reference keeps the component readable after the container has dropped it.
    component->retain();
    ASSERT_TRUE(node->addComponent(component));
    EXPECT_TRUE(node->removeComponent(name));
    EXPECT_EQ(log, (Log{std::string(name) + " enter", std::string(name) + " exit"}));
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_EQ(component->retainCount(), 2u);  // the pool's and ours: the container let go
    component->release();
  }
  EXPECT_FALSE(node->removeComponent("a"));
}

TEST_F(GxComponentContainerTest, RemoveByObject) {
  Recording* stranger = Recording::create(&log, "stranger");
  // A second container for the same node. Before anything is added, remove returns false, unlike
  // the call on the filled container below, which returns true even for a component it does not
  // hold.
  gx::GxComponentContainer empty(node);
  EXPECT_FALSE(empty.remove(stranger));  // nothing ever added
  Recording* held = Recording::create(&log, "held");
  node->addComponent(held);
  log.clear();
  EXPECT_TRUE(node->removeComponent(stranger));  // true, nothing changes
  EXPECT_EQ(node->getComponent("held"), held);
  EXPECT_TRUE(node->removeComponent(held));
  EXPECT_EQ(log, Log{"held exit"});
}

TEST_F(GxComponentContainerTest, UpdatesOnlyWhileOwnerUpdateIsScheduled) {
  node->addComponent(Recording::create(&log, "one"));
  node->addComponent(Recording::create(&log, "two"));
  log.clear();
  frame();
  EXPECT_TRUE(log.empty());
  node->scheduleUpdate();
  // The node never entered a scene, so its update is scheduled but paused; this stands in for
  // entering.
  node->resumeSchedulerAndActions();
  frame();
  EXPECT_EQ(log, (Log{"one update", "two update"}));
  log.clear();
  node->removeAllComponents();  // also unschedules the owner's update
  frame();
  EXPECT_EQ(log, (Log{"one exit", "two exit"}));
}

TEST_F(GxComponentContainerTest, NodeDestructionRemovesComponents) {
  Recording* component = Recording::create(&log, "c");
  auto* owner = new GxNode();
  owner->addComponent(component);
  log.clear();
  owner->release();
  // The autorelease pool still holds the component, so it can be inspected after its owner is
  // gone.
  EXPECT_EQ(log, Log{"c exit"});
  EXPECT_EQ(component->getOwner(), nullptr);
}

}  // namespace
