/*
 * Checks reference counting on the base object and the stack of autorelease pools that postpones
 * releases. An autoreleased object stays alive until its pool is cleared or popped, unless its
 * last reference goes earlier, in which case it leaves the pool. TrackedObject logs its name when
 * destroyed, so the log shows when objects die and in what order.
 */
#include "base/GxAutoreleasePool.h"

#include "GxTestSupport.h"
#include "base/GxArray.h"

using gx::GxAutoreleasePoolStack;
using gx::GxObject;
using gxtest::TrackedObject;

namespace {

class GxObjectTest : public gxtest::GxPoolTest {};

TEST_F(GxObjectTest, IdsIncreaseByOneAndStartCountsAtOne) {
  GxObject a;
  GxObject b;
  // Holds only because no other object is created between the two.
  EXPECT_EQ(b.m_id, a.m_id + 1);
  EXPECT_EQ(a.retainCount(), 1u);
  EXPECT_TRUE(a.isSingleReference());
  EXPECT_EQ(a.m_luaId, 0);
  EXPECT_TRUE(a.isEqual(&a));
  EXPECT_FALSE(a.isEqual(&b));
}

TEST_F(GxObjectTest, ReleaseOfLastReferenceDestroysAtOnce) {
  std::vector<std::string> log;
  auto* object = new TrackedObject(&log, "a");
  object->retain();
  object->release();
  EXPECT_TRUE(log.empty());
  object->release();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(GxObjectTest, RetainOfDeadCountAsserts) {
  GxObject object;
  object.m_reference = 0;
  const std::string out = gxtest::captureStdout([&] { object.retain(); });
  EXPECT_EQ(out, "Gx: Assert failed: reference count should greater than 0\n");
  // Puts a live count back before the local object goes out of scope.
  object.m_reference = 1;
}

TEST_F(GxObjectTest, BaseCopyAssertsAndReturnsNull) {
  GxObject object;
  GxObject* copy = nullptr;
  const std::string out = gxtest::captureStdout([&] { copy = object.copy(); });
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(out, "Gx: Assert failed: not implement\n");
}

TEST_F(GxObjectTest, TwiceAutoreleasedObjectIsReleasedTwiceByTheDrain) {
  std::vector<std::string> log;
  auto* object = new TrackedObject(&log, "a");
  object->retain();
  object->autorelease();
  object->autorelease();
  auto* stack = GxAutoreleasePoolStack::sharedStack();
  // The object has two references, from new and retain(), and each autorelease() passes one to the
  // pool, which lists it twice. Clearing then takes the count from 2 to 0.
  EXPECT_EQ(object->m_autoReleaseCount, 2u);
  EXPECT_EQ(stack->getCurrentPool()->getManagedObjects()->count(), 2u);
  stack->getCurrentPool()->clear();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(GxObjectTest, OverReleasedObjectLeavesItsPool) {
  std::vector<std::string> log;
  auto* object = TrackedObject::create(&log, "a");
  auto* pool = GxAutoreleasePoolStack::sharedStack()->getCurrentPool();
  // The pool may already hold other objects, so the test compares with this starting count.
  const unsigned int before = pool->getManagedObjects()->count();
  object->release();  // the pool's reference, taken early
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(pool->getManagedObjects()->count(), before - 1);
  pool->clear();  // must not release it again
  EXPECT_EQ(log.size(), 1u);
}

// The stack is shared by the whole process, so purging on both sides keeps pools and their objects
// from leaking between tests.
class GxPoolStackTest : public testing::Test {
 protected:
  void SetUp() override { GxAutoreleasePoolStack::purgeSharedStack(); }
  void TearDown() override { GxAutoreleasePoolStack::purgeSharedStack(); }
};

TEST_F(GxPoolStackTest, PopOfSinglePoolDrainsItAndKeepsIt) {
  std::vector<std::string> log;
  auto* stack = GxAutoreleasePoolStack::sharedStack();
  // Nothing has pushed a pool; this first autoreleased object brings one into being.
  TrackedObject::create(&log, "a");
  auto* pool = stack->getCurrentPool();
  ASSERT_EQ(stack->poolCount(), 1u);
  // The last pool is emptied but never removed, so the pointer taken above stays valid.
  stack->pop();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(stack->poolCount(), 1u);
  EXPECT_EQ(stack->getCurrentPool(), pool);
}

TEST_F(GxPoolStackTest, PopOfSecondPoolDestroysItAndReturnsToTheFirst) {
  std::vector<std::string> log;
  auto* stack = GxAutoreleasePoolStack::sharedStack();
  TrackedObject::create(&log, "bottom");
  auto* bottom = stack->getCurrentPool();
  stack->push();
  TrackedObject::create(&log, "top");
  // Only the top pool is drained. The object below waits until its own pool is popped.
  stack->pop();
  EXPECT_EQ(log, std::vector<std::string>{"top"});
  EXPECT_EQ(stack->poolCount(), 1u);
  EXPECT_EQ(stack->getCurrentPool(), bottom);
  stack->pop();
  EXPECT_EQ(log, (std::vector<std::string>{"top", "bottom"}));
}

TEST_F(GxPoolStackTest, RemoveWithoutCurrentPoolAsserts) {
  // After the purge in SetUp() the new stack has no pool, and the local object was never
  // autoreleased, so there is nothing to remove it from.
  auto* stack = GxAutoreleasePoolStack::sharedStack();
  GxObject object;
  const std::string out = gxtest::captureStdout([&] { stack->removeObject(&object); });
  EXPECT_EQ(out, "Gx: Assert failed: current auto release pool should not be null\n");
}

TEST_F(GxPoolStackTest, PurgeReleasesWhatThePoolsHold) {
  std::vector<std::string> log;
  TrackedObject::create(&log, "a");
  GxAutoreleasePoolStack::sharedStack()->push();
  TrackedObject::create(&log, "b");
  GxAutoreleasePoolStack::purgeSharedStack();
  // The older pool lets go of its objects first.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
