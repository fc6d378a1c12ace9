/*
 * Postpones releases: an object handed to a pool stays referenced by that pool's array until the
 * pool is cleared. Pools are nested on a shared stack that is created on first use, and objects go
 * to the pool on top. The stack's array owns the pools, while m_currentPool merely points at the
 * last one, so push and pop must change both together.
 */
#include "base/GxAutoreleasePool.h"

#include "base/GxArray.h"
#include "base/GxLog.h"

namespace gx {

namespace {
GxAutoreleasePoolStack* g_sharedStack = nullptr;
}

GxAutoreleasePool::GxAutoreleasePool() : m_managedObjectArray(new GxArray()) {
  m_managedObjectArray->init();
}

GxAutoreleasePool::~GxAutoreleasePool() { delete m_managedObjectArray; }

// The array's own retain comes first, so release() gives back the caller's reference without
// destroying the object: a count of 1 goes to 2 and back to 1.
void GxAutoreleasePool::addObject(GxObject* object) {
  m_managedObjectArray->addObject(object);
  GX_ASSERT(object->m_reference > 1, "reference count should be greater than 1");
  ++object->m_autoReleaseCount;
  object->release();
}

void GxAutoreleasePool::removeObject(GxObject* object) {
  for (unsigned int i = 0; i < object->m_autoReleaseCount; ++i) {
    m_managedObjectArray->removeObject(object, false);
  }
}

void GxAutoreleasePool::clear() {
  const unsigned int count = m_managedObjectArray->count();
  if (count == 0) return;
  // The counters go down before removeAllObjects(), because that call may destroy the objects and
  // leave nothing to write to.
  for (unsigned int i = count; i-- > 0;) {
    GxObject* object = m_managedObjectArray->objectAtIndex(i);
    if (!object) break;
    --object->m_autoReleaseCount;
  }
  m_managedObjectArray->removeAllObjects();
}

GxAutoreleasePoolStack* GxAutoreleasePoolStack::sharedStack() {
  if (!g_sharedStack) g_sharedStack = new GxAutoreleasePoolStack();
  return g_sharedStack;
}

void GxAutoreleasePoolStack::purgeSharedStack() {
  delete g_sharedStack;
  g_sharedStack = nullptr;
}

GxAutoreleasePoolStack::GxAutoreleasePoolStack() : m_poolArray(new GxArray()) { m_poolArray->init(); }

GxAutoreleasePoolStack::~GxAutoreleasePoolStack() {
  clearAll();
  m_currentPool = nullptr;
  if (m_poolArray->count() > 0) m_poolArray->removeObjectAtIndex(0, true);
  delete m_poolArray;
}

void GxAutoreleasePoolStack::clearAll() {
  const unsigned int count = m_poolArray->count();
  for (unsigned int i = 0; i < count; ++i) {
    auto* pool = static_cast<GxAutoreleasePool*>(m_poolArray->objectAtIndex(i));
    if (!pool) break;
    pool->clear();
  }
}

void GxAutoreleasePoolStack::push() {
  auto* pool = new GxAutoreleasePool();
  m_currentPool = pool;
  m_poolArray->addObject(pool);
  // Gives back the reference that came with new, which leaves m_poolArray as the owner.
  pool->release();
}

void GxAutoreleasePoolStack::pop() {
  if (!m_currentPool) return;
  const unsigned int count = m_poolArray->count();
  m_currentPool->clear();
  if (count < 2) return;
  m_poolArray->removeObjectAtIndex(count - 1, true);
  // count was read before the removal, so the new top is at count - 2: with 3 pools, index 2 goes
  // and index 1 becomes current.
  m_currentPool = static_cast<GxAutoreleasePool*>(m_poolArray->objectAtIndex(count - 2));
}

void GxAutoreleasePoolStack::addObject(GxObject* object) { getCurrentPool()->addObject(object); }

void GxAutoreleasePoolStack::removeObject(GxObject* object) {
  GX_ASSERT(m_currentPool, "current auto release pool should not be null");
  if (m_currentPool) m_currentPool->removeObject(object);
}

GxAutoreleasePool* GxAutoreleasePoolStack::getCurrentPool() {
  if (!m_currentPool) push();
  GX_ASSERT(m_currentPool, "current auto release pool should not be null");
  return m_currentPool;
}

unsigned int GxAutoreleasePoolStack::poolCount() const { return m_poolArray->count(); }

}  // namespace gx
