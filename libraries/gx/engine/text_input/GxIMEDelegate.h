#ifndef GX_TEXT_INPUT_GXIMEDELEGATE_H
#define GX_TEXT_INPUT_GXIMEDELEGATE_H

#include <cstddef>

#include "base/GxGeometry.h"

namespace gx {

/// The keyboard's rectangle before and after its animation, in design units.
struct GxKeyboardNotificationInfo {
  GxRect begin;
  GxRect end;
  float duration = 0;
};

/// Something that can take typed text. Known to the text-input dispatcher for its whole life;
/// at most one delegate is attached to the keyboard at a time.
class GxIMEDelegate {
 public:
  virtual ~GxIMEDelegate();

  /// Asks the dispatcher to attach this delegate; true when it did.
  virtual bool attachWithIME();
  /// Asks the dispatcher to detach this delegate; true when it did.
  virtual bool detachWithIME();

  virtual bool canAttachWithIME() { return false; }
  virtual void didAttachWithIME() {}
  virtual bool canDetachWithIME() { return false; }
  virtual void didDetachWithIME() {}
  /// UTF-8 bytes typed or pasted; not zero-terminated.
  virtual void insertText(const char* text, int length) {}
  virtual void deleteBackward() {}
  virtual const char* getContentText() { return nullptr; }

  virtual void keyboardWillShow(GxKeyboardNotificationInfo& info) {}
  virtual void keyboardDidShow(GxKeyboardNotificationInfo& info) {}
  virtual void keyboardWillHide(GxKeyboardNotificationInfo& info) {}
  virtual void keyboardDidHide(GxKeyboardNotificationInfo& info) {}

 protected:
  GxIMEDelegate();
};

}  // namespace gx

#endif
