#ifndef ZQPLATFORM_ALERTVIEW_H
#define ZQPLATFORM_ALERTVIEW_H

#include <functional>
#include <string>

namespace zqplatform {

/// A dialog backend's alert: a title, a message, a cancel button (index 0) and one other
/// button (index 1), shown through the framework's system dialog: a message box over the game
/// window, or the configured answer without a window.
class AlertView {
 public:
  using ClickHandler = std::function<void(int buttonIndex)>;

  AlertView(std::string title, std::string message, std::string cancelButton, std::string otherButton,
            ClickHandler onClick);

  /// Shows the alert from the main queue; the press reaches the handler on a later frame.
  /// Shown again for every call.
  void show() const;

 private:
  std::string m_title;
  std::string m_message;
  std::string m_cancelButton;
  std::string m_otherButton;
  ClickHandler m_onClick;
};

}  // namespace zqplatform

#endif
