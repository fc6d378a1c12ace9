#ifndef GX_BASE_GXARRAY_H
#define GX_BASE_GXARRAY_H

#include "base/GxArrayRecord.h"
#include "base/GxObject.h"

namespace gx {

/// Ordered, reference-counted array of objects; retains what it holds.
class GxArray : public GxObject {
 public:
  GxArray();
  ~GxArray() override;

  static GxArray* create();
  /// Null-terminated list of objects; null when the first is null.
  static GxArray* create(GxObject* object, ...);
  static GxArray* createWithObject(GxObject* object);
  static GxArray* createWithCapacity(unsigned int capacity);
  /// Deep copy of `other`.
  static GxArray* createWithArray(GxArray* other);
  /// Array read from a property-list file (autoreleased); null when none could be read.
  static GxArray* createWithContentsOfFile(const char* fileName);
  /// The same, owned by the caller.
  static GxArray* createWithContentsOfFileRetained(const char* fileName);

  bool init();
  bool initWithObject(GxObject* object);
  bool initWithCapacity(unsigned int capacity);

  unsigned int count() const { return data->num; }
  unsigned int capacity() const { return data->max; }
  /// UINT_MAX when absent.
  unsigned int indexOfObject(GxObject* object) const;
  /// Null (and an assertion) for a bad index.
  GxObject* objectAtIndex(unsigned int index) const;
  GxObject* lastObject() const;
  GxObject* randomObject() const;
  bool containsObject(GxObject* object) const;
  bool isEqualToArray(GxArray* other) const;

  void addObject(GxObject* object);
  void addObjectsFromArray(GxArray* other);
  void insertObject(GxObject* object, unsigned int index);
  void removeLastObject(bool releaseObj = true);
  void removeObject(GxObject* object, bool releaseObj = true);
  void removeObjectAtIndex(unsigned int index, bool releaseObj = true);
  void removeObjectsInArray(GxArray* other);
  void removeAllObjects();
  void fastRemoveObject(GxObject* object);
  void fastRemoveObjectAtIndex(unsigned int index);
  void exchangeObject(GxObject* object1, GxObject* object2);
  void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
  /// The replaced entry is always released; `releaseObject` is accepted for callers' sake only.
  void replaceObjectAtIndex(unsigned int index, GxObject* object, bool releaseObject = true);
  void reverseObjects();
  void reduceMemoryFootprint();

  GxObject* copyWithZone(GxZone* zone) override;
  void acceptVisitor(GxDataVisitor& visitor) override;

  GxObject** begin() const { return data->arr; }
  GxObject** end() const { return data->arr + data->num; }

  gxArray* data;
};

}  // namespace gx

/// Walks an array's entries in order; `obj` is a GxObject*.
#define GX_ARRAY_FOREACH(array, obj)                                                            \
  if ((array) && (array)->data->num > 0)                                                        \
    for (::gx::GxObject **__arr__ = (array)->data->arr, **__end__ = __arr__ + (array)->data->num; \
         __arr__ < __end__ && (((obj) = *__arr__) != nullptr || true); ++__arr__)

#define GX_ARRAY_FOREACH_REVERSE(array, obj)                                                      \
  if ((array) && (array)->data->num > 0)                                                          \
    for (::gx::GxObject **__arr__ = (array)->data->arr + (array)->data->num - 1, **__end__ = (array)->data->arr; \
         __arr__ >= __end__ && (((obj) = *__arr__) != nullptr || true); --__arr__)

#endif
