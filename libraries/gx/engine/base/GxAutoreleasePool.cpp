#include "base/GxAutoreleasePool.h"

#include "base/GxArray.h"
#include "base/GxLog.h"

namespace gx {

namespace {
GxAutoreleasePoolStack* g_sharedStack = nullptr;
}

GxAutoreleasePool::GxAutoreleasePool() : m_pManagedObjectArray(new GxArray()) {
  m_pManagedObjectArray->init();
}

GxAutoreleasePool::~GxAutoreleasePool() { delete m_pManagedObjectArray; }

void GxAutoreleasePool::addObject(GxObject* object) {
  m_pManagedObjectArray->addObject(object);
  GX_ASSERT(object->m_uReference > 1, "reference count should be greater than 1");
  ++object->m_uAutoReleaseCount;
  object->release();
}

void GxAutoreleasePool::removeObject(GxObject* object) {
  for (unsigned int i = 0; i < object->m_uAutoReleaseCount; ++i) {
    m_pManagedObjectArray->removeObject(object, false);
  }
}

void GxAutoreleasePool::clear() {
  const unsigned int count = m_pManagedObjectArray->count();
  if (count == 0) return;
  for (unsigned int i = count; i-- > 0;) {
    GxObject* object = m_pManagedObjectArray->objectAtIndex(i);
    if (!object) break;
    --object->m_uAutoReleaseCount;
  }
  m_pManagedObjectArray->removeAllObjects();
}

GxAutoreleasePoolStack* GxAutoreleasePoolStack::sharedStack() {
  if (!g_sharedStack) g_sharedStack = new GxAutoreleasePoolStack();
  return g_sharedStack;
}

void GxAutoreleasePoolStack::purgeSharedStack() {
  delete g_sharedStack;
  g_sharedStack = nullptr;
}

GxAutoreleasePoolStack::GxAutoreleasePoolStack() : m_pPoolArray(new GxArray()) { m_pPoolArray->init(); }

GxAutoreleasePoolStack::~GxAutoreleasePoolStack() {
  clearAll();
  m_pCurrentPool = nullptr;
  if (m_pPoolArray->count() > 0) m_pPoolArray->removeObjectAtIndex(0, true);
  delete m_pPoolArray;
}

void GxAutoreleasePoolStack::clearAll() {
  const unsigned int count = m_pPoolArray->count();
  for (unsigned int i = 0; i < count; ++i) {
    auto* pool = static_cast<GxAutoreleasePool*>(m_pPoolArray->objectAtIndex(i));
    if (!pool) break;
    pool->clear();
  }
}

void GxAutoreleasePoolStack::push() {
  auto* pool = new GxAutoreleasePool();
  m_pCurrentPool = pool;
  m_pPoolArray->addObject(pool);
  pool->release();
}

void GxAutoreleasePoolStack::pop() {
  if (!m_pCurrentPool) return;
  const unsigned int count = m_pPoolArray->count();
  m_pCurrentPool->clear();
  if (count < 2) return;
  m_pPoolArray->removeObjectAtIndex(count - 1, true);
  m_pCurrentPool = static_cast<GxAutoreleasePool*>(m_pPoolArray->objectAtIndex(count - 2));
}

void GxAutoreleasePoolStack::addObject(GxObject* object) { getCurrentPool()->addObject(object); }

void GxAutoreleasePoolStack::removeObject(GxObject* object) {
  GX_ASSERT(m_pCurrentPool, "current auto release pool should not be null");
  if (m_pCurrentPool) m_pCurrentPool->removeObject(object);
}

GxAutoreleasePool* GxAutoreleasePoolStack::getCurrentPool() {
  if (!m_pCurrentPool) push();
  GX_ASSERT(m_pCurrentPool, "current auto release pool should not be null");
  return m_pCurrentPool;
}

unsigned int GxAutoreleasePoolStack::poolCount() const { return m_pPoolArray->count(); }

}  // namespace gx
