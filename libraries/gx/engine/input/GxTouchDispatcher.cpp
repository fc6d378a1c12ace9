/*
 * Routes touch events to delegates through two handler lists kept in priority order. The
 * touchesBegan to touchesCancelled entry points test the on/off flag and pass their phase to
 * touches(), which offers each touch to the targeted handlers and hands what was not swallowed to
 * the standard ones. A lock depth counts running dispatches; while it is above zero, adds,
 * removals and a full clear are queued, and the outermost dispatch applies them at its end. init()
 * has to run before registration or dispatch, since it creates the lists.
 */
#include "input/GxTouchDispatcher.h"

#include <algorithm>
#include <vector>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchHandler.h"

namespace gx {

namespace {

// The comparison is strict, as std::sort demands: handlers of equal priority compare false both
// ways.
bool lessPriority(GxObject* a, GxObject* b) {
  return static_cast<GxTouchHandler*>(a)->getPriority() < static_cast<GxTouchHandler*>(b)->getPriority();
}

void sortByPriority(GxArray* array) { std::sort(array->data->arr, array->data->arr + array->data->num, lessPriority); }

// Takes a handler out of `array`; the handler lets go of its delegate at once, since an
// autorelease pool may keep the handler itself for the rest of the frame.
void dropHandler(GxArray* array, GxTouchHandler* handler) {
  // The extra retain keeps the handler alive across removeObject, which may give up the last other
  // reference, so releaseDelegate still has an object to work on.
  handler->retain();
  array->removeObject(handler);
  handler->releaseDelegate();
  handler->release();
}

// Empties `array` before any delegate is released, so a delegate that goes away and removes
// itself on the way finds nothing left to change.
void dropAllHandlers(GxArray* array) {
  std::vector<GxTouchHandler*> handlers;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(array, object) {
    object->retain();
    handlers.push_back(static_cast<GxTouchHandler*>(object));
  }
  array->removeAllObjects();
  for (GxTouchHandler* handler : handlers) {
    handler->releaseDelegate();
    handler->release();
  }
}

}  // namespace

GxTouchDispatcher::~GxTouchDispatcher() {
  GX_SAFE_RELEASE(m_targetedHandlers);
  GX_SAFE_RELEASE(m_standardHandlers);
  GX_SAFE_RELEASE(m_handlersToAdd);
  if (m_handlersToRemove) gxCArrayFree(m_handlersToRemove);
}

// m_dispatchEvents is false until this runs, so the four phase entry points do nothing before it;
// touches() itself does not look at that flag.
bool GxTouchDispatcher::init() {
  m_dispatchEvents = true;
  m_targetedHandlers = new GxArray();
  m_targetedHandlers->initWithCapacity(8);
  m_standardHandlers = new GxArray();
  m_standardHandlers->initWithCapacity(4);
  m_handlersToAdd = new GxArray();
  m_handlersToAdd->initWithCapacity(8);
  m_handlersToRemove = gxCArrayNew(8);
  m_toRemove = m_toAdd = m_toQuit = false;
  m_lockDepth = 0;
  m_multiTouch = true;
  return true;
}

// The insert position is the number of handlers with a strictly lower priority, so a newcomer goes
// ahead of its equals: with -1, 0, 0, 5 in the list, a new 0 gets u = 1. A delegate already in
// this same list is refused; the other list is not searched.
void GxTouchDispatcher::forceAddHandler(GxTouchHandler* handler, GxArray* array) {
  unsigned int u = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(array, object) {
    GxTouchHandler* existing = static_cast<GxTouchHandler*>(object);
    if (existing->getPriority() < handler->getPriority()) ++u;
    if (existing->getDelegate() == handler->getDelegate()) {
      GX_ASSERT(false, "");
      handler->releaseDelegate();
      return;
    }
  }
  array->insertObject(handler, u);
}

// A handler made with a null delegate is ignored. With no dispatch running the list changes at
// once; otherwise the handler waits and hears nothing of the current event.
void GxTouchDispatcher::addHandler(GxTouchHandler* handler, bool targeted) {
  if (!handler->getDelegate()) return;
  if (m_lockDepth == 0) {
    forceAddHandler(handler, targeted ? m_targetedHandlers : m_standardHandlers);
    return;
  }
  // A removal still waiting for this delegate is cancelled instead; its old handler stays.
  void* delegate = handler->getDelegate();
  if (gxCArrayContainsValue(m_handlersToRemove, delegate)) {
    gxCArrayRemoveValue(m_handlersToRemove, delegate);
    handler->releaseDelegate();
    return;
  }
  m_handlersToAdd->addObject(handler);
  m_toAdd = true;
}

void GxTouchDispatcher::addStandardDelegate(GxTouchDelegate* delegate, int priority) {
  addHandler(GxStandardTouchHandler::handlerWithDelegate(delegate, priority), false);
}

void GxTouchDispatcher::addTargetedDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches) {
  addHandler(GxTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches), true);
}

