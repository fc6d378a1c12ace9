/*
 * Pins the order and the reference counting of the set. The fixture's objects start with a count
 * of 1, and a set adds to that for what it holds, so the tests read retainCount to see who still
 * holds an object. Sets made with new or by copying belong to the test, which releases them
 * itself.
 */
#include <algorithm>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxSet.h"

using gx::GxObject;
using gx::GxSet;
using gxtest::TrackedObject;

namespace {

class GxSetTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) objects.push_back(TrackedObject::create());
  }
  std::vector<GxObject*> objects;
};

TEST_F(GxSetTest, IteratesInAscendingAddressOrderWhateverTheInsertionOrder) {
  std::vector<GxObject*> sorted = objects;
  // The expected order is that of the raw pointers, so it may differ from run to run.
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::vector<int>> insertionOrders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 4, 0, 3, 1}};
  for (const auto& order : insertionOrders) {
    SCOPED_TRACE(testing::PrintToString(order));
    auto* set = new GxSet();
    for (int i : order) set->addObject(objects[i]);
    EXPECT_EQ(std::vector<GxObject*>(set->begin(), set->end()), sorted);
    EXPECT_EQ(set->anyObject(), sorted.front());
    set->release();
  }
}

TEST_F(GxSetTest, AddingTwiceKeepsOneEntryButRetainsTwice) {
  GxObject* a = objects[0];
  auto* set = new GxSet();
  set->addObject(a);
  set->addObject(a);
  EXPECT_EQ(set->count(), 1u);
  // One from creation and one for each add, although the set has a single entry.
  EXPECT_EQ(a->retainCount(), 3u);
  set->removeObject(a);
  EXPECT_EQ(set->count(), 0u);
  EXPECT_EQ(a->retainCount(), 2u);
  // Removal gave back only one of the two retains; this drops the other, which the set no longer
  // tracks.
  a->release();
  set->release();
}

TEST_F(GxSetTest, RemovingAnAbsentObjectChangesNothing) {
  GxObject* a = objects[0];
  GxObject* b = objects[1];
  auto* set = new GxSet();
  set->addObject(a);
  set->removeObject(b);
  EXPECT_EQ(set->count(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
  EXPECT_EQ(a->retainCount(), 2u);
  EXPECT_TRUE(set->containsObject(a));
  EXPECT_FALSE(set->containsObject(b));
  set->release();
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(GxSetTest, CopiesHoldTheSameObjectsAndRetainThem) {
  GxObject* a = objects[0];
  auto* set = new GxSet();
  set->addObject(a);
  GxSet* copy = set->copy();
  GxSet* mutableCopy = set->mutableCopy();
  EXPECT_EQ(copy->retainCount(), 1u);
  EXPECT_TRUE(copy->containsObject(a));
  EXPECT_TRUE(mutableCopy->containsObject(a));
  // Creation plus three sets make 4; emptying the first set brings it to 3, and releasing the two
  // copies to 1.
  EXPECT_EQ(a->retainCount(), 4u);
  set->removeAllObjects();
  EXPECT_EQ(set->count(), 0u);
  EXPECT_EQ(set->anyObject(), nullptr);
  EXPECT_EQ(a->retainCount(), 3u);
  copy->release();
  mutableCopy->release();
  set->release();
  EXPECT_EQ(a->retainCount(), 1u);
}

}  // namespace
