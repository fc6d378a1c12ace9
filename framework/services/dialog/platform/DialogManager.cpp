/*
 * Finds the backend of a module by its id and hands it the request, check or press. The shared
 * pointer held during requestDialog and checkShowDialog keeps the backend alive until its answer
 * is back.
 */
#include "framework/services/dialog/platform/DialogManager.h"

namespace zqplatform {

bool DialogManager::requestDialog(const std::string& moduleId, int requestType) {
  std::shared_ptr<DialogBackend> backend = getBackend(moduleId);
  return backend && backend->requestDialog(requestType);
}

bool DialogManager::checkShowDialog(const std::string& moduleId, int requestType) {
  std::shared_ptr<DialogBackend> backend = getBackend(moduleId);
  return backend && backend->checkShowDialog(requestType);
}

void DialogManager::sendDialogButtonPressed(const std::string& moduleId, int button) {
  run(moduleId, [button](DialogBackend& backend) { backend.sendDialogButtonPressed(button); });
}

void DialogManager::fireOnDialogButtonPressed(const std::string& moduleId, int button) {
  // Dialogs have a single message kind, 0; the button code travels as text, so 1 is sent as "1".
  fire(0, moduleId, {std::to_string(button)});
}

}  // namespace zqplatform
