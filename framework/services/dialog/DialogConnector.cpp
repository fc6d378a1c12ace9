/*
 * Passes the dialog calls of a platform-backed module on to the static functions of
 * zqplatform::DialogManager, adding the module id so that the platform side can tell modules
 * apart. The platform's answer comes back unchanged.
 */
#include "framework/services/dialog/DialogConnector.h"

#include "framework/services/dialog/DialogManager.h"
#include "framework/services/dialog/platform/DialogManager.h"

namespace zqinternal {

DialogConnectorPlatform::DialogConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                 const std::string& backendClass)
    : DialogConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::DialogManager>()) {}

bool DialogConnectorPlatform::requestDialog(int requestType) {
  return zqplatform::DialogManager::requestDialog(m_moduleId, requestType);
}

bool DialogConnectorPlatform::checkShowDialog(int requestType) {
  return zqplatform::DialogManager::checkShowDialog(m_moduleId, requestType);
}

void DialogConnectorPlatform::sendDialogButtonPressed(int button) {
  zqplatform::DialogManager::sendDialogButtonPressed(m_moduleId, button);
}

// With an empty backend class and an empty bridge there is no platform backend behind this module;
// the header answers its calls itself.
DialogBackendDummy::DialogBackendDummy(const std::string& moduleId)
    : DialogConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
