#ifndef ZQINTERNAL_INFODIALOGCONNECTOR_H
#define ZQINTERNAL_INFODIALOGCONNECTOR_H

#include <memory>

#include "framework/services/dialog/DialogConnector.h"

namespace zqinternal {

/// The information dialog ("info"): the framework's information text with the game's own
/// paragraph ("info.custom.text"), a back button and a privacy-policy button. Shown for every
/// request type.
class InfoDialogConnector : public DialogConnector {
 public:
  InfoDialogConnector(const std::string& moduleId, const std::string& backendId);

  /// Fills the texts the game left out ("info.title", "info.message", "info.back.button",
  /// "info.policy.button", "info.policy.url"), then makes the platform dialog. A key the game
  /// set, even to an empty text, stays as it is.
  bool init() override;
  void start() override { m_innerConnector->start(); }
  bool requestDialog(int requestType) override { return m_innerConnector->requestDialog(requestType); }
  bool checkShowDialog(int requestType) override { return m_innerConnector->checkShowDialog(requestType); }
  void sendDialogButtonPressed(int button) override { m_innerConnector->sendDialogButtonPressed(button); }

 private:
  std::unique_ptr<DialogConnectorPlatform> m_innerConnector;
};

}  // namespace zqinternal

#endif
