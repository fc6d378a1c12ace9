/*
 * Implements two growable pointer arrays as C-style functions: gxArray retains the objects it
 * takes in, while gxCArray stores raw pointers and leaves ownership to others. Both keep a count
 * num and a capacity max of at least 1, and grow by doubling. gxArray makes room just before
 * adding, whereas appending to a gxCArray relies on a free slot left by the call before it.
 */
#include "base/GxArrayRecord.h"

#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"
#include "base/GxObject.h"

namespace gx {

namespace {
template <typename Record, typename Entry>
bool doubleCapacity(Record* arr) {
  // Needs max above zero, since doubling 0 gives 0; the New functions and gxArrayShrink keep it at
  // 1 or more. When realloc fails it leaves the old block untouched, so the record is changed only
  // after the check.
  const unsigned int newMax = arr->max * 2;
  auto* grown = static_cast<Entry*>(std::realloc(arr->arr, newMax * sizeof(Entry)));
  if (!grown) {
    GX_ASSERT(false, "gxArrayDoubleCapacity failed. Not enough memory");
    return false;
  }
  arr->arr = grown;
  arr->max = newMax;
  return true;
}
}  // namespace

gxArray* gxArrayNew(unsigned int capacity) {
  if (capacity == 0) capacity = 1;
  auto* arr = static_cast<gxArray*>(std::malloc(sizeof(gxArray)));
  arr->num = 0;
  arr->max = capacity;
  arr->arr = static_cast<GxObject**>(std::calloc(capacity, sizeof(GxObject*)));
  return arr;
}

// Takes the pointer by reference so that the caller's variable becomes null. gxCArrayFree takes it
// by value, and its caller has to drop the pointer itself.
void gxArrayFree(gxArray*& arr) {
  if (!arr) return;
  gxArrayRemoveAllObjects(arr);
  std::free(arr->arr);
  std::free(arr);
  arr = nullptr;
}

bool gxArrayDoubleCapacity(gxArray* arr) { return doubleCapacity<gxArray, GxObject*>(arr); }

bool gxArrayEnsureExtraCapacity(gxArray* arr, unsigned int extra) {
  // One doubling may not be enough: num 4, max 4 and extra 5 need 9 slots, so max goes from 4 to 8
  // to 16.
  while (arr->max < arr->num + extra) {
    if (!gxArrayDoubleCapacity(arr)) return false;
  }
  return true;
}

void gxArrayShrink(gxArray* arr) {
  if (arr->num >= arr->max || (arr->num == 0 && arr->max == 1)) return;
  // Shrinks to the exact count, such as 8 slots to 3 for 3 entries, but not below 1. The next
  // append then has to grow the array again.
  const unsigned int newSize = arr->num ? arr->num : 1;
  auto* shrunk = static_cast<GxObject**>(std::realloc(arr->arr, newSize * sizeof(GxObject*)));
  if (!shrunk) {
    GX_ASSERT(false, "could not reallocate the memory");
    return;
  }
  arr->arr = shrunk;
  arr->max = newSize;
}

unsigned int gxArrayGetIndexOfObject(gxArray* arr, GxObject* object) {
  for (unsigned int i = 0; i < arr->num; ++i) {
    if (arr->arr[i] == object) return i;
  }
  return kGxArrayNotFound;
}

bool gxArrayContainsObject(gxArray* arr, GxObject* object) {
  return gxArrayGetIndexOfObject(arr, object) != kGxArrayNotFound;
}

void gxArrayAppendObject(gxArray* arr, GxObject* object) {
  GX_ASSERT(object, "Invalid parameter!");
  // Does not grow: when the array is full, the object is neither added nor retained.
  // gxArrayAppendObjectWithResize makes room first.
  if (!object || arr->num >= arr->max) return;
  object->retain();
  arr->arr[arr->num++] = object;
}

void gxArrayAppendObjectWithResize(gxArray* arr, GxObject* object) {
  if (!gxArrayEnsureExtraCapacity(arr, 1)) return;
  gxArrayAppendObject(arr, object);
}

void gxArrayAppendArray(gxArray* arr, gxArray* plusArr) {
  for (unsigned int i = 0; i < plusArr->num; ++i) gxArrayAppendObject(arr, plusArr->arr[i]);
}

void gxArrayAppendArrayWithResize(gxArray* arr, gxArray* plusArr) {
  if (!gxArrayEnsureExtraCapacity(arr, plusArr->num)) return;
  gxArrayAppendArray(arr, plusArr);
}

void gxArrayInsertObjectAtIndex(gxArray* arr, GxObject* object, unsigned int index) {
  GX_ASSERT(index <= arr->num, "Invalid index. Out of bounds");
  GX_ASSERT(object, "Invalid parameter!");
  if (index > arr->num || !object) return;
  if (!gxArrayEnsureExtraCapacity(arr, 1)) return;
  // An index equal to num appends. For [A, B, C] and index 1, remaining is 2 and B and C move up
  // one slot; the two ranges overlap, hence memmove.
  const unsigned int remaining = arr->num - index;
  if (remaining > 0) std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(GxObject*) * remaining);
  object->retain();
  arr->arr[index] = object;
  ++arr->num;
}

