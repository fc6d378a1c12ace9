#ifndef VORRAK_SHOP_PURCHASEDELEGATE_H
#define VORRAK_SHOP_PURCHASEDELEGATE_H

#include <memory>
#include <string>
#include <vector>

#include "framework/core/GxSingletonRegistry.h"
#include "framework/services/billing/BillingDelegate.h"

namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// The game's receiver of store purchases: shop buttons start purchases through it, and it
/// grants what the store reports as bought (gold, no ads, a permanent bonus), saves the
/// profile and tells the game how each purchase ended (108: 0 success, 1 failure).
class PurchaseDelegate : public zqutil::BillingDelegate, public zqutil::GxSingleton<PurchaseDelegate, true> {
 public:
  // getInstance: made on first use and registered with the billing service for every module.
  /// Leaves the billing service and forgets the instance (between tests).
  static void purgeInstance();

  /// The product becomes pending, the pause overlay stays away while the store's sheet is
  /// up, and the store is asked to buy it. A store that takes no purchases never answers, so
  /// the product then stays pending.
  void requestPurchase(const std::string& productId);
  bool isPurchasePending(const std::string& productId) const;

  /// Asks for the products' prices.
  void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override;
  /// Grants the product, saves what it changed before the store hears of it, plays the
  /// purchase sound once start-up is over, then 108 with 0. Any id is answered, also one that
  /// was never pending.
  void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override;
  /// As a success.
  void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override;
  /// Grants nothing; the remove-ad button stays; 108 with 1.
  void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) override;
  /// Sends 101.
  void onReceivedItemInformation(const std::string& moduleId) override;

  const std::vector<std::string>& getPendingPurchases() const { return m_pendingPurchases; }
  bool isInAppPurchaseSupported() const { return m_inAppPurchaseSupported; }

 private:
  friend class zqutil::GxSingleton<PurchaseDelegate, true>;
  PurchaseDelegate() = default;
  /// Registers with the billing service.
  void init();
  void dropPending(const std::string& productId);
  void playPurchaseSound();

  bool m_inAppPurchaseSupported = false;
  std::vector<std::string> m_pendingPurchases;  ///< in start order; duplicates allowed
  /// Made on first use; kept (retained) for the next purchase.
  std::shared_ptr<zqutil::AudioPlayer> m_collectSoundPlayer;
};

}  // namespace vorrak

#endif
