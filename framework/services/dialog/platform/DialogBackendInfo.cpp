/*
 * Shows the information dialog on the platform side and reports its buttons. The constructor reads
 * the texts from the items, setup builds the alert from them, and requestDialog shows it. A press
 * returns through the alert's handler to alertViewClickedButtonAtIndex, which translates the
 * alert's index into the code that the dialog manager reports.
 */
#include "framework/services/dialog/platform/DialogBackendInfo.h"

#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/ServiceLog.h"

namespace zqplatform {

std::shared_ptr<PlatformBackend> DialogBackendInfo::create(const std::string& moduleId, const ItemDictionary& items) {
  return std::make_shared<DialogBackendInfo>(moduleId, items);
}

DialogBackendInfo::DialogBackendInfo(std::string moduleId, const ItemDictionary& items)
    : m_moduleIdentifier(std::move(moduleId)), m_enableDebugLogs(getBooleanProperty("info.debug.logs", items, false)) {
  // One table drives both the reading and the error report, so a new text needs one row. The
  // missing line serves as a format string and must hold exactly one %s, for the key.
  const struct {
    const char* key;
    std::string* field;
    const char* missingLine;
  } texts[] = {
      {"info.title", &m_dialogTitle, "    Missing dialog title, use %s to set a dialog title"},
      {"info.message", &m_dialogMessage, "    Missing dialog message, use %s to set a dialog message"},
      {"info.back.button", &m_dialogBackButton, "    Missing back button text, use %s to set a back button text"},
      {"info.policy.button", &m_dialogPolicyButton,
       "    Missing policy button text, use %s to set a policy button text"},
      {"info.policy.url", &m_policyUrl, "    Missing policy url, use %s to set a policy url"},
  };
  bool complete = true;
  for (const auto& text : texts) {
    // Read before the flag is updated, so one missing text does not stop the remaining fields from
    // being filled.
    std::optional<std::string> value = getStringProperty(text.key, items);
    complete = complete && value;
    *text.field = value.value_or("");
  }
  if (complete) return;
  systemLog("DialogBackendInfo(%s): init:", m_moduleIdentifier.c_str());
  systemLog("    ERROR initializing the plugin");
  // Looks the keys up again to name the missing ones, after the header lines have been written.
  for (const auto& text : texts)
    if (!getStringProperty(text.key, items)) systemLog(text.missingLine, text.key);
}

void DialogBackendInfo::setup() {
  // This backend owns the alert, and the alert owns the handler; a shared pointer in the handler
  // would close a cycle and keep the backend alive for good. A press that comes after the backend
  // is gone is dropped. This cannot move to the constructor, where weak_from_this is still empty.
  std::weak_ptr<DialogBackendInfo> self = weak_from_this();
  m_dialog = std::make_unique<AlertView>(m_dialogTitle, m_dialogMessage, m_dialogBackButton, m_dialogPolicyButton,
                                         [self](int index) {
                                           if (auto backend = self.lock())
                                             backend->alertViewClickedButtonAtIndex(index);
                                         });
  if (!m_enableDebugLogs) return;
  systemLog("DialogBackendInfo(%s): init:", m_moduleIdentifier.c_str());
  systemLog("    Title: %s", m_dialogTitle.c_str());
  systemLog("    Message: %s", m_dialogMessage.c_str());
  systemLog("    Back Button: %s", m_dialogBackButton.c_str());
  systemLog("    Policy Button: %s", m_dialogPolicyButton.c_str());
  systemLog("    Policy URL: %s", m_policyUrl.c_str());
  logThreadLine();
}

// Releases nothing: the alert stays until the backend itself is destroyed.
void DialogBackendInfo::dispose() {
  if (!m_enableDebugLogs) return;
  systemLog("DialogBackend-Info(%s): dispose()", m_moduleIdentifier.c_str());
  logThreadLine();
}

void DialogBackendInfo::logHeader(const char* operation) const {
  systemLog("DialogBackend-Info(%s): %s", m_moduleIdentifier.c_str(), operation);
}

bool DialogBackendInfo::requestDialog(int requestType) {
  if (m_enableDebugLogs) {
    logHeader("requestDialog()");
    systemLog("    Request Type: %d", requestType);
    logThreadLine();
  }
  // Asks the same check that callers can ask, so both give the same answer for a request type.
  if (!checkShowDialog(requestType)) return false;
  // Before setup there is nothing to show yet.
  if (m_dialog) m_dialog->show();
  return true;
}

bool DialogBackendInfo::checkShowDialog(int requestType) {
  if (m_enableDebugLogs) {
    logHeader("checkShowDialog");
    systemLog("    Request Type: %d", requestType);
    logThreadLine();
  }
  return true;
}

void DialogBackendInfo::sendDialogButtonPressed(int button) {
  if (m_enableDebugLogs) {
    logHeader("sendDialogButtonPressed");
    systemLog("    Button: %d", button);
    logThreadLine();
  }
  if (button == 1) onPolicyButtonClicked();
  if (button == 0) onCancelButtonClicked();
}

// Alert indexes and reported codes run in opposite directions: index 1 (policy) is reported as
// code 0, index 0 (back) as code 1. Other indexes do nothing.
void DialogBackendInfo::alertViewClickedButtonAtIndex(int index) {
  if (m_enableDebugLogs) {
    logHeader("alertView:clickedButtonAtIndex");
    systemLog("    Button Index: %d", index);
    logThreadLine();
  }
  if (index == 1) onPolicyButtonClicked();
  if (index == 0) onCancelButtonClicked();
}

void DialogBackendInfo::onCancelButtonClicked() { DialogManager::fireOnDialogButtonPressed(m_moduleIdentifier, 1); }

// The press is reported before the policy page is opened.
void DialogBackendInfo::onPolicyButtonClicked() {
  DialogManager::fireOnDialogButtonPressed(m_moduleIdentifier, 0);
  FrameworkWrapper::openURL(m_policyUrl);
}

}  // namespace zqplatform
