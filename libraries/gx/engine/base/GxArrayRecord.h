#ifndef GX_BASE_GXARRAYRECORD_H
#define GX_BASE_GXARRAYRECORD_H

#include <climits>
#include <cstdint>

namespace gx {

class GxObject;

/// Growable array of retained object pointers; the engine's hot loops walk `arr` directly.
struct gxArray {
  unsigned int num;
  unsigned int max;  ///< never below 1
  GxObject** arr;
};

/// Growable array of untyped pointer-sized values, never retained.
struct gxCArray {
  unsigned int num;
  unsigned int max;
  void** arr;
};

constexpr unsigned int kGxArrayNotFound = UINT_MAX;

gxArray* gxArrayNew(unsigned int capacity);
/// Releases every object, frees the record and nulls the caller's pointer.
void gxArrayFree(gxArray*& arr);
/// Doubles the capacity; false (and the old storage kept) when memory runs out.
bool gxArrayDoubleCapacity(gxArray* arr);
bool gxArrayEnsureExtraCapacity(gxArray* arr, unsigned int extra);
void gxArrayShrink(gxArray* arr);
unsigned int gxArrayGetIndexOfObject(gxArray* arr, GxObject* object);
bool gxArrayContainsObject(gxArray* arr, GxObject* object);
/// Appends without growing: the caller has made room.
void gxArrayAppendObject(gxArray* arr, GxObject* object);
void gxArrayAppendObjectWithResize(gxArray* arr, GxObject* object);
void gxArrayAppendArray(gxArray* arr, gxArray* plusArr);
void gxArrayAppendArrayWithResize(gxArray* arr, gxArray* plusArr);
void gxArrayInsertObjectAtIndex(gxArray* arr, GxObject* object, unsigned int index);
void gxArraySwapObjectsAtIndexes(gxArray* arr, unsigned int index1, unsigned int index2);
void gxArrayRemoveAllObjects(gxArray* arr);
void gxArrayRemoveObjectAtIndex(gxArray* arr, unsigned int index, bool releaseObj = true);
void gxArrayFastRemoveObjectAtIndex(gxArray* arr, unsigned int index);
void gxArrayFastRemoveObject(gxArray* arr, GxObject* object);
void gxArrayRemoveObject(gxArray* arr, GxObject* object, bool releaseObj = true);
void gxArrayRemoveArray(gxArray* arr, gxArray* minusArr);

gxCArray* gxCArrayNew(unsigned int capacity);
void gxCArrayFree(gxCArray* arr);
bool gxCArrayDoubleCapacity(gxCArray* arr);
void gxCArrayRemoveAllValues(gxCArray* arr);
bool gxCArrayContainsValue(gxCArray* arr, void* value);
unsigned int gxCArrayGetIndexOfValue(gxCArray* arr, void* value);
void gxCArrayInsertValueAtIndex(gxCArray* arr, void* value, unsigned int index);
void gxCArrayAppendValue(gxCArray* arr, void* value);
void gxCArrayRemoveValueAtIndex(gxCArray* arr, unsigned int index);
void gxCArrayRemoveValue(gxCArray* arr, void* value);

}  // namespace gx

#endif
