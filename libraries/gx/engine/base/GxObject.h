#ifndef GX_BASE_GXOBJECT_H
#define GX_BASE_GXOBJECT_H

#include <cstdint>

namespace gx {

class GxObject;
class GxDataVisitor;
using GxZone = void;

/// Interface of objects that can be copied.
class GxCopying {
 public:
  virtual ~GxCopying() = default;
  /// Returns a copy the caller owns; the base version asserts and returns null.
  virtual GxObject* copyWithZone(GxZone* zone);
};

/// Root of every engine object: intrusive reference count, autorelease, identity equality.
class GxObject : public GxCopying {
 public:
  GxObject();
  virtual ~GxObject();

  /// Identity: true only for this very object.
  virtual bool isEqual(const GxObject* other) const;
  /// Double dispatch for GxDataVisitor.
  virtual void acceptVisitor(GxDataVisitor& visitor);
  /// Per-frame hook the scheduler calls; `dt` in seconds.
  virtual void update(float dt) {}

  void retain();
  /// Drops one reference; the last one deletes the object.
  void release();
  /// Hands one reference to the current autorelease pool; returns this.
  GxObject* autorelease();
  /// copyWithZone(nullptr): the caller owns the result.
  GxObject* copy();

  bool isSingleReference() const { return m_reference == 1; }
  unsigned int retainCount() const { return m_reference; }

  unsigned int m_id;            ///< process-wide, starts at 1, never reused
  int m_luaId = 0;              ///< non-zero once scripts hold this object
  unsigned int m_reference = 1;
  unsigned int m_autoReleaseCount = 0;  ///< entries this object has in autorelease pools
};

/// Typed autorelease for the `create` factories.
template <typename T>
T* gxAutorelease(T* object) {
  if (object) object->autorelease();
  return object;
}

/// Autoreleases a fresh object whose initialisation succeeded; deletes it and gives null otherwise.
template <typename T>
T* gxCreated(T* object, bool ok) {
  if (!ok) {
    delete object;
    return nullptr;
  }
  return gxAutorelease(object);
}

}  // namespace gx

#define GX_SAFE_RELEASE(p) \
  do {                     \
    if (p) (p)->release(); \
  } while (0)
#define GX_SAFE_RELEASE_NULL(p) \
  do {                          \
    if (p) {                    \
      (p)->release();           \
      (p) = nullptr;            \
    }                           \
  } while (0)
#define GX_SAFE_RETAIN(p) \
  do {                    \
    if (p) (p)->retain(); \
  } while (0)
#define GX_SAFE_DELETE(p) \
  do {                    \
    delete (p);           \
    (p) = nullptr;        \
  } while (0)

#endif
