#ifndef ZQPLATFORM_DIALOGBACKENDINFO_H
#define ZQPLATFORM_DIALOGBACKENDINFO_H

#include <memory>
#include <string>

#include "framework/services/dialog/platform/AlertView.h"
#include "framework/services/dialog/platform/DialogManager.h"

namespace zqplatform {

/// The information dialog: its back button reports code 1, its privacy-policy button code 0
/// and opens the policy page.
class DialogBackendInfo : public DialogBackend, public std::enable_shared_from_this<DialogBackendInfo> {
 public:
  /// Always makes the backend; a missing text is logged and left empty.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  DialogBackendInfo(std::string moduleId, const ItemDictionary& items);

  /// Makes the alert, which every request shows.
  void setup() override;
  void dispose() override;
  bool requestDialog(int requestType) override;
  /// True for every type.
  bool checkShowDialog(int requestType) override;
  /// Numbered as the alert's buttons: 1 the policy button, 0 the back button.
  void sendDialogButtonPressed(int button) override;

  /// The alert's button at that index was pressed: 1 the policy button, 0 the back button.
  void alertViewClickedButtonAtIndex(int index);

 private:
  void onCancelButtonClicked();
  void onPolicyButtonClicked();
  void logHeader(const char* operation) const;

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::string m_dialogTitle;
  std::string m_dialogMessage;
  std::string m_dialogBackButton;
  std::string m_dialogPolicyButton;
  std::string m_policyUrl;
  std::unique_ptr<AlertView> m_dialog;
};

}  // namespace zqplatform

#endif
