/*
 * Exercises the object array through growth, ordering, ownership and error reports, and the plain
 * pointer list behind the gxCArray functions. Objects made by create() start with one reference
 * that the autorelease pool will give up, and an array takes another for each entry, so retain
 * counts show who still holds an object. Misuse does not stop the program: a failed check prints a
 * line to standard output, which the tests capture before looking at the array again.
 */
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxString.h"

using gx::GxArray;
using gx::GxObject;
using gxtest::TrackedObject;

namespace {

// GoogleTest builds a new fixture for each test, so the five objects start out held by no array.
// Member initialisers create them, which means they exist before any SetUp() runs.
class GxArrayTest : public gxtest::GxPoolTest {
 protected:
  // Appends in list order, so tests can spell out an expected order literally. The result comes
  // from create() and is left to the pool, so callers do not release it.
  GxArray* arrayOf(std::initializer_list<GxObject*> objects) {
    GxArray* array = GxArray::create();
    for (GxObject* object : objects) array->addObject(object);
    return array;
  }
  GxObject* a = TrackedObject::create();
  GxObject* b = TrackedObject::create();
  GxObject* c = TrackedObject::create();
  GxObject* d = TrackedObject::create();
  GxObject* e = TrackedObject::create();
};

TEST_F(GxArrayTest, CapacityDoublesAndShrinksToCount) {
  GxArray* array = arrayOf({a, b, c, d, e});
  // Four slots are too few for five objects, and the next doubling gives 8.
  EXPECT_EQ(array->capacity(), 8u);
  array->reduceMemoryFootprint();
  EXPECT_EQ(array->capacity(), 5u);
  // Removal keeps the storage; only the explicit reduction gives it back. That stops at 1 even
  // when empty, as a capacity of 0 could not grow by doubling.
  array->removeAllObjects();
  EXPECT_EQ(array->capacity(), 5u);
  array->reduceMemoryFootprint();
  EXPECT_EQ(array->capacity(), 1u);
}

TEST_F(GxArrayTest, RetainsWhatItHoldsAndReleasesOnRemoval) {
  GxArray* array = arrayOf({a});
  // One reference belongs to the pool, the other to the array.
  EXPECT_EQ(a->retainCount(), 2u);
  array->removeObject(a);
  EXPECT_EQ(a->retainCount(), 1u);
  array->addObject(a);
  // With false the entry goes but its reference stays, so the count remains 2 and the caller now
  // owes the release() below.
  array->removeObject(a, false);
  EXPECT_EQ(a->retainCount(), 2u);
  a->release();
}

TEST_F(GxArrayTest, OrderOperations) {
  // Not found is the largest 32-bit unsigned value, so a test for a negative index would never
  // catch it.
  EXPECT_EQ(arrayOf({a, b})->indexOfObject(c), 4294967295u);

  GxArray* fast = arrayOf({a, b, c});
  // The last object fills the gap instead of the rest moving down: {a, b, c} becomes {c, b}.
  fast->fastRemoveObjectAtIndex(0);
  EXPECT_TRUE(fast->isEqualToArray(arrayOf({c, b})));

  GxArray* reversed = arrayOf({a, b, c, d, e});
  reversed->reverseObjects();
  EXPECT_TRUE(reversed->isEqualToArray(arrayOf({e, d, c, b, a})));

  GxArray* replaced = arrayOf({a, b, c});
  replaced->replaceObjectAtIndex(1, d);
  EXPECT_TRUE(replaced->isEqualToArray(arrayOf({a, d, c})));

  GxArray* inserted = arrayOf({a, c});
  inserted->insertObject(b, 1);
  // Index 3 equals the count at this point, so the insertion appends.
  inserted->insertObject(d, 3);
  EXPECT_TRUE(inserted->isEqualToArray(arrayOf({a, b, c, d})));

  GxArray* exchanged = arrayOf({a, b, c});
  exchanged->exchangeObject(a, c);
  exchanged->exchangeObject(a, e);  // absent: nothing happens
  EXPECT_TRUE(exchanged->isEqualToArray(arrayOf({c, b, a})));
}

TEST_F(GxArrayTest, IsEqualToArrayIgnoresExtraEntriesOfTheOther) {
  // Only the receiver's entries are compared, so the relation is not symmetric: {a, b} matches {a,
  // b, c}, but a shorter other array fails.
  EXPECT_TRUE(arrayOf({a, b})->isEqualToArray(arrayOf({a, b, c})));
  EXPECT_FALSE(arrayOf({a, b})->isEqualToArray(arrayOf({a})));
}

TEST_F(GxArrayTest, MisuseIsReportedAndRefused) {
  // Each case starts from {a, b}. Index 2 is therefore the first one that cannot be read, while
  // insertion fails only from 3, because inserting at 2 would append.
  struct Case {
    const char* name;
    std::function<void(GxArray*)> call;
    const char* logged;
  };
  const Case cases[] = {
      {"objectAtIndex past the end", [](GxArray* x) { EXPECT_EQ(x->objectAtIndex(2), nullptr); },
       "Gx: Assert failed: index out of range in objectAtIndex()\n"},
      {"removeLastObject on empty",
       [](GxArray* x) {
         x->removeAllObjects();
         x->removeLastObject();
       },
       "Gx: Assert failed: no objects added\n"},
      {"remove past the end", [](GxArray* x) { x->removeObjectAtIndex(5); },
       "Gx: Assert failed: Invalid index. Out of bounds\n"},
      {"insert past the end", [this](GxArray* x) { x->insertObject(c, 3); },
       "Gx: Assert failed: Invalid index. Out of bounds\n"},
      {"append null", [](GxArray* x) { x->addObject(nullptr); }, "Gx: Assert failed: Invalid parameter!\n"},
      {"swap bad first", [](GxArray* x) { x->exchangeObjectAtIndex(7, 0); },
       "Gx: Assert failed: (1) Invalid index. Out of bounds\n"},
      {"swap bad second", [](GxArray* x) { x->exchangeObjectAtIndex(0, 7); },
       "Gx: Assert failed: (2) Invalid index. Out of bounds\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GxArray* array = arrayOf({a, b});
    const unsigned int before = array->count();
    EXPECT_EQ(gxtest::captureStdout([&] { k.call(array); }), k.logged);
    // The removeLastObject case empties the array itself, so the count is compared only when
    // entries remain.
    if (array->count() > 0) {
      EXPECT_EQ(array->count(), before);
    }
  }
}

TEST_F(GxArrayTest, CreateFromNullTerminatedList) {
  // The null ends the argument list; without it the reading would run on past the last object.
  GxArray* array = GxArray::create(a, b, c, nullptr);
  EXPECT_TRUE(array->isEqualToArray(arrayOf({a, b, c})));
  // A list that starts with null gives no array at all, not an empty one.
  EXPECT_EQ(GxArray::create(nullptr, nullptr), nullptr);
}

TEST_F(GxArrayTest, ForeachVisitsInOrderAndInReverse) {
  GxArray* array = arrayOf({a, b, c});
  std::vector<GxObject*> forward;
  std::vector<GxObject*> backward;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(array, object) { forward.push_back(object); }
  GX_ARRAY_FOREACH_REVERSE(array, object) { backward.push_back(object); }
  EXPECT_EQ(forward, (std::vector<GxObject*>{a, b, c}));
  EXPECT_EQ(backward, (std::vector<GxObject*>{c, b, a}));
}

TEST(GxCArrayTest, GrowthAndOrder) {
  gx::gxCArray* values = gx::gxCArrayNew(2);
  int x = 0, y = 0, z = 0;
  gx::gxCArrayAppendValue(values, &x);
  EXPECT_EQ(values->max, 2u);
  gx::gxCArrayAppendValue(values, &y);
  // The list grows as soon as an append fills the last slot, not when the next one needs room.
  EXPECT_EQ(values->max, 4u);
  gx::gxCArrayInsertValueAtIndex(values, &z, 0);
  ASSERT_EQ(values->num, 3u);
  // Inserting at the front shifts the rest to {z, x, y}; removing x then closes the gap to {z, y}.
  EXPECT_EQ(values->arr[0], &z);
  gx::gxCArrayRemoveValue(values, &x);
  EXPECT_EQ(values->num, 2u);
  EXPECT_EQ(values->arr[1], &y);
  const std::string out = gxtest::captureStdout([&] { gx::gxCArrayInsertValueAtIndex(values, &x, 9); });
  EXPECT_EQ(out, "Gx: Assert failed: gxCArrayInsertValueAtIndex: invalid index\n");
  EXPECT_EQ(values->num, 2u);
  gx::gxCArrayFree(values);
}

TEST_F(GxArrayTest, CopyIsDeepAndKeepsOrder) {
  using gx::GxString;
  GxArray* inner = GxArray::create(GxString::create("x"), nullptr);
  GxArray* array = GxArray::create(GxString::create("1"), inner, GxString::create("2"), nullptr);
  GxArray* copy = GxArray::createWithArray(array);
  ASSERT_EQ(copy->count(), 3u);
  EXPECT_EQ(copy->capacity(), 3u);
  for (unsigned int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(copy->objectAtIndex(i), array->objectAtIndex(i));
    // A count of 1 means the copied array is the sole owner and no reference from the copying is
    // left over.
    EXPECT_EQ(copy->objectAtIndex(i)->retainCount(), 1u);
  }
  // The copy's own inner array stands at index 1 of the expected list, so that slot matches by
  // identity and the comparison rests on the strings.
  EXPECT_TRUE(copy->isEqualToArray(
      GxArray::create(GxString::create("1"), copy->objectAtIndex(1), GxString::create("2"), nullptr)));
  auto* innerCopy = static_cast<GxArray*>(copy->objectAtIndex(1));
  EXPECT_NE(innerCopy->objectAtIndex(0), inner->objectAtIndex(0));
  EXPECT_TRUE(innerCopy->objectAtIndex(0)->isEqual(inner->objectAtIndex(0)));

  // copy() hands its reference to the caller, unlike create(), hence the release() at the end.
  auto* empty = static_cast<GxArray*>(GxArray::create()->copy());
  EXPECT_EQ(empty->capacity(), 1u);
  EXPECT_EQ(empty->count(), 0u);
  empty->release();
}

TEST_F(GxArrayTest, IsEqualToArrayComparesStringsByText) {
  using gx::GxString;
  // Every string here is a separate object, so comparing pointers would make even the first check
  // fail.
  GxArray* twelve = GxArray::create(GxString::create("1"), GxString::create("2"), nullptr);
  EXPECT_TRUE(twelve->isEqualToArray(
      GxArray::create(GxString::create("1"), GxString::create("2"), GxString::create("3"), nullptr)));
  EXPECT_FALSE(twelve->isEqualToArray(GxArray::create(GxString::create("1"), nullptr)));
  EXPECT_FALSE(twelve->isEqualToArray(GxArray::create(GxString::create("1"), GxString::create("3"), nullptr)));
}

}  // namespace
