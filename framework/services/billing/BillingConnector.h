#ifndef ZQINTERNAL_BILLINGCONNECTOR_H
#define ZQINTERNAL_BILLINGCONNECTOR_H

#include <map>
#include <string>

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class BillingManager;

/// One store item of a billing module; title and price stay empty until the store answered.
struct ItemInformation {
  std::string identifier;
  bool consumable = false;
  std::string title;
  /// A currency amount in the store's locale, ready to show.
  std::string price;
};
}  // namespace zqutil

namespace zqinternal {

/// One module of the billing service, with the module's list of store items.
class BillingConnector : public AbstractBackendConnector<zqutil::BillingManager> {
 public:
  using ItemMap = std::map<std::string, zqutil::ItemInformation>;
  using AbstractBackendConnector::AbstractBackendConnector;

  /// Reads the item list ("billingmanager.consumable.item.<n>", then
  /// "billingmanager.managed.item.<n>", each ending at the first missing or empty number; an
  /// id listed twice keeps its first entry), then creates the backend.
  bool init() override;

  virtual void requestInAppPurchaseAvailable() = 0;
  virtual void requestItemInformation() = 0;
  virtual void requestRestoreTransactions() = 0;
  virtual void requestPurchase(const std::string& itemId) = 0;
  /// Finishes the item's store transaction, once the game has granted it.
  virtual void consumePurchase(const std::string& itemId) = 0;

  ItemMap getItemInformation() const { return m_itemInformation; }
  /// Ignores an id that is not in the list.
  void updateItemInformation(const std::string& itemId, const std::string& title, const std::string& price);

 private:
  ItemMap m_itemInformation;
};

/// Passes every operation to the platform-side billing manager.
class BillingConnectorPlatform : public BillingConnector {
 public:
  BillingConnectorPlatform(const std::string& moduleId, const std::string& backendId, const std::string& backendClass);

  void requestInAppPurchaseAvailable() override;
  void requestItemInformation() override;
  void requestRestoreTransactions() override;
  void requestPurchase(const std::string& itemId) override;
  void consumePurchase(const std::string& itemId) override;
};

/// The do-nothing backend: keeps the item list, answers "not supported", sells nothing.
class BillingBackendDummy : public BillingConnector {
 public:
  explicit BillingBackendDummy(const std::string& moduleId);

  void requestInAppPurchaseAvailable() override;
  void requestItemInformation() override {}
  void requestRestoreTransactions() override {}
  void requestPurchase(const std::string& itemId) override {}
  void consumePurchase(const std::string& itemId) override {}
};

}  // namespace zqinternal

#endif
