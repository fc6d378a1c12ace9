/*
 * Tests Context, a key-value store whose lookups continue in its parent when it has no entry for a
 * key, and the global blackboard built on it. Values are reference counted, so several tests watch
 * how long they live as well as what is read. Writes with the set methods stay in the context they
 * are called on, while assign looks up the chain first.
 */
#include <memory>

#include "CoreTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxValues.h"
#include "core/Blackboard.h"
#include "core/Context.h"

namespace vorrak::test {
namespace {

using ContextTest = gxtest::GxPoolTest;

TEST_F(ContextTest, LookupsWalkUpTheChainAndTheNearestHolderDecides) {
  Context* grandparent = Context::create(nullptr);
  Context* parent = Context::create(grandparent);
  Context* child = Context::create(parent);
  grandparent->setInt("gamestate", 1);
  grandparent->setFloat("animation.speed", 2.5f);
  parent->setInt("damage.modifier", 100);
  child->setObject("damage.modifier", nullptr);  // a null value hides the parent's
  struct Row {
    const char* key;
    int asInt;
    float asFloat;
    bool found;
  };
  // The typed getters do not convert: an int read as a float gives 0, and so does a float read as
  // an int. The null entry of the child ends the lookup, so the parent's 100 is never reached.
  const std::vector<Row> rows = {
      {"gamestate", 1, 0.0f, true},
      {"animation.speed", 0, 2.5f, true},
      {"damage.modifier", 0, 0.0f, false},
      {"unknown", 0, 0.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(child->getInt(row.key), row.asInt);
    EXPECT_EQ(child->getFloat(row.key), row.asFloat);
    EXPECT_EQ(child->getObject(row.key) != nullptr, row.found);
  }
  EXPECT_EQ(parent->getInt("damage.modifier"), 100);
}

TEST_F(ContextTest, AssignWritesWhereTheKeyLives) {
  Context* grandparent = Context::create(nullptr);
  Context* parent = Context::create(grandparent);
  Context* child = Context::create(parent);
  grandparent->setInt("active.player", 1);
  // A key held up the chain is overwritten where it is held, here two levels up. The next key has
  // no holder, so it lands in the context assign was called on.
  child->assign("active.player", gx::GxInteger::create(2));
  child->assign("active.selection", gx::GxInteger::create(3));
  EXPECT_EQ(grandparent->getInt("active.player"), 2);
  EXPECT_EQ(grandparent->getObject("active.selection"), nullptr);
  EXPECT_EQ(child->getInt("active.selection"), 3);
  EXPECT_EQ(parent->getInt("active.selection"), 0);
}

TEST_F(ContextTest, ValuesAreRetainedWhileHeldAndReleasedWithTheContext) {
  std::vector<std::string> log;
  auto* pools = gx::GxAutoreleasePoolStack::sharedStack();
  pools->push();
  Context* parent = Context::create(nullptr);
  Context* context = Context::create(parent);
  parent->retain();
  context->retain();
  // Popping the pool drops the references create() left there, which makes the counts below exact.
  pools->pop();  // only the test's references are left
  auto* value = new gxtest::TrackedObject(&log, "value");
  context->setObject("unit.path", value);
  value->release();
  // The context is the sole owner at this point, so releasing the old value before retaining the
  // new one would destroy it.
  context->setObject("unit.path", value);  // the same value again: still held
  EXPECT_EQ(value->retainCount(), 1u);
  // One reference is the test's and one belongs to the child context, which gives it up when it is
  // destroyed.
  EXPECT_EQ(parent->retainCount(), 2u);
  context->release();
  EXPECT_EQ(log, (std::vector<std::string>{"value"}));
  EXPECT_EQ(parent->retainCount(), 1u);
  parent->release();
}

TEST_F(ContextTest, AWrapperCarriesAPlainValue) {
  auto path = std::make_shared<int>(42);
  Context* context = Context::create(nullptr);
  context->setObject("unit.path", Context::ContextWrapper<std::shared_ptr<int>>::create(path));
  // The cast succeeds only for the same template argument the wrapper was created with.
  auto* wrapper = dynamic_cast<Context::ContextWrapper<std::shared_ptr<int>>*>(context->getObject("unit.path"));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->getValue(), path);
}

TEST_F(ContextTest, ResettingTheGlobalBlackboardLeavesOldHoldersWithNulls) {
  Context* old = Utility::getBlackboard();
  EXPECT_EQ(Utility::getBlackboard(), old);
  old->retain();
  old->setInt(kKeyGameState, 1);
  old->setFloat(kKeyAnimationSpeed, 1.0f);
  Utility::resetBlackboard();
  // The reset empties the old blackboard before dropping it, so whoever still retains it reads
  // nulls and does not keep its values alive.
  EXPECT_EQ(old->getInt(kKeyGameState), 0);
  EXPECT_EQ(old->getObject(kKeyAnimationSpeed), nullptr);
  Context* fresh = Utility::getBlackboard();
  EXPECT_EQ(fresh->getObject(kKeyGameState), nullptr);
  fresh->setInt(kKeyGameState, 2);
  EXPECT_EQ(old->getInt(kKeyGameState), 0);
  old->release();
  Utility::resetBlackboard();
  Utility::resetBlackboard();  // nothing to reset
}

}  // namespace
}  // namespace vorrak::test
