/*
 * Hands offer and currency requests to the module's backend through run, and sends the backends'
 * answers out through fire as numbered events: 0 for a closed offerwall, 1 for a currency amount.
 */
#include "framework/services/virtualcurrency/platform/VirtualCurrencyManager.h"

namespace zqplatform {

void VirtualCurrencyManager::requestOffers(const std::string& moduleId) {
  run(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestOffers(); });
}

void VirtualCurrencyManager::requestCurrencyUpdate(const std::string& moduleId) {
  run(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestCurrencyUpdate(); });
}

void VirtualCurrencyManager::fireOnCurrencyUpdate(const std::string& moduleId, int amount) {
  // The amount travels as decimal text, so 25 is sent as "25".
  fire(1, moduleId, {std::to_string(amount)});
}

void VirtualCurrencyManager::fireOnOfferwallClosed(const std::string& moduleId) { fire(0, moduleId); }

}  // namespace zqplatform
