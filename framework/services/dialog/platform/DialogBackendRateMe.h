#ifndef ZQPLATFORM_DIALOGBACKENDRATEME_H
#define ZQPLATFORM_DIALOGBACKENDRATEME_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/dialog/platform/AlertView.h"
#include "framework/services/dialog/platform/DialogManager.h"

namespace zqplatform {

/// The rate-me dialog. Its state lives in the user defaults: whether the player chose to
/// rate, and when the next reminder is due. The later button (code 1) moves the reminder one
/// delay further (the longest repeats); the rate-now button (code 0) ends the reminders and
/// opens the store's page of the game.
class DialogBackendRateMe : public DialogBackend, public std::enable_shared_from_this<DialogBackendRateMe> {
 public:
  /// Null, with log lines, when a text or the address (or the store id to make it) is missing.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  DialogBackendRateMe(std::string moduleId, const ItemDictionary& items);

  void setup() override;
  void dispose() override;
  /// Type 0: not rated and the reminder is due; type 1: not rated; any other type: always.
  bool checkShowDialog(int requestType) override;
  bool requestDialog(int requestType) override;
  /// The reported codes: 0 rate now, 1 later.
  void sendDialogButtonPressed(int button) override;

  /// The alert's button at that index was pressed: 1 rate now, 0 later.
  void alertViewClickedButtonAtIndex(int index);

 private:
  /// Logs what is missing.
  static bool isComplete(const std::string& moduleId, const ItemDictionary& items);
  void loadPreferencesData(const ItemDictionary& items);
  void savePreferencesData();
  void updateNextNotificationTime();
  void onCancelButtonClicked();
  void onRateMeButtonClicked();

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::string m_dialogTitle;
  std::string m_dialogMessage;
  std::string m_rateNowButton;
  std::string m_rateLaterButton;
  /// None when the store's page is made from the application id.
  std::optional<std::string> m_rateMeUrl;
  std::string m_applicationId;
  /// The reminder delays in seconds, shortest first.
  std::vector<int64_t> m_timeouts;
  std::unique_ptr<AlertView> m_dialog;
  bool m_hasRated = false;
  /// The delay used last.
  int64_t m_timeoutIndex = 0;
  /// Seconds since 1970.
  double m_nextNotificationTime = 0;
};

}  // namespace zqplatform

#endif
