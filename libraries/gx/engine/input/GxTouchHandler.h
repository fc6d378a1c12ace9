#ifndef GX_INPUT_GXTOUCHHANDLER_H
#define GX_INPUT_GXTOUCHHANDLER_H

#include "base/GxObject.h"

namespace gx {

class GxSet;
class GxTouchDelegate;

/// A registration of a touch delegate with its priority; retains the delegate until the
/// dispatcher drops the registration. A delegate must stay alive while registered; once removed
/// (or refused), its handler, which an autorelease pool may still hold, no longer touches it,
/// so the delegate may go at once.
class GxTouchHandler : public GxObject {
 public:
  ~GxTouchHandler() override;
  /// Asserts when the delegate is null and leaves the handler without one; always true.
  virtual bool initWithDelegate(GxTouchDelegate* delegate, int priority);

  /// Null once the dispatcher dropped the registration.
  GxTouchDelegate* getDelegate() const { return m_delegate; }
  /// Forgets the delegate and releases it.
  void releaseDelegate();
  int getPriority() const { return m_priority; }
  void setPriority(int priority) { m_priority = priority; }

 protected:
  GxTouchDelegate* m_delegate = nullptr;
  GxObject* m_delegateObject = nullptr;  ///< the delegate's object base, found when it was stored
  int m_priority = 0;
  int m_enabledSelectors = 0;
};

/// Registration of a standard delegate.
class GxStandardTouchHandler : public GxTouchHandler {
 public:
  static GxStandardTouchHandler* handlerWithDelegate(GxTouchDelegate* delegate, int priority);
};

/// Registration of a targeted delegate, with the touches it claimed.
class GxTargetedTouchHandler : public GxTouchHandler {
 public:
  ~GxTargetedTouchHandler() override;
  static GxTargetedTouchHandler* handlerWithDelegate(GxTouchDelegate* delegate, int priority, bool swallow);
  bool initWithDelegate(GxTouchDelegate* delegate, int priority, bool swallow);

  bool isSwallowsTouches() const { return m_swallowsTouches; }
  void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }
  GxSet* getClaimedTouches() const { return m_claimedTouches; }

 private:
  using GxTouchHandler::initWithDelegate;
  bool m_swallowsTouches = false;
  GxSet* m_claimedTouches = nullptr;
};

}  // namespace gx

#endif
