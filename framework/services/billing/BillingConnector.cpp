/*
 * Holds a billing module's store items and passes its requests to the platform-side manager under
 * the module id. init fills the list before the backend is created, so the ids are in place when
 * updateItemInformation later adds titles and prices to them. The dummy has no platform side and
 * answers the availability request itself, through a native callback.
 */
#include "framework/services/billing/BillingConnector.h"

#include "framework/services/billing/BillingManager.h"
#include "framework/services/billing/platform/BillingManager.h"

namespace zqinternal {

namespace {

constexpr const char* kConsumablePrefix = "billingmanager.consumable.item.";
constexpr const char* kManagedPrefix = "billingmanager.managed.item.";
// Message kind of the dummy's answer to the availability request.
constexpr int kSupportAnswer = 3;

// Numbered keys from 0 on; a missing or empty number ends the list.
void readItems(const std::map<std::string, std::string>& items, const std::string& prefix, bool consumable,
               BillingConnector::ItemMap& into) {
  // With numbers 0, 1 and 3 in the data, the loop takes two items and stops at 2, so 3 is not
  // reached; the numbers must have no gap.
  for (int number = 0;; ++number) {
    auto found = items.find(prefix + std::to_string(number));
    if (found == items.end() || found->second.empty()) return;
    zqutil::ItemInformation item;
    item.identifier = found->second;
    item.consumable = consumable;
    // emplace leaves an existing entry as it is. As init reads the consumable list first, an id
    // found in both lists stays consumable.
    into.emplace(item.identifier, item);
  }
}

}  // namespace

bool BillingConnector::init() {
  const auto items = zqutil::BillingManager::getInstance()->getModuleItemData(m_moduleId);
  readItems(items, kConsumablePrefix, true, m_itemInformation);
  readItems(items, kManagedPrefix, false, m_itemInformation);
  // Comes last, so that the backend is created with the item list already filled.
  return AbstractBackendConnector::init();
}

void BillingConnector::updateItemInformation(const std::string& itemId, const std::string& title,
                                             const std::string& price) {
  auto found = m_itemInformation.find(itemId);
  // Searched with find, since the index operator would add an unknown id to the list as a blank
  // item.
  if (found == m_itemInformation.end()) return;
  found->second.title = title;
  found->second.price = price;
}

BillingConnectorPlatform::BillingConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                   const std::string& backendClass)
    : BillingConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::BillingManager>()) {}

void BillingConnectorPlatform::requestInAppPurchaseAvailable() {
  zqplatform::BillingManager::requestInAppPurchaseAvailable(m_moduleId);
}

void BillingConnectorPlatform::requestItemInformation() {
  zqplatform::BillingManager::requestItemInformation(m_moduleId);
}

void BillingConnectorPlatform::requestRestoreTransactions() {
  zqplatform::BillingManager::requestRestoreTransactions(m_moduleId);
}

void BillingConnectorPlatform::requestPurchase(const std::string& itemId) {
  zqplatform::BillingManager::requestPurchase(m_moduleId, itemId);
}

void BillingConnectorPlatform::consumePurchase(const std::string& itemId) {
  zqplatform::BillingManager::consumePurchase(m_moduleId, itemId);
}

BillingBackendDummy::BillingBackendDummy(const std::string& moduleId)
    : BillingConnector(moduleId, "dummy", "", BackendBridge()) {}

void BillingBackendDummy::requestInAppPurchaseAvailable() {
  // The answer is addressed to the billing manager's receiver id and names this module, with "0"
  // as its one argument for "not supported" and no binary data.
  NativeMessageHandler::fireNativeCallback(zqutil::BillingManager::getInstance()->getReceiverId(), kSupportAnswer,
                                           m_moduleId, {"0"}, 0, nullptr);
}

}  // namespace zqinternal
