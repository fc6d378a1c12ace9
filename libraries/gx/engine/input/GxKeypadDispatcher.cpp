#include "input/GxKeypadDispatcher.h"

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "input/GxKeypadDelegate.h"

namespace gx {

GxKeypadHandler::~GxKeypadHandler() {
  if (GxObject* object = dynamic_cast<GxObject*>(m_pDelegate)) object->release();
}

GxKeypadHandler* GxKeypadHandler::handlerWithDelegate(GxKeypadDelegate* delegate) {
  GxKeypadHandler* handler = new GxKeypadHandler();
  if (!handler->initWithDelegate(delegate)) {
    handler->release();
    return nullptr;
  }
  return gxAutorelease(handler);
}

bool GxKeypadHandler::initWithDelegate(GxKeypadDelegate* delegate) {
  GX_ASSERT(delegate != nullptr, "It's a wrong delegate!");
  m_pDelegate = delegate;
  if (GxObject* object = dynamic_cast<GxObject*>(delegate)) object->retain();
  return true;
}

GxKeypadDispatcher::GxKeypadDispatcher()
    : m_pDelegates(GxArray::create()),
      m_pHandlersToAdd(gxCArrayNew(8)),
      m_pHandlersToRemove(gxCArrayNew(8)),
      m_inputStates(1, GxKeypadInputState{}) {
  m_pDelegates->retain();
}

GxKeypadDispatcher::~GxKeypadDispatcher() {
  GX_SAFE_RELEASE(m_pDelegates);
  if (m_pHandlersToAdd) gxCArrayFree(m_pHandlersToAdd);
  if (m_pHandlersToRemove) gxCArrayFree(m_pHandlersToRemove);
}

void GxKeypadDispatcher::addDelegate(GxKeypadDelegate* delegate) {
  if (!delegate) return;
  if (!m_bLocked) {
    forceAddDelegate(delegate);
  } else {
    gxCArrayAppendValue(m_pHandlersToAdd, delegate);
    m_bToAdd = true;
  }
}

void GxKeypadDispatcher::removeDelegate(GxKeypadDelegate* delegate) {
  if (!delegate) return;
  if (!m_bLocked) {
    forceRemoveDelegate(delegate);
  } else {
    gxCArrayAppendValue(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
  }
}

void GxKeypadDispatcher::forceAddDelegate(GxKeypadDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pDelegates, object) {
    if (static_cast<GxKeypadHandler*>(object)->getDelegate() == delegate) return;
  }
  if (GxKeypadHandler* handler = GxKeypadHandler::handlerWithDelegate(delegate)) m_pDelegates->addObject(handler);
}

void GxKeypadDispatcher::forceRemoveDelegate(GxKeypadDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pDelegates, object) {
    if (static_cast<GxKeypadHandler*>(object)->getDelegate() == delegate) {
      m_pDelegates->removeObject(object);
      return;
    }
  }
}

}  // namespace gx
