/*
 * Ties a delegate to its priority and owns one reference to it, from initWithDelegate until
 * releaseDelegate or the handler's destruction. The factory methods return autoreleased handlers,
 * so a caller that wants to keep one must retain it.
 */
#include "input/GxTouchHandler.h"

#include "base/GxLog.h"
#include "base/GxSet.h"
#include "input/GxTouchDelegate.h"

namespace gx {

GxTouchHandler::~GxTouchHandler() { releaseDelegate(); }

// Both fields are cleared before the release, so a delegate whose destructor reaches back to this
// handler finds it empty, and a second call does nothing.
void GxTouchHandler::releaseDelegate() {
  GxObject* object = m_delegateObject;
  m_delegate = nullptr;
  m_delegateObject = nullptr;
  if (object) object->release();
}

bool GxTouchHandler::initWithDelegate(GxTouchDelegate* delegate, int priority) {
  GX_ASSERT(delegate != nullptr, "touch delegate should not be null");
  m_delegate = delegate;
  // GxTouchDelegate has no reference count of its own, so the cast looks for the GxObject base of
  // the same object; without one, nothing is retained.
  m_delegateObject = dynamic_cast<GxObject*>(delegate);
  if (m_delegateObject) m_delegateObject->retain();
  m_priority = priority;
  m_enabledSelectors = 0;
  return true;
}

GxStandardTouchHandler* GxStandardTouchHandler::handlerWithDelegate(GxTouchDelegate* delegate, int priority) {
  GxStandardTouchHandler* handler = new GxStandardTouchHandler();
  handler->initWithDelegate(delegate, priority);
  return gxAutorelease(handler);
}

GxTargetedTouchHandler::~GxTargetedTouchHandler() { GX_SAFE_RELEASE(m_claimedTouches); }

GxTargetedTouchHandler* GxTargetedTouchHandler::handlerWithDelegate(GxTouchDelegate* delegate, int priority,
                                                                    bool swallow) {
  GxTargetedTouchHandler* handler = new GxTargetedTouchHandler();
  handler->initWithDelegate(delegate, priority, swallow);
  return gxAutorelease(handler);
}

bool GxTargetedTouchHandler::initWithDelegate(GxTouchDelegate* delegate, int priority, bool swallow) {
  GxTouchHandler::initWithDelegate(delegate, priority);
  m_claimedTouches = new GxSet();
  m_swallowsTouches = swallow;
  return true;
}

}  // namespace gx
