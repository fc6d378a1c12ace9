/*
 * Turns a dialog backend's texts and click handler into a system dialog. show registers a callback
 * with the LambdaReceiver and passes its id along, and the answer comes back through that callback
 * as a button index.
 */
#include "framework/services/dialog/platform/AlertView.h"

#include "framework/core/LambdaReceiver.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/StringConversion.h"

namespace zqplatform {

AlertView::AlertView(std::string title, std::string message, std::string cancelButton, std::string otherButton,
                     ClickHandler onClick)
    : m_title(std::move(title)),
      m_message(std::move(message)),
      m_cancelButton(std::move(cancelButton)),
      m_otherButton(std::move(otherButton)),
      m_onClick(std::move(onClick)) {}

void AlertView::show() const {
  // The system dialog answers "0" for the cancel button and "1" for the other one.
  zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
  // The handler is copied into the callback, so a press does not depend on this AlertView still
  // existing.
  const int callbackId = receiver->addCallback(
      [onClick = m_onClick](const std::vector<std::string>& args, uint64_t, unsigned char*) {
        // An answer without arguments counts as the cancel button.
        int index = 0;
        if (!args.empty()) zqutil::fromString(args[0], index);
        if (onClick) onClick(index);
        return false;
      },
      true);
  // The other button goes before the cancel button here, the reverse of the constructor's order.
  FrameworkWrapper::displaySystemDialog(receiver->getReceiverId(), callbackId, m_title, m_message, m_otherButton,
                                        m_cancelButton);
}

}  // namespace zqplatform
