#ifndef GX_TEXT_INPUT_GXTEXTINPUTDISPATCHER_H
#define GX_TEXT_INPUT_GXTEXTINPUTDISPATCHER_H

#include <vector>

#include "text_input/GxIMEDelegate.h"

namespace gx {

/// Routes typed text to the one attached delegate and keyboard notices to every delegate.
/// One per process; does not own the delegates.
class GxTextInputDispatcher {
 public:
  static GxTextInputDispatcher* sharedDispatcher();

  /// Listed at the front; null or an already listed delegate changes nothing.
  void addDelegate(GxIMEDelegate* delegate);
  /// Also clears the attachment when it is the attached one, without calling it.
  void removeDelegate(GxIMEDelegate* delegate);
  /// Detaches the current delegate first when both agree; false when anyone refuses.
  bool attachDelegateWithIME(GxIMEDelegate* delegate);
  /// False unless it is the attached delegate and agrees to leave.
  bool detachDelegateWithIME(GxIMEDelegate* delegate);

  void dispatchInsertText(const char* text, int length);
  void dispatchDeleteBackward();
  void dispatchKeyboardWillShow(GxKeyboardNotificationInfo& info);
  void dispatchKeyboardDidShow(GxKeyboardNotificationInfo& info);
  void dispatchKeyboardWillHide(GxKeyboardNotificationInfo& info);
  void dispatchKeyboardDidHide(GxKeyboardNotificationInfo& info);

  GxIMEDelegate* getAttachedDelegate() const { return m_attached; }
  const std::vector<GxIMEDelegate*>& getDelegates() const { return m_delegates; }

  ~GxTextInputDispatcher();

 private:
  GxTextInputDispatcher() = default;
  bool isListed(GxIMEDelegate* delegate) const;
  template <typename Notify>
  void notifyAll(Notify notify);

  std::vector<GxIMEDelegate*> m_delegates;
  GxIMEDelegate* m_attached = nullptr;
};

}  // namespace gx

#endif
