/*
 * Wraps a gxArray record as a reference-counted object: the constructor allocates the record and
 * the destructor frees it, so methods can use data without a null check. Retaining, releasing and
 * growing are left to the gxArray functions. The create functions return autoreleased arrays,
 * while copyWithZone returns one the caller owns. Searches compare pointers, whereas
 * isEqualToArray asks the objects themselves.
 */
#include "base/GxArray.h"

#include <cstdarg>
#include <cstdlib>

#include "base/GxDataVisitor.h"
#include "base/GxLog.h"

namespace gx {

GxArray::GxArray() : data(gxArrayNew(1)) {}

GxArray::~GxArray() { gxArrayFree(data); }

GxArray* GxArray::create() {
  auto* array = new GxArray();
  array->init();
  return gxAutorelease(array);
}

GxArray* GxArray::create(GxObject* object, ...) {
  if (!object) return nullptr;
  GxArray* array = create();
  va_list args;
  va_start(args, object);
  // A null in the middle of the list cuts off what follows it, and a call without a closing null
  // reads past its arguments.
  for (GxObject* item = object; item; item = va_arg(args, GxObject*)) array->addObject(item);
  va_end(args);
  return array;
}

GxArray* GxArray::createWithObject(GxObject* object) {
  auto* array = new GxArray();
  array->initWithObject(object);
  return gxAutorelease(array);
}

GxArray* GxArray::createWithCapacity(unsigned int capacity) {
  auto* array = new GxArray();
  array->initWithCapacity(capacity);
  return gxAutorelease(array);
}

GxArray* GxArray::createWithArray(GxArray* other) {
  return gxAutorelease(static_cast<GxArray*>(other->copy()));
}

bool GxArray::init() { return initWithCapacity(1); }

bool GxArray::initWithObject(GxObject* object) {
  initWithCapacity(1);
  addObject(object);
  return true;
}

// Can be called on an array in use: the old contents are released and the record is replaced, so
// pointers taken earlier from data or begin() are no longer valid.
bool GxArray::initWithCapacity(unsigned int capacity) {
  gxArrayFree(data);
  data = gxArrayNew(capacity);
  return true;
}

unsigned int GxArray::indexOfObject(GxObject* object) const { return gxArrayGetIndexOfObject(data, object); }

GxObject* GxArray::objectAtIndex(unsigned int index) const {
  GX_ASSERT(index < data->num, "index out of range in objectAtIndex()");
  return index < data->num ? data->arr[index] : nullptr;
}

GxObject* GxArray::lastObject() const { return data->num > 0 ? data->arr[data->num - 1] : nullptr; }

GxObject* GxArray::randomObject() const {
  if (data->num == 0) return nullptr;
  float r = static_cast<float>(std::rand()) * 4.656613e-10f;
  if (r == 1.0f) r = 0.0f;  // rounding can reach 1, which would index past the end
  // Cutting off the fraction gives the index: with 4 entries, r = 0.6 gives 2.4 and so index 2.
  return data->arr[static_cast<unsigned int>(static_cast<float>(data->num) * r)];
}

bool GxArray::containsObject(GxObject* object) const { return gxArrayContainsObject(data, object); }

bool GxArray::isEqualToArray(GxArray* other) const {
  if (!other || other->count() < count()) return false;
  for (unsigned int i = 0; i < count(); ++i) {
    if (!data->arr[i]->isEqual(other->data->arr[i])) return false;
  }
  return true;
}

void GxArray::addObject(GxObject* object) { gxArrayAppendObjectWithResize(data, object); }

void GxArray::addObjectsFromArray(GxArray* other) {
  if (other) gxArrayAppendArrayWithResize(data, other->data);
}

void GxArray::insertObject(GxObject* object, unsigned int index) { gxArrayInsertObjectAtIndex(data, object, index); }

void GxArray::removeLastObject(bool releaseObj) {
  GX_ASSERT(data->num > 0, "no objects added");
  if (data->num > 0) gxArrayRemoveObjectAtIndex(data, data->num - 1, releaseObj);
}

void GxArray::removeObject(GxObject* object, bool releaseObj) { gxArrayRemoveObject(data, object, releaseObj); }

void GxArray::removeObjectAtIndex(unsigned int index, bool releaseObj) {
  gxArrayRemoveObjectAtIndex(data, index, releaseObj);
}

void GxArray::removeObjectsInArray(GxArray* other) {
  if (other) gxArrayRemoveArray(data, other->data);
}

void GxArray::removeAllObjects() { gxArrayRemoveAllObjects(data); }

void GxArray::fastRemoveObject(GxObject* object) { gxArrayFastRemoveObject(data, object); }

void GxArray::fastRemoveObjectAtIndex(unsigned int index) { gxArrayFastRemoveObjectAtIndex(data, index); }

// Swaps the first occurrence of each object; if either is absent, nothing changes.
void GxArray::exchangeObject(GxObject* object1, GxObject* object2) {
  const unsigned int index1 = gxArrayGetIndexOfObject(data, object1);
  const unsigned int index2 = gxArrayGetIndexOfObject(data, object2);
  if (index1 == kGxArrayNotFound || index2 == kGxArrayNotFound) return;
  gxArraySwapObjectsAtIndexes(data, index1, index2);
}

void GxArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
  gxArraySwapObjectsAtIndexes(data, index1, index2);
}

void GxArray::replaceObjectAtIndex(unsigned int index, GxObject* object, bool) {
  if (index >= data->num || !object) {
    GX_ASSERT(false, "Invalid index. Out of bounds");
    return;
  }
  // Inserting first retains the new object before the old one is released, so an entry can be
  // replaced with itself. Putting X at 1 in [A, B, C] gives [A, X, B, C] and then [A, X, C]. The
  // extra slot can make a full array grow.
  gxArrayInsertObjectAtIndex(data, object, index);
  gxArrayRemoveObjectAtIndex(data, index + 1, true);
}

void GxArray::reverseObjects() {
  if (data->num < 2) return;
  // The half is cut down to a whole number: 5 entries give 2 swaps and the middle one stays in
  // place.
  const unsigned int half = static_cast<unsigned int>(static_cast<float>(data->num) * 0.5f);
  for (unsigned int i = 0; i < half; ++i) gxArraySwapObjectsAtIndexes(data, i, data->num - 1 - i);
}

void GxArray::reduceMemoryFootprint() { gxArrayShrink(data); }

// The entries are copied too, and one whose copy() returns null is left out, so the result can be
// shorter than the original.
GxObject* GxArray::copyWithZone(GxZone* zone) {
  GX_ASSERT(!zone, "GxArray should not be inherited.");
  auto* copy = new GxArray();
  copy->initWithCapacity(data->num > 0 ? data->num : 1);
  for (unsigned int i = 0; i < data->num; ++i) {
    GxObject* item = data->arr[i]->copy();
    if (!item) continue;
    copy->addObject(item);
    item->release();
  }
  return copy;
}

void GxArray::acceptVisitor(GxDataVisitor& visitor) { visitor.visit(this); }

}  // namespace gx
