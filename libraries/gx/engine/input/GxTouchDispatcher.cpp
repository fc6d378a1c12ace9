#include "input/GxTouchDispatcher.h"

#include <algorithm>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchHandler.h"

namespace gx {

namespace {

bool lessPriority(GxObject* a, GxObject* b) {
  return static_cast<GxTouchHandler*>(a)->getPriority() < static_cast<GxTouchHandler*>(b)->getPriority();
}

void sortByPriority(GxArray* array) { std::sort(array->data->arr, array->data->arr + array->data->num, lessPriority); }

}  // namespace

GxTouchDispatcher::~GxTouchDispatcher() {
  GX_SAFE_RELEASE(m_pTargetedHandlers);
  GX_SAFE_RELEASE(m_pStandardHandlers);
  GX_SAFE_RELEASE(m_pHandlersToAdd);
  if (m_pHandlersToRemove) gxCArrayFree(m_pHandlersToRemove);
}

bool GxTouchDispatcher::init() {
  m_bDispatchEvents = true;
  m_pTargetedHandlers = new GxArray();
  m_pTargetedHandlers->initWithCapacity(8);
  m_pStandardHandlers = new GxArray();
  m_pStandardHandlers->initWithCapacity(4);
  m_pHandlersToAdd = new GxArray();
  m_pHandlersToAdd->initWithCapacity(8);
  m_pHandlersToRemove = gxCArrayNew(8);
  m_bToRemove = m_bToAdd = m_bToQuit = m_bLocked = false;
  m_bMultiTouch = true;
  return true;
}

void GxTouchDispatcher::forceAddHandler(GxTouchHandler* handler, GxArray* array) {
  unsigned int u = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(array, object) {
    GxTouchHandler* existing = static_cast<GxTouchHandler*>(object);
    if (existing->getPriority() < handler->getPriority()) ++u;
    if (existing->getDelegate() == handler->getDelegate()) {
      GX_ASSERT(false, "");
      return;
    }
  }
  array->insertObject(handler, u);
}

void GxTouchDispatcher::addHandler(GxTouchHandler* handler, bool targeted) {
  if (!handler->getDelegate()) return;
  if (!m_bLocked) {
    forceAddHandler(handler, targeted ? m_pTargetedHandlers : m_pStandardHandlers);
    return;
  }
  // A removal still waiting for this delegate is cancelled instead; its old handler stays.
  void* delegate = handler->getDelegate();
  if (gxCArrayContainsValue(m_pHandlersToRemove, delegate)) {
    gxCArrayRemoveValue(m_pHandlersToRemove, delegate);
    return;
  }
  m_pHandlersToAdd->addObject(handler);
  m_bToAdd = true;
}

void GxTouchDispatcher::addStandardDelegate(GxTouchDelegate* delegate, int priority) {
  addHandler(GxStandardTouchHandler::handlerWithDelegate(delegate, priority), false);
}

void GxTouchDispatcher::addTargetedDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches) {
  addHandler(GxTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches), true);
}

void GxTouchDispatcher::forceRemoveDelegate(GxTouchDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pStandardHandlers, object) {
    if (static_cast<GxTouchHandler*>(object)->getDelegate() == delegate) {
      m_pStandardHandlers->removeObject(object);
      break;
    }
  }
  GX_ARRAY_FOREACH(m_pTargetedHandlers, object) {
    if (static_cast<GxTouchHandler*>(object)->getDelegate() == delegate) {
      m_pTargetedHandlers->removeObject(object);
      break;
    }
  }
}

void GxTouchDispatcher::removeDelegate(GxTouchDelegate* delegate) {
  if (!delegate) return;
  if (!m_bLocked) {
    forceRemoveDelegate(delegate);
    return;
  }
  // An add still waiting for this delegate is cancelled instead.
  GxTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate);
  if (pending) {
    m_pHandlersToAdd->removeObject(pending);
    return;
  }
  gxCArrayAppendValue(m_pHandlersToRemove, delegate);
  m_bToRemove = true;
}

void GxTouchDispatcher::forceRemoveAllDelegates() {
  m_pStandardHandlers->removeAllObjects();
  m_pTargetedHandlers->removeAllObjects();
}

void GxTouchDispatcher::removeAllDelegates() {
  if (m_bLocked)
    m_bToQuit = true;
  else
    forceRemoveAllDelegates();
}

GxTouchHandler* GxTouchDispatcher::findHandler(GxArray* array, GxTouchDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(array, object) {
    GxTouchHandler* handler = static_cast<GxTouchHandler*>(object);
    if (handler->getDelegate() == delegate) return handler;
  }
  return nullptr;
}

GxTouchHandler* GxTouchDispatcher::findHandler(GxTouchDelegate* delegate) {
  GxTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate);
  return handler ? handler : findHandler(m_pStandardHandlers, delegate);
}

