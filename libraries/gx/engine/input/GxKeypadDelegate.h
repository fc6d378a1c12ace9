#ifndef GX_INPUT_GXKEYPADDELEGATE_H
#define GX_INPUT_GXKEYPADDELEGATE_H

#include "base/GxObject.h"

namespace gx {

/// Receiver of hardware keys. An object registered as a keypad delegate must also be a GxObject.
class GxKeypadDelegate {
 public:
  virtual ~GxKeypadDelegate() = default;
  /// The back key. Left as it is here, the press goes on to the delegate registered before.
  virtual void keyBackClicked();
  /// The menu key, passed on in the same way.
  virtual void keyMenuClicked();
  /// A game-controller key went down.
  virtual void onControllerKey(int keyCode) {}
  /// A game-controller key went up.
  virtual void onControllerKeyReleased(int keyCode) {}
};

/// A registration of a keypad delegate; retains the delegate until the registration is removed.
/// A delegate must stay alive while registered; once removed, its handler (which an autorelease
/// pool may still hold) no longer touches it, so it may go at once.
class GxKeypadHandler : public GxObject {
 public:
  ~GxKeypadHandler() override;
  /// Null when the initialisation fails.
  static GxKeypadHandler* handlerWithDelegate(GxKeypadDelegate* delegate);
  /// Asserts when the delegate is null and leaves the handler without one; always true.
  virtual bool initWithDelegate(GxKeypadDelegate* delegate);
  /// Null once the registration was removed.
  GxKeypadDelegate* getDelegate() const { return m_delegate; }
  /// Forgets the delegate and releases it; the dispatcher calls it when it removes the handler.
  void releaseDelegate();

 private:
  GxKeypadDelegate* m_delegate = nullptr;
  GxObject* m_delegateObject = nullptr;  ///< the delegate's object base, found when it was stored
};

}  // namespace gx

#endif
