#ifndef GX_BASE_GXAUTORELEASEPOOL_H
#define GX_BASE_GXAUTORELEASEPOOL_H

#include "base/GxObject.h"

namespace gx {

class GxArray;

/// Holds one reference per autorelease call and gives them back on clear().
class GxAutoreleasePool : public GxObject {
 public:
  GxAutoreleasePool();
  ~GxAutoreleasePool() override;

  /// Takes over the reference the caller held.
  void addObject(GxObject* object);
  /// Forgets every entry of the object without releasing it.
  void removeObject(GxObject* object);
  /// Releases every held reference, last added first.
  void clear();

  GxArray* getManagedObjects() const { return m_managedObjectArray; }

 private:
  GxArray* m_managedObjectArray;
};

/// The process-wide stack of pools; the director pushes one and pops it every frame.
class GxAutoreleasePoolStack {
 public:
  static GxAutoreleasePoolStack* sharedStack();
  static void purgeSharedStack();

  GxAutoreleasePoolStack();
  ~GxAutoreleasePoolStack();

  void clearAll();
  void push();
  /// Drains the current pool; destroys it unless it is the bottom one.
  void pop();
  void addObject(GxObject* object);
  void removeObject(GxObject* object);
  /// Current pool, pushed on demand.
  GxAutoreleasePool* getCurrentPool();
  unsigned int poolCount() const;

 private:
  GxArray* m_poolArray;
  GxAutoreleasePool* m_currentPool = nullptr;
};

/// Gives a worker thread its own platform pool; Linux has none, so the scope is empty.
class GxThreadAutoreleaseScope {
 public:
  void createAutoreleasePool() {}
};

}  // namespace gx

#endif