void GxTouchDispatcher::setPriority(int priority, GxTouchDelegate* delegate) {
  GxTouchHandler* handler = delegate ? findHandler(delegate) : nullptr;
  GX_ASSERT(handler != nullptr, "");
  if (!handler || handler->getPriority() == priority) return;
  handler->setPriority(priority);
  sortByPriority(m_pTargetedHandlers);
  sortByPriority(m_pStandardHandlers);
}

void GxTouchDispatcher::touches(GxSet* pTouches, GxEvent* event, unsigned int index) {
  GX_ASSERT(index < kGxTouchMax, "");
  if (index >= kGxTouchMax || !pTouches) return;
  m_bLocked = true;

  const unsigned int targetedCount = m_pTargetedHandlers->count();
  const unsigned int standardCount = m_pStandardHandlers->count();
  bool ownsSet = false;
  GxSet* mutableTouches = pTouches;
  if (!m_bMultiTouch) {
    ownsSet = true;
    mutableTouches = new GxSet();
    for (GxObject* object : *pTouches) {
      if (static_cast<GxTouch*>(object)->getID() == 0) {
        mutableTouches->addObject(object);
        break;
      }
    }
  } else if (targetedCount && standardCount) {
    ownsSet = true;
    mutableTouches = pTouches->mutableCopy();
  }

  if (targetedCount > 0) {
    for (GxObject* touchObject : *pTouches) {
      GxTouch* touch = static_cast<GxTouch*>(touchObject);
      if (!m_bMultiTouch && touch->getID() != 0) continue;
      GxObject* object = nullptr;
      GX_ARRAY_FOREACH(m_pTargetedHandlers, object) {
        GxTargetedTouchHandler* handler = static_cast<GxTargetedTouchHandler*>(object);
        GxTouchDelegate* delegate = handler->getDelegate();
        if (!delegate) continue;
        bool claimed = false;
        if (index == kGxTouchBegan) {
          claimed = delegate->gxTouchBegan(touch, event);
          if (claimed) handler->getClaimedTouches()->addObject(touch);
        } else if (handler->getClaimedTouches()->containsObject(touch)) {
          claimed = true;
          switch (index) {
            case kGxTouchMoved:
              delegate->gxTouchMoved(touch, event);
              break;
            case kGxTouchEnded:
              delegate->gxTouchEnded(touch, event);
              handler->getClaimedTouches()->removeObject(touch);
              break;
            case kGxTouchCancelled:
              delegate->gxTouchCancelled(touch, event);
              handler->getClaimedTouches()->removeObject(touch);
              break;
          }
        }
        if (claimed && handler->isSwallowsTouches()) {
          if (ownsSet) mutableTouches->removeObject(touch);
          break;
        }
      }
    }
  }

  if (standardCount > 0 && mutableTouches->count() > 0) {
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH(m_pStandardHandlers, object) {
      GxTouchDelegate* delegate = static_cast<GxTouchHandler*>(object)->getDelegate();
      if (!delegate) continue;
      switch (index) {
        case kGxTouchBegan:
          delegate->gxTouchesBegan(mutableTouches, event);
          break;
        case kGxTouchMoved:
          delegate->gxTouchesMoved(mutableTouches, event);
          break;
        case kGxTouchEnded:
          delegate->gxTouchesEnded(mutableTouches, event);
          break;
        case kGxTouchCancelled:
          delegate->gxTouchesCancelled(mutableTouches, event);
          break;
      }
    }
  }

  if (ownsSet) mutableTouches->release();
  m_bLocked = false;

  if (m_bToRemove) {
    m_bToRemove = false;
    for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i)
      forceRemoveDelegate(static_cast<GxTouchDelegate*>(m_pHandlersToRemove->arr[i]));
    gxCArrayRemoveAllValues(m_pHandlersToRemove);
  }
  if (m_bToAdd) {
    m_bToAdd = false;
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH(m_pHandlersToAdd, object) {
      GxTouchHandler* handler = static_cast<GxTouchHandler*>(object);
      forceAddHandler(handler,
                      dynamic_cast<GxTargetedTouchHandler*>(handler) ? m_pTargetedHandlers : m_pStandardHandlers);
    }
    m_pHandlersToAdd->removeAllObjects();
  }
  if (m_bToQuit) {
    m_bToQuit = false;
    forceRemoveAllDelegates();
  }
}

void GxTouchDispatcher::touchesBegan(GxSet* touches, GxEvent* event) {
  if (m_bDispatchEvents) this->touches(touches, event, kGxTouchBegan);
}

void GxTouchDispatcher::touchesMoved(GxSet* touches, GxEvent* event) {
  if (m_bDispatchEvents) this->touches(touches, event, kGxTouchMoved);
}

void GxTouchDispatcher::touchesEnded(GxSet* touches, GxEvent* event) {
  if (m_bDispatchEvents) this->touches(touches, event, kGxTouchEnded);
}

void GxTouchDispatcher::touchesCancelled(GxSet* touches, GxEvent* event) {
  if (m_bDispatchEvents) this->touches(touches, event, kGxTouchCancelled);
}

}  // namespace gx