// Looks in both lists, since a delegate may be registered in each. Each loop is left right after a
// drop because the array it walks has just changed.
void GxTouchDispatcher::forceRemoveDelegate(GxTouchDelegate* delegate) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_standardHandlers, object) {
    if (static_cast<GxTouchHandler*>(object)->getDelegate() == delegate) {
      dropHandler(m_standardHandlers, static_cast<GxTouchHandler*>(object));
      break;
    }
  }
  GX_ARRAY_FOREACH(m_targetedHandlers, object) {
    if (static_cast<GxTouchHandler*>(object)->getDelegate() == delegate) {
      dropHandler(m_targetedHandlers, static_cast<GxTouchHandler*>(object));
      break;
    }
  }
}

// During a dispatch a registered delegate stays in its list, retained by its handler, until the
// outermost dispatch ends, so it can still be called for the current event.
void GxTouchDispatcher::removeDelegate(GxTouchDelegate* delegate) {
  if (!delegate) return;
  if (m_lockDepth == 0) {
    forceRemoveDelegate(delegate);
    return;
  }
  // An add still waiting for this delegate is cancelled instead.
  GxTouchHandler* pending = findHandler(m_handlersToAdd, delegate);
  if (pending) {
    dropHandler(m_handlersToAdd, pending);
    return;
  }
  gxCArrayAppendValue(m_handlersToRemove, delegate);
  m_toRemove = true;
}

void GxTouchDispatcher::forceRemoveAllDelegates() {
  dropAllHandlers(m_standardHandlers);
  dropAllHandlers(m_targetedHandlers);
}

