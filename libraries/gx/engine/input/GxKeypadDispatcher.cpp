/*
 * Registers keypad delegates and delivers key events to them. Back and menu presses go from the
 * latest registration to the earliest and stop at the first delegate that handles them; controller
 * keys go to each delegate in registration order. Both run through dispatch, which raises
 * m_lockDepth so that additions and removals made by a delegate during the walk are queued and
 * applied when the outermost walk ends. Each delegate is wrapped in a GxKeypadHandler, which holds
 * the reference to it.
 */
#include "input/GxKeypadDispatcher.h"

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "input/GxKeypadDelegate.h"

namespace gx {

namespace {
// Set by the keys' bodies in GxKeypadDelegate itself: the delegate did not handle the key.
bool s_keyPassedOn = false;
}  // namespace

// An override that does not call this body leaves the flag false and so ends the walk; one that
// calls it passes the key on.
void GxKeypadDelegate::keyBackClicked() { s_keyPassedOn = true; }

void GxKeypadDelegate::keyMenuClicked() { s_keyPassedOn = true; }

GxKeypadHandler::~GxKeypadHandler() { releaseDelegate(); }

void GxKeypadHandler::releaseDelegate() {
  // The fields are cleared before the release because that may destroy the delegate, and code run
  // on the way must not find it here. A second call finds null and does nothing, so the destructor
  // can follow an earlier release.
  GxObject* object = m_delegateObject;
  m_delegate = nullptr;
  m_delegateObject = nullptr;
  if (object) object->release();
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
  // The two classes are unrelated, so the object base is found by a run-time cast. It gives null
  // for a delegate that is not a GxObject, which is then stored without being retained.
  m_delegateObject = dynamic_cast<GxObject*>(delegate);
  if (m_delegateObject) m_delegateObject->retain();
  return true;
}

GxKeypadDispatcher::GxKeypadDispatcher()
    : m_delegates(GxArray::create()),
      m_handlersToAdd(gxCArrayNew(8)),
      m_handlersToRemove(gxCArrayNew(8)),
      m_inputStates(1, GxKeypadInputState{}) {
  // Paired with the release in the destructor.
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

void GxKeypadDispatcher::removeAllDelegates() {
  if (m_lockDepth > 0) {
    // The list is being walked, so its current delegates are only queued for removal. Additions
    // still waiting are dropped, or they would be registered after the walk.
    GxObject* object = nullptr;
    GX_ARRAY_FOREACH(m_delegates, object) {
      gxCArrayAppendValue(m_handlersToRemove, static_cast<GxKeypadHandler*>(object)->getDelegate());
    }
    m_toRemove = true;
    gxCArrayRemoveAllValues(m_handlersToAdd);
    m_toAdd = false;
    return;
  }
  // The list is emptied before any delegate is released, so one that goes away and removes
  // itself on the way finds nothing left to change.
  std::vector<GxKeypadHandler*> handlers;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_delegates, object) {
    // Keeps the handler alive once the list lets go of it; the loop below gives this reference
    // back.
    object->retain();
    handlers.push_back(static_cast<GxKeypadHandler*>(object));
  }
  m_delegates->removeAllObjects();
  for (GxKeypadHandler* handler : handlers) {
    handler->releaseDelegate();
    handler->release();
  }
}

void GxKeypadDispatcher::dispatchKeypadMessage(int type) {
  if (type != kTypeBackClicked && type != kTypeMenuClicked) return;
  dispatch(true, [type](GxKeypadDelegate* delegate) {
    // A walk started from inside a delegate's handler keeps the outer one's answer.
    const bool outer = s_keyPassedOn;
    // Cleared before each delegate, so the answer read afterwards is this delegate's own.
    s_keyPassedOn = false;
    if (type == kTypeBackClicked) {
      delegate->keyBackClicked();
    } else {
      delegate->keyMenuClicked();
    }
    const bool passedOn = s_keyPassedOn;
    s_keyPassedOn = outer;
    return passedOn;
  });
}

void GxKeypadDispatcher::dispatchControllerKey(int key, bool pressed) {
  dispatch(false, [key, pressed](GxKeypadDelegate* delegate) {
    if (pressed) {
      delegate->onControllerKey(key);
    } else {
      delegate->onControllerKeyReleased(key);
    }
    // Controller keys are not consumed: the walk goes on to the next delegate whatever this one
    // did.
    return true;
  });
}

// Calls each delegate until one call returns false. With three handlers the indices run 2, 1, 0
// when the latest comes first, and 0, 1, 2 otherwise.
void GxKeypadDispatcher::dispatch(bool latestFirst, const std::function<bool(GxKeypadDelegate*)>& call) {
  ++m_lockDepth;
  // Locked, the list keeps its handlers, and each handler its delegate, until the walk ends.
  const unsigned int count = m_delegates->count();
  for (unsigned int step = 0; step < count; ++step) {
    GxObject* object = m_delegates->objectAtIndex(latestFirst ? count - 1 - step : step);
    GxKeypadDelegate* delegate = static_cast<GxKeypadHandler*>(object)->getDelegate();
    if (delegate && !call(delegate)) break;
  }
  // A nested walk leaves the queues alone, since the outer one is still using the list.
  if (--m_lockDepth > 0) return;
  // Removals come before additions, so a delegate removed and then added again during the walk
  // ends up registered, as the latest.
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

// A delegate that is already registered keeps its handler and its place in the order.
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
    auto* handler = static_cast<GxKeypadHandler*>(object);
    // forceAddDelegate refuses duplicates, so the first match is the only one. The search ends
    // there, as the list has just changed; an unknown delegate changes nothing.
    if (handler->getDelegate() == delegate) {
      // The handler may outlive this in an autorelease pool; it lets go of the delegate now.
      handler->retain();
      m_delegates->removeObject(handler);
      handler->releaseDelegate();
      handler->release();
      return;
    }
  }
}

}  // namespace gx