void gxArraySwapObjectsAtIndexes(gxArray* arr, unsigned int index1, unsigned int index2) {
  GX_ASSERT(index1 < arr->num, "(1) Invalid index. Out of bounds");
  GX_ASSERT(index2 < arr->num, "(2) Invalid index. Out of bounds");
  if (index1 >= arr->num || index2 >= arr->num) return;
  GxObject* object = arr->arr[index1];
  arr->arr[index1] = arr->arr[index2];
  arr->arr[index2] = object;
}

void gxArrayRemoveAllObjects(gxArray* arr) {
  // Released one at a time from the back: a destructor may look at the array.
  while (arr->num > 0) {
    // The count goes down before the release, so the entries a destructor can see are still held.
    GxObject* object = arr->arr[--arr->num];
    if (object) object->release();
  }
}

void gxArrayRemoveObjectAtIndex(gxArray* arr, unsigned int index, bool releaseObj) {
  GX_ASSERT(arr && arr->num > 0 && index < arr->num, "Invalid index. Out of bounds");
  if (!arr || index >= arr->num) return;
  GxObject* object = arr->arr[index];
  --arr->num;
  const unsigned int remaining = arr->num - index;
  if (remaining > 0) std::memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(GxObject*));
  // Comes last, once the gap is closed and num is right, because the release may run a destructor.
  // With releaseObj false, the array's reference passes to the caller.
  if (releaseObj && object) object->release();
}

void gxArrayFastRemoveObjectAtIndex(gxArray* arr, unsigned int index) {
  GX_ASSERT(index < arr->num, "Invalid index. Out of bounds");
  if (index >= arr->num) return;
  GxObject* object = arr->arr[index];
  const unsigned int last = --arr->num;
  // The last entry fills the gap, which avoids moving the rest but changes the order: [A, B, C, D]
  // without B becomes [A, D, C].
  arr->arr[index] = arr->arr[last];
  if (object) object->release();
}

void gxArrayFastRemoveObject(gxArray* arr, GxObject* object) {
  const unsigned int index = gxArrayGetIndexOfObject(arr, object);
  if (index != kGxArrayNotFound) gxArrayFastRemoveObjectAtIndex(arr, index);
}

void gxArrayRemoveObject(gxArray* arr, GxObject* object, bool releaseObj) {
  const unsigned int index = gxArrayGetIndexOfObject(arr, object);
  if (index != kGxArrayNotFound) gxArrayRemoveObjectAtIndex(arr, index, releaseObj);
}

void gxArrayRemoveArray(gxArray* arr, gxArray* minusArr) {
  // Takes out one occurrence per entry: [A, A, B] minus [A] leaves [A, B].
  for (unsigned int i = 0; i < minusArr->num; ++i) gxArrayRemoveObject(arr, minusArr->arr[i]);
}

gxCArray* gxCArrayNew(unsigned int capacity) {
  if (capacity == 0) capacity = 1;
  auto* arr = static_cast<gxCArray*>(std::malloc(sizeof(gxCArray)));
  arr->num = 0;
  arr->max = capacity;
  // Not cleared, unlike the storage from gxArrayNew, so slots from num onwards must not be read.
  arr->arr = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
  return arr;
}

void gxCArrayFree(gxCArray* arr) {
  if (!arr) return;
  std::free(arr->arr);
  std::free(arr);
}

bool gxCArrayDoubleCapacity(gxCArray* arr) { return doubleCapacity<gxCArray, void*>(arr); }

void gxCArrayRemoveAllValues(gxCArray* arr) { arr->num = 0; }

unsigned int gxCArrayGetIndexOfValue(gxCArray* arr, void* value) {
  for (unsigned int i = 0; i < arr->num; ++i) {
    if (arr->arr[i] == value) return i;
  }
  return kGxArrayNotFound;
}

bool gxCArrayContainsValue(gxCArray* arr, void* value) {
  return gxCArrayGetIndexOfValue(arr, value) != kGxArrayNotFound;
}

void gxCArrayInsertValueAtIndex(gxCArray* arr, void* value, unsigned int index) {
  GX_ASSERT(index <= arr->num, "gxCArrayInsertValueAtIndex: invalid index");
  if (index > arr->num) return;
  // Grows one slot early to keep free the slot that gxCArrayAppendValue writes to without
  // checking: with num 3 and max 4, max becomes 8.
  if (arr->num + 1 >= arr->max && !gxCArrayDoubleCapacity(arr)) return;
  const unsigned int remaining = arr->num - index;
  if (remaining > 0) std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
  arr->arr[index] = value;
  ++arr->num;
}

void gxCArrayAppendValue(gxCArray* arr, void* value) {
  arr->arr[arr->num++] = value;
  // Never left full, so the next append has room.
  if (arr->num >= arr->max) gxCArrayDoubleCapacity(arr);
}

void gxCArrayRemoveValueAtIndex(gxCArray* arr, unsigned int index) {
  // A bad index is ignored without an assertion, unlike in gxArrayRemoveObjectAtIndex.
  if (index >= arr->num) return;
  --arr->num;
  const unsigned int remaining = arr->num - index;
  if (remaining > 0) std::memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(void*));
}

void gxCArrayRemoveValue(gxCArray* arr, void* value) {
  const unsigned int index = gxCArrayGetIndexOfValue(arr, value);
  if (index != kGxArrayNotFound) gxCArrayRemoveValueAtIndex(arr, index);
}

}  // namespace gx
