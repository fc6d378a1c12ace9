#ifndef ZQPLATFORM_LOCALSTORE_H
#define ZQPLATFORM_LOCALSTORE_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/services/billing/platform/StoreTypes.h"

namespace zqplatform {

/// The sandbox behind the queue and the products requests.
namespace LocalStore {
/// The store as at start-up: an empty queue, and the catalogue named by the settings (or
/// none) read again. A damaged file gives one log line and an empty catalogue, with payments
/// allowed.
void reload();
}  // namespace LocalStore

/// One payment in the local store's queue. It stays in the queue, and is delivered again to
/// every new observer, until it is finished.
struct StoreTransaction {
  std::string productIdentifier;
  int quantity = 1;
  StoreTransactionState state = StoreTransactionState::kPurchasing;
  /// Set when the state is kFailed.
  StoreErrorCode error = StoreErrorCode::kUnknown;
  std::string errorDescription;
};
using StoreTransactionRef = std::shared_ptr<StoreTransaction>;

/// Hears every change of the queue's transactions, on the main queue.
class StoreTransactionObserver {
 public:
  virtual ~StoreTransactionObserver() = default;
  virtual void paymentQueueUpdatedTransactions(const std::vector<StoreTransactionRef>& transactions) = 0;
};

/// Hears the end of one products request, on the main queue: a response and then the finish,
/// or only the failure.
class StoreProductsRequestDelegate {
 public:
  virtual ~StoreProductsRequestDelegate() = default;
  virtual void productsRequestDidReceiveResponse(const std::vector<StoreProduct>& products,
                                                 const std::vector<std::string>& invalidIdentifiers) = 0;
  virtual void requestDidFinish() = 0;
  virtual void requestDidFail(StoreErrorCode error) = 0;
};

/// Asks the store for the products of some identifiers. It keeps its delegate until it ended.
class StoreProductsRequest : public std::enable_shared_from_this<StoreProductsRequest> {
 public:
  explicit StoreProductsRequest(std::set<std::string> identifiers) : m_identifiers(std::move(identifiers)) {}
  void setDelegate(std::shared_ptr<StoreProductsRequestDelegate> delegate) { m_delegate = std::move(delegate); }
  /// Answers on the main queue: the catalogue's products among the identifiers; a failure
  /// while the store has no catalogue.
  void start();

 private:
  std::set<std::string> m_identifiers;
  std::shared_ptr<StoreProductsRequestDelegate> m_delegate;
};

/// The local store's one payment queue. Purchases and restores end on the main queue as the
/// sandbox catalogue says; without a catalogue the store takes no payments.
class StorePaymentQueue {
 public:
  static StorePaymentQueue& defaultQueue();
  /// True while a sandbox catalogue is loaded.
  static bool canMakePayments();

  /// Observers are held weakly; a new one hears every unfinished transaction.
  void addTransactionObserver(std::weak_ptr<StoreTransactionObserver> observer);
  void removeTransactionObserver(const StoreTransactionObserver* observer);
  /// A product the store's products request gave.
  void addPayment(const StoreProduct& product, int quantity = 1);
  /// Every non-consumable owned arrives again as a restored transaction.
  void restoreCompletedTransactions();
  /// Takes the transaction out of the queue; a failed one may be finished at once.
  void finishTransaction(const StoreTransactionRef& transaction);
  /// The transactions not finished yet.
  const std::vector<StoreTransactionRef>& getTransactions() const { return m_transactions; }

 private:
  friend void LocalStore::reload();
  void deliver(const std::vector<StoreTransactionRef>& transactions);

  std::vector<std::weak_ptr<StoreTransactionObserver>> m_observers;
  std::vector<StoreTransactionRef> m_transactions;
};

}  // namespace zqplatform

#endif
