#include "input/GxKeypadDispatcher.h"

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "input/GxKeypadDelegate.h"

namespace gx {

GxKeypadHandler::~GxKeypadHandler() {
  if (GxObject* object = dynamic_cast<GxObject*>(m_delegate)) object->release();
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
  m_delegate = delegate;
  if (GxObject* object = dynamic_cast<GxObject*>(delegate)) object->retain();
  return true;
}

GxKeypadDispatcher::GxKeypadDispatcher()
    : m_delegates(GxArray::create()),
      m_handlersToAdd(gxCArrayNew(8)),
      m_handlersToRemove(gxCArrayNew(8)),
      m_inputStates(1, GxKeypadInputState{}) {
  m_delegates->retain();
}

GxKeypadDispatcher::~GxKeypadDispatcher() {
  GX_SAFE_RELEASE(m_delegates);
  if (m_handlersToAdd) gxCArrayFree(m_handlersToAdd);
  if (m_handlersToRemove) gxCArrayFree(m_handlersToRemove);
}

void GxKeypadDispatcher::addDelegate(GxKeypadDelegate* delegate) {
  if (!delegate) return;
  if (m_lockDepth == 0) {
    forceAddDelegate(delegate);
  } else {
    gxCArrayAppendValue(m_handlersToAdd, delegate);
    m_toAdd = true;
  }
}

void GxKeypadDispatcher::removeDelegate(GxKeypadDelegate* delegate) {
  if (!delegate) return;
  if (m_lockDepth == 0) {
    forceRemoveDelegate(delegate);
  } else {
    gxCArrayAppendValue(m_handlersToRemove, delegate);
    m_toRemove = true;
  }
}

void GxKeypadDispatcher::dispatchControllerKey(int key, bool pressed) {
  ++m_lockDepth;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_delegates, object) {
    GxKeypadDelegate* delegate = static_cast<GxKeypadHandler*>(object)->getDelegate();
    if (!delegate) continue;
    if (pressed) {
      delegate->onControllerKey(key);
    } else {
      delegate->onControllerKeyReleased(key);
    }
  }
  unlock();
}

void GxKeypadDispatcher::dispatchKeypadKey(int type) {
  ++m_lockDepth;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_delegates, object) {
    GxKeypadDelegate* delegate = static_cast<GxKeypadHandler*>(object)->getDelegate();
    if (!delegate) continue;
    if (type == kTypeBackClicked) {
      delegate->keyBackClicked();
    } else if (type == kTypeMenuClicked) {
      delegate->keyMenuClicked();
    }
  }
  unlock();
}

void GxKeypadDispatcher::unlock() {
  if (--m_lockDepth > 0) return;
  if (m_toRemove) {
    m_toRemove = false;
    for (unsigned int i = 0; i < m_handlersToRemove->num; ++i)
      forceRemoveDelegate(static_cast<GxKeypadDelegate*>(m_handlersToRemove->arr[i]));
    gxCArrayRemoveAllValues(m_handlersToRemove);
  }
  if (m_toAdd) {
    m_toAdd = false;
    for (unsigned int i = 0; i < m_handlersToAdd->num; ++i)
      forceAddDelegate(static_cast<GxKeypadDelegate*>(m_handlersToAdd->arr[i]));
    gxCArrayRemoveAllValues(m_handlersToAdd);
  }
}

void GxKeypadDispatcher::forceAddDelegate(GxKeypadDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_delegates, object) {
    if (static_cast<GxKeypadHandler*>(object)->getDelegate() == delegate) return;
  }
  if (GxKeypadHandler* handler = GxKeypadHandler::handlerWithDelegate(delegate)) m_delegates->addObject(handler);
}

void GxKeypadDispatcher::forceRemoveDelegate(GxKeypadDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_delegates, object) {
    if (static_cast<GxKeypadHandler*>(object)->getDelegate() == delegate) {
      m_delegates->removeObject(object);
      return;
    }
  }
}

}  // namespace gx