// The deferred clear is applied after the waiting removals and adds, so delegates added during the
// same dispatch go too.
void GxTouchDispatcher::removeAllDelegates() {
  if (m_lockDepth > 0)
    m_toQuit = true;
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

// Waiting adds are not searched: a delegate added during a dispatch is not found until the
// outermost one has ended.
GxTouchHandler* GxTouchDispatcher::findHandler(GxTouchDelegate* delegate) {
  GxTouchHandler* handler = findHandler(m_targetedHandlers, delegate);
  return handler ? handler : findHandler(m_standardHandlers, delegate);
}

void GxTouchDispatcher::setPriority(int priority, GxTouchDelegate* delegate) {
  GxTouchHandler* handler = delegate ? findHandler(delegate) : nullptr;
  GX_ASSERT(handler != nullptr, "");
  if (!handler || handler->getPriority() == priority) return;
  handler->setPriority(priority);
  sortByPriority(m_targetedHandlers);
  sortByPriority(m_standardHandlers);
}

// Runs one phase for a set of touches. Raising the lock depth first keeps adds and removals out of
// both lists while they are walked, so the counts read below stay valid.
void GxTouchDispatcher::touches(GxSet* touches, GxEvent* event, unsigned int index) {
  GX_ASSERT(index < kGxTouchMax, "");
  if (index >= kGxTouchMax || !touches) return;
  ++m_lockDepth;

  const unsigned int targetedCount = m_targetedHandlers->count();
  const unsigned int standardCount = m_standardHandlers->count();
  bool ownsSet = false;
  GxSet* mutableTouches = touches;
  // With multi-touch off the standard delegates get a set holding just the touch with id 0; if the
  // event has none, the set stays empty and they are not called.
  if (!m_multiTouch) {
    ownsSet = true;
    mutableTouches = new GxSet();
    for (GxObject* object : *touches) {
      if (static_cast<GxTouch*>(object)->getID() == 0) {
        mutableTouches->addObject(object);
        break;
      }
    }
  } else if (targetedCount && standardCount) {
    // Swallowed touches are taken out of a copy, so the caller's set, which the loop below walks,
    // is left alone. With just one kind of handler registered no copy is needed: either nothing is
    // swallowed or no standard delegate reads the set.
    ownsSet = true;
    mutableTouches = touches->mutableCopy();
  }

  if (targetedCount > 0) {
    for (GxObject* touchObject : *touches) {
      GxTouch* touch = static_cast<GxTouch*>(touchObject);
      if (!m_multiTouch && touch->getID() != 0) continue;
      GxObject* object = nullptr;
      GX_ARRAY_FOREACH(m_targetedHandlers, object) {
        GxTargetedTouchHandler* handler = static_cast<GxTargetedTouchHandler*>(object);
        GxTouchDelegate* delegate = handler->getDelegate();
        if (!delegate) continue;
        bool claimed = false;
        // Claims are made in the began phase alone; later phases reach a handler just for touches
        // in its claimed set. The set is asked right before the call, so once a nested dispatch
        // has cancelled a touch, the outer move no longer reaches the handlers further on.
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
        // claimed is true in the later phases too, so a swallowed touch stays hidden from the
        // handlers after this one and from standard delegates until it ends. Example: touches A
        // and B begin and a handler swallows A; the standard delegates receive a set with B alone.
        if (claimed && handler->isSwallowsTouches()) {
          if (ownsSet) mutableTouches->removeObject(touch);
          break;
        }
      }
    }
  }

  if (standardCount > 0 && mutableTouches->count() > 0) {
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH(m_standardHandlers, object) {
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
  // A dispatch started by a handler (a touch taken over and cancelled for the others) leaves
  // the waiting changes to the outermost one.
  if (--m_lockDepth > 0) return;

  // The depth is back to 0 here, so a delegate that unregisters others while it is being released
  // changes the lists directly. Removals go before adds, and each flag is cleared before its queue
  // is worked through.
  if (m_toRemove) {
    m_toRemove = false;
    for (unsigned int i = 0; i < m_handlersToRemove->num; ++i)
      forceRemoveDelegate(static_cast<GxTouchDelegate*>(m_handlersToRemove->arr[i]));
    gxCArrayRemoveAllValues(m_handlersToRemove);
  }
  if (m_toAdd) {
    m_toAdd = false;
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH(m_handlersToAdd, object) {
      GxTouchHandler* handler = static_cast<GxTouchHandler*>(object);
      // The queue mixes both kinds of handler, so the class of each one picks its list.
      forceAddHandler(handler,
                      dynamic_cast<GxTargetedTouchHandler*>(handler) ? m_targetedHandlers : m_standardHandlers);
    }
    m_handlersToAdd->removeAllObjects();
  }
  if (m_toQuit) {
    m_toQuit = false;
    forceRemoveAllDelegates();
  }
}

void GxTouchDispatcher::touchesBegan(GxSet* touches, GxEvent* event) {
  if (m_dispatchEvents) this->touches(touches, event, kGxTouchBegan);
}

void GxTouchDispatcher::touchesMoved(GxSet* touches, GxEvent* event) {
  if (m_dispatchEvents) this->touches(touches, event, kGxTouchMoved);
}

void GxTouchDispatcher::touchesEnded(GxSet* touches, GxEvent* event) {
  if (m_dispatchEvents) this->touches(touches, event, kGxTouchEnded);
}

void GxTouchDispatcher::touchesCancelled(GxSet* touches, GxEvent* event) {
  if (m_dispatchEvents) this->touches(touches, event, kGxTouchCancelled);
}

}  // namespace gx
