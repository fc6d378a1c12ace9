/*
 * Carries calls in both directions between the framework and a module's banner backend. Operations
 * are wrapped in a lambda and handed to run, while the backends' answers leave through fire as a
 * message number, the module and optional text arguments. The numbers must stay equal to the
 * framework side's AdMessage values.
 */
#include "framework/services/ad/platform/AdManager.h"

namespace zqplatform {

void AdManager::requestAd(const std::string& moduleId) {
  run(moduleId, [](AdBackend& backend) { backend.requestAd(); });
}

void AdManager::setAdVisibility(const std::string& moduleId, bool visible) {
  run(moduleId, [visible](AdBackend& backend) { backend.setAdVisibility(visible); });
}

void AdManager::startRemoveAdButtonAnimation(const std::string& moduleId) {
  run(moduleId, [](AdBackend& backend) { backend.startRemoveAdButtonAnimation(); });
}

void AdManager::stopRemoveAdButtonAnimation(const std::string& moduleId, bool keepVisible) {
  run(moduleId, [keepVisible](AdBackend& backend) { backend.stopRemoveAdButtonAnimation(keepVisible); });
}

// Asks the backend directly instead of through run, because the caller needs the result at once.
int AdManager::getAdWidth(const std::string& moduleId) {
  std::shared_ptr<AdBackend> backend = getBackend(moduleId);
  return backend ? backend->getAdWidth() : 0;
}

int AdManager::getAdHeight(const std::string& moduleId) {
  std::shared_ptr<AdBackend> backend = getBackend(moduleId);
  return backend ? backend->getAdHeight() : 0;
}

void AdManager::fireOnRequestAdSuccess(const std::string& moduleId) { fire(0, moduleId); }

// Arguments travel as text; the framework side reads the code back from the first one.
void AdManager::fireOnRequestAdFailure(const std::string& moduleId, int errorCode) {
  fire(1, moduleId, {std::to_string(errorCode)});
}

void AdManager::fireOnPresentAd(const std::string& moduleId) { fire(2, moduleId); }

void AdManager::fireOnDismissAd(const std::string& moduleId) { fire(3, moduleId); }

void AdManager::fireOnLeaveApplication(const std::string& moduleId) { fire(4, moduleId); }

void AdManager::fireOnPressRemoveAdButton(const std::string& moduleId) { fire(5, moduleId); }

}  // namespace zqplatform
