#ifndef ZQPLATFORM_BILLINGBACKENDAPPSTORE_H
#define ZQPLATFORM_BILLINGBACKENDAPPSTORE_H

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/services/billing/platform/BillingManager.h"
#include "framework/services/billing/platform/LocalStore.h"

namespace zqplatform {

class ProductRequest;

/// The store backend: loads the module's products once, buys through the store's payment
/// queue and finishes a purchased or restored transaction only when the engine side consumes
/// it. Every transaction the queue reports is answered, also one from an earlier session.
class BillingBackendAppStore : public BillingBackend,
                               public StoreTransactionObserver,
                               public std::enable_shared_from_this<BillingBackendAppStore> {
 public:
  /// Always makes the backend; without items it logs that nothing can be sold.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  BillingBackendAppStore(std::string moduleId, const ItemDictionary& items);

  /// Starts the products request and observes the payment queue.
  void setup() override;
  /// Stops observing; unfinished transactions stay in the store's queue.
  void dispose() override;

  void requestInAppPurchaseAvailable() override;
  /// Answered at once, or when the products request ends (one answer however often asked).
  void requestItemInformation() override;
  void requestRestoreTransactions() override;
  /// Fails with code 3 at once for a product the store did not give (yet).
  void requestPurchase(const std::string& itemId) override;
  /// Finishes the oldest transaction kept for the item; nothing without one.
  void consumePurchase(const std::string& itemId) override;

  void paymentQueueUpdatedTransactions(const std::vector<StoreTransactionRef>& transactions) override;
  /// Called by the products request when it ended, well or not.
  void productRequestFinished();

  /// The store's error code as the billing service numbers it.
  static int mapErrorCodes(StoreErrorCode error);

 private:
  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::set<std::string> m_items;
  /// Purchased or restored transactions waiting for their consume, oldest first per product,
  /// so two purchases of one product before its consume both get finished.
  std::map<std::string, std::deque<StoreTransactionRef>> m_consumableTransactions;
  std::shared_ptr<ProductRequest> m_productRequest;
  bool m_productRequestActive = false;
  bool m_hasPendingItemInformationRequest = false;
};

/// The one products request of a store backend, and the products it got.
class ProductRequest : public StoreProductsRequestDelegate {
 public:
  /// Starts the request at once; holds `delegate` until the request ended.
  static std::shared_ptr<ProductRequest> create(const std::string& moduleId, const std::set<std::string>& items,
                                                bool debugLogs, std::shared_ptr<BillingBackendAppStore> delegate);

  /// Null for a product the store did not give.
  const StoreProduct* getProduct(const std::string& itemId) const;
  /// Forgets the backend: a request still running ends unheard.
  void cancel();

  void productsRequestDidReceiveResponse(const std::vector<StoreProduct>& products,
                                         const std::vector<std::string>& invalidIdentifiers) override;
  void requestDidFinish() override;
  void requestDidFail(StoreErrorCode error) override;

 private:
  void end();

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = false;
  std::map<std::string, StoreProduct> m_items;
  std::shared_ptr<BillingBackendAppStore> m_requestDelegate;
  std::shared_ptr<StoreProductsRequest> m_request;
};

}  // namespace zqplatform

#endif
