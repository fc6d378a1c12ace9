#ifndef ZQINTERNAL_DIALOGBACKENDMETACONFIG_H
#define ZQINTERNAL_DIALOGBACKENDMETACONFIG_H

#include <string>
#include <vector>

#include "framework/services/dialog/DialogConnector.h"
#include "framework/services/dialog/DialogDelegate.h"

namespace zqinternal {

/// A pool of dialog modules that acts as one: a request asks its sub-modules, drawn by
/// weight from a shuffled bag walked in a circle, whether their dialog is due, and shows the
/// first that is. A press on the shown dialog is reported again as a press on the pool.
/// Items: "backend.<n>" (sub-module ids, up to the first gap) and "<sub-module>.weight".
class DialogBackendMetaConfig : public DialogConnector, public zqutil::DialogDelegate {
 public:
  DialogBackendMetaConfig(const std::string& moduleId, const std::string& backendId);
  /// Stops listening to the sub-modules.
  ~DialogBackendMetaConfig() override;

  /// False when no sub-module can be drawn (none, only dummies, or no positive weight).
  bool init() override;
  /// Asks at most two different sub-modules (one when there is one).
  bool checkShowDialog(int requestType) override;
  /// Shows the sub-module a check chose, unconditionally.
  bool requestDialog(int requestType) override;
  void sendDialogButtonPressed(int button) override;

  void onDialogButtonPressed(const std::string& subModuleId, int button) override;

 private:
  std::vector<std::string> m_subModules;
  std::vector<std::string> m_drawBag;
  size_t m_bagPosition = 0;
  std::string m_currentModule;
  int m_attemptLimit = 0;
};

}  // namespace zqinternal

#endif
