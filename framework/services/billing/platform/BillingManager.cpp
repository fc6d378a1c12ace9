/*
 * Passes billing requests down to a module's backend and the backend's answers up to the engine
 * side. Each request becomes a lambda for run; each fire operation packs its values as strings
 * under a message number, and the receiver reads them by position. No state is kept here.
 */
#include "framework/services/billing/platform/BillingManager.h"

namespace zqplatform {

void BillingManager::requestInAppPurchaseAvailable(const std::string& moduleId) {
  run(moduleId, [](BillingBackend& backend) { backend.requestInAppPurchaseAvailable(); });
}

void BillingManager::requestItemInformation(const std::string& moduleId) {
  run(moduleId, [](BillingBackend& backend) { backend.requestItemInformation(); });
}

void BillingManager::requestRestoreTransactions(const std::string& moduleId) {
  run(moduleId, [](BillingBackend& backend) { backend.requestRestoreTransactions(); });
}

void BillingManager::requestPurchase(const std::string& moduleId, const std::string& itemId) {
  // itemId is captured by value, because the lambda may run on the main queue after the caller's
  // string is gone.
  run(moduleId, [itemId](BillingBackend& backend) { backend.requestPurchase(itemId); });
}

void BillingManager::consumePurchase(const std::string& moduleId, const std::string& itemId) {
  run(moduleId, [itemId](BillingBackend& backend) { backend.consumePurchase(itemId); });
}

void BillingManager::fireOnRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId,
                                                  int quantity) {
  fire(0, moduleId, {itemId, std::to_string(quantity)});
}

void BillingManager::fireOnRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId,
                                                  int errorCode) {
  // The code must already be in BillingDelegate's numbering, as mapErrorCodes gives it; it is not
  // translated again.
  fire(1, moduleId, {itemId, std::to_string(errorCode)});
}

void BillingManager::fireOnTransactionRestored(const std::string& moduleId, const std::string& itemId, int quantity) {
  fire(2, moduleId, {itemId, std::to_string(quantity)});
}

void BillingManager::fireOnInAppPurchaseSupported(const std::string& moduleId, bool supported) {
  fire(3, moduleId, {supported ? "1" : "0"});
}

// Belongs after the item data messages, since the delegates read the items on hearing it.
void BillingManager::fireOnReceivedItemInformation(const std::string& moduleId) { fire(4, moduleId); }

void BillingManager::fireCreateNativeItemInformation(const std::string& moduleId, const std::string& itemId,
                                                     const std::string& title, const std::string& price) {
  fire(5, moduleId, {itemId, title, price});
}

}  // namespace zqplatform
