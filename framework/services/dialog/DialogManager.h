#ifndef ZQUTIL_DIALOGMANAGER_H
#define ZQUTIL_DIALOGMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/dialog/DialogConnector.h"
#include "framework/services/dialog/DialogDelegate.h"

namespace zqutil {

/// The framework's ready-made dialogs (information, rate-me, a weighted pool of them), each
/// deciding by itself whether it is due. To change the configuration, purge the manager and
/// configure a new one.
///
/// Native message kind 0: a button was pressed (button code).
class DialogManager : public zqinternal::AbstractManager<DialogManager, zqinternal::DialogConnector, DialogDelegate> {
 public:
  DialogManager();

  /// False before initialize and for a module without a connector.
  bool requestDialog(int requestType, const std::string& moduleId = "");
  bool checkShowDialog(int requestType, const std::string& moduleId = "");
  void sendDialogButtonPressed(int button, const std::string& moduleId = "");

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::DialogConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  zqinternal::DialogConnector* connectorIfInitialized(const std::string& moduleId);
};

}  // namespace zqutil

#endif
