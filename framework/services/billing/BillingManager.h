#ifndef ZQUTIL_BILLINGMANAGER_H
#define ZQUTIL_BILLINGMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/billing/BillingConnector.h"
#include "framework/services/billing/BillingDelegate.h"

namespace zqutil {

/// In-app purchases. Ask requestInAppPurchaseAvailable first: until a module answered
/// "supported", item information, restore and purchase requests are dropped without an answer.
///
/// Native message kinds: 0 purchased (item, quantity), 1 failed (item, code), 2 restored
/// (item, quantity), 3 supported ("1"/"0"), 4 item information complete, 5 one item's title
/// and price (item, title, price).
class BillingManager
    : public zqinternal::AbstractManager<BillingManager, zqinternal::BillingConnector, BillingDelegate> {
 public:
  BillingManager();

  /// Answered once by onInAppPurchaseSupported, on a later frame, also for a module without
  /// a connector ("not supported"); nothing before initialize.
  virtual void requestInAppPurchaseAvailable(const std::string& moduleId = "");
  /// Answered once by onReceivedItemInformation, after every title and price arrived.
  void requestItemInformation(const std::string& moduleId = "");
  /// Each restored purchase arrives as onTransactionRestored; the end is not reported.
  virtual void requestRestoreTransactions(const std::string& moduleId = "");
  /// Answered by onRequestPurchaseSuccess or onRequestPurchaseFailure for the item.
  virtual void requestPurchase(const std::string& itemId, const std::string& moduleId = "");
  /// The module's items by id; empty before initialize or without a connector.
  std::map<std::string, ItemInformation> getItemInformation(const std::string& moduleId = "");
  /// The last support answer of any module.
  bool isInAppPurchaseSupported() const { return m_inAppPurchaseSupported; }

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::BillingConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  zqinternal::BillingConnector* connectorIfSupported(const std::string& moduleId);

  bool m_inAppPurchaseSupported = false;
};

}  // namespace zqutil

#endif
