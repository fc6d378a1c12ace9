#ifndef ZQINTERNAL_DIALOGCONNECTOR_H
#define ZQINTERNAL_DIALOGCONNECTOR_H

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class DialogManager;
}

namespace zqinternal {

/// One module of the dialog service. Request types: 0 show when due, 1 show unless the
/// player already rated, 2 show in any case.
class DialogConnector : public AbstractBackendConnector<zqutil::DialogManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  /// True when the dialog is shown (it appears after the call returns).
  virtual bool requestDialog(int requestType) = 0;
  /// Whether the dialog would be shown for the type now.
  virtual bool checkShowDialog(int requestType) = 0;
  /// As if the player pressed the button.
  virtual void sendDialogButtonPressed(int button) = 0;
};

/// Reaches a dialog backend of the platform side; the information and rate-me connectors
/// each own one.
class DialogConnectorPlatform : public DialogConnector {
 public:
  DialogConnectorPlatform(const std::string& moduleId, const std::string& backendId, const std::string& backendClass);

  bool requestDialog(int requestType) override;
  bool checkShowDialog(int requestType) override;
  void sendDialogButtonPressed(int button) override;
};

/// The do-nothing backend: no dialog is ever shown.
class DialogBackendDummy : public DialogConnector {
 public:
  explicit DialogBackendDummy(const std::string& moduleId);

  bool requestDialog(int requestType) override { return false; }
  bool checkShowDialog(int requestType) override { return false; }
  void sendDialogButtonPressed(int button) override {}
};

}  // namespace zqinternal

#endif
