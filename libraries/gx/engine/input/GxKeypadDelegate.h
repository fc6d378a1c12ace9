#ifndef GX_INPUT_GXKEYPADDELEGATE_H
#define GX_INPUT_GXKEYPADDELEGATE_H

#include "base/GxObject.h"

namespace gx {

/// Receiver of hardware keys. An object registered as a keypad delegate must also be a GxObject.
class GxKeypadDelegate {
 public:
  virtual ~GxKeypadDelegate() = default;
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
  /// A game-controller key went down.
  virtual void onControllerKey(int keyCode) {}
  /// A game-controller key went up.
  virtual void onControllerKeyReleased(int keyCode) {}
};

/// A registration of a keypad delegate; retains the delegate.
class GxKeypadHandler : public GxObject {
 public:
  ~GxKeypadHandler() override;
  /// Null when the initialisation fails.
  static GxKeypadHandler* handlerWithDelegate(GxKeypadDelegate* delegate);
  /// Asserts when the delegate is null and leaves the handler without one; always true.
  virtual bool initWithDelegate(GxKeypadDelegate* delegate);
  GxKeypadDelegate* getDelegate() const { return m_delegate; }

 private:
  GxKeypadDelegate* m_delegate = nullptr;
};

}  // namespace gx

#endif
