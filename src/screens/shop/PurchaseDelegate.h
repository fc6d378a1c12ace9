#ifndef VORRAK_SHOP_PURCHASEDELEGATE_H
#define VORRAK_SHOP_PURCHASEDELEGATE_H

#include <string>
#include <vector>

#include "framework/services/billing/BillingDelegate.h"

namespace vorrak {

/// The game's receiver of store purchases: shop items start purchases through it, and it tells
/// the game how each one ended (message 108: 0 success, 1 failure). A bought remove-ads product
/// also sends 271.
class PurchaseDelegate : public zqutil::BillingDelegate {
 public:
  /// Made on first use and registered with the billing service for every module.
  static PurchaseDelegate* getInstance();
  /// Unregisters and forgets the instance (between tests).
  static void purgeInstance();

  /// The product becomes pending and the store is asked to buy it.
  void requestPurchase(const std::string& productId);
  bool isPurchasePending(const std::string& productId) const;

  void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override;
  void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override;
  /// As a success.
  void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override;
  void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) override;
  void onReceivedItemInformation(const std::string&) override {}

  const std::vector<std::string>& getPendingPurchases() const { return m_pendingPurchases; }

 private:
  PurchaseDelegate() = default;
  void dropPending(const std::string& productId);

  bool m_inAppPurchaseSupported = false;
  std::vector<std::string> m_pendingPurchases;  ///< in start order; duplicates allowed
};

}  // namespace vorrak

#endif
