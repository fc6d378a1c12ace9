/*
 * Sells a module's configured items through the store's payment queue and turns what the queue
 * reports into BillingManager's fire operations. setup comes first: it starts the ProductRequest
 * that requestPurchase takes its products from, and registers the backend as an observer; dispose
 * undoes both. A purchased or restored transaction waits in m_consumableTransactions until
 * consumePurchase finishes it, while a failed one is finished at once. Backend and ProductRequest
 * hold each other by shared_ptr until the request ends or is cancelled.
 */
#include "framework/services/billing/platform/BillingBackendAppStore.h"

#include "framework/core/SystemLog.h"
#include "framework/services/ServiceLog.h"

namespace zqplatform {

namespace {

constexpr const char* kConsumableKey = "billingmanager.consumable.item";
constexpr const char* kManagedKey = "billingmanager.managed.item";
// Has to match BillingDelegate::kErrorItemUnavailable and the number mapErrorCodes gives for
// kProductNotAvailable.
constexpr int kErrorItemUnavailable = 3;

// Numbered keys from 0 on, until one is missing.
void readItemsBillingBackendAppStore(const ItemDictionary& items, const std::string& key, std::set<std::string>& into) {
  // A gap ends the list: with .0, .1 and .3 configured, the loop stops at the missing .2 and .3 is
  // never read.
  for (int number = 0;; ++number) {
    std::optional<std::string> item = getStringProperty(key + "." + std::to_string(number), items);
    if (!item) return;
    into.insert(*item);
  }
}

StorePaymentQueue& queue() { return StorePaymentQueue::defaultQueue(); }

}  // namespace

std::shared_ptr<PlatformBackend> BillingBackendAppStore::create(const std::string& moduleId,
                                                                const ItemDictionary& items) {
  // The backend must be owned by a shared_ptr, because setup calls shared_from_this and
  // weak_from_this. For the same reason that work cannot move into the constructor.
  return std::make_shared<BillingBackendAppStore>(moduleId, items);
}

BillingBackendAppStore::BillingBackendAppStore(std::string moduleId, const ItemDictionary& items)
    : m_moduleIdentifier(std::move(moduleId)),
      m_enableDebugLogs(getBooleanProperty("appstore.debug.logs", items, false)) {
  // Both kinds go into one set, so an identifier listed twice counts once and the backend handles
  // consumable and managed items alike.
  readItemsBillingBackendAppStore(items, kConsumableKey, m_items);
  readItemsBillingBackendAppStore(items, kManagedKey, m_items);
  // Logged even with debug logs off. The backend still works, but with no product to find, each
  // purchase fails with kErrorItemUnavailable.
  if (!m_items.empty()) return;
  systemLog("BillingBackend-AppStore(%s): init:", m_moduleIdentifier.c_str());
  systemLog("    ERROR initializing the plugin");
  systemLog("    No items configured, use %s.<item-number> or %s.<item-number> to configure items", kManagedKey,
            kConsumableKey);
}

void BillingBackendAppStore::setup() {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): init:", m_moduleIdentifier.c_str());
    systemLog("    Item Count: %d", static_cast<int>(m_items.size()));
    for (const std::string& item : m_items) systemLog("    Item: %s", item.c_str());
    logThreadLine();
  }
  // create already starts the request, but its answer is only queued on the main queue. With setup
  // running on that queue, productRequestFinished cannot come before the flag below is set.
  m_productRequest = ProductRequest::create(m_moduleIdentifier, m_items, m_enableDebugLogs, shared_from_this());
  m_productRequestActive = true;
  // From here on the queue also hands over transactions left unfinished earlier. It holds the
  // backend weakly, so registering does not keep it alive.
  queue().addTransactionObserver(weak_from_this());
}

void BillingBackendAppStore::dispose() {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): dispose()", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  queue().removeTransactionObserver(this);
  // Drops the request's shared_ptr to this backend; otherwise a request still running would keep
  // both objects alive and report to a disposed backend.
  if (m_productRequest) m_productRequest->cancel();
  m_productRequest.reset();
}

void BillingBackendAppStore::requestInAppPurchaseAvailable() {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): requestInAppPurchaseAvailable()", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  BillingManager::fireOnInAppPurchaseSupported(m_moduleIdentifier, StorePaymentQueue::canMakePayments());
}

void BillingBackendAppStore::requestItemInformation() {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): requestItemInformation()", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  // Once the request has ended, its titles and prices were already sent, so the completion alone
  // is enough. After a failed request it comes too, with no item data before it.
  if (!m_productRequestActive) {
    BillingManager::fireOnReceivedItemInformation(m_moduleIdentifier);
    return;
  }
  m_hasPendingItemInformationRequest = true;
}

void BillingBackendAppStore::productRequestFinished() {
  // Cleared before anything is answered, so a later requestItemInformation gets its answer
  // directly instead of waiting for a request that is over.
  m_productRequestActive = false;
  if (!m_hasPendingItemInformationRequest) return;
  m_hasPendingItemInformationRequest = false;
  BillingManager::fireOnReceivedItemInformation(m_moduleIdentifier);
}

void BillingBackendAppStore::requestRestoreTransactions() {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): requestRestoreTransactions()", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  // The answers come back through paymentQueueUpdatedTransactions as kRestored transactions.
  queue().restoreCompletedTransactions();
}

void BillingBackendAppStore::requestPurchase(const std::string& itemId) {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): requestPurchase()", m_moduleIdentifier.c_str());
    systemLog("    Item Identifier: %s", itemId.c_str());
    logThreadLine();
  }
  // The queue takes a StoreProduct, not a bare identifier, so a purchase is possible only after
  // the store's response. m_productRequest is null before setup and after dispose.
  const StoreProduct* product = m_productRequest ? m_productRequest->getProduct(itemId) : nullptr;
  if (!product) {
    BillingManager::fireOnRequestPurchaseFailure(m_moduleIdentifier, itemId, kErrorItemUnavailable);
    return;
  }
  queue().addPayment(*product);
}

void BillingBackendAppStore::consumePurchase(const std::string& itemId) {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): consumePurchase()", m_moduleIdentifier.c_str());
    systemLog("    Item Identifier: %s", itemId.c_str());
    logThreadLine();
  }
  // Two purchases of "gem", A then B, wait as {A, B}: the first consume finishes A, the second
  // finishes B and removes the key. Since emptied lists are erased, a key that is found has a
  // front element.
  auto found = m_consumableTransactions.find(itemId);
  if (found == m_consumableTransactions.end()) return;
  queue().finishTransaction(found->second.front());
  found->second.pop_front();
  if (found->second.empty()) m_consumableTransactions.erase(found);
}

void BillingBackendAppStore::paymentQueueUpdatedTransactions(const std::vector<StoreTransactionRef>& transactions) {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): paymentQueue:updatedTransactions", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  for (const StoreTransactionRef& transaction : transactions) {
    const std::string& itemId = transaction->productIdentifier;
    switch (transaction->state) {
      case StoreTransactionState::kPurchased:
        if (m_enableDebugLogs) {
          systemLog("    Transaction Success");
          systemLog("    Item: %s", itemId.c_str());
        }
        // Kept until the engine side consumes it, a frame or more after this answer.
        m_consumableTransactions[itemId].push_back(transaction);
        BillingManager::fireOnRequestPurchaseSuccess(m_moduleIdentifier, itemId, transaction->quantity);
        break;
      case StoreTransactionState::kRestored:
        if (m_enableDebugLogs) {
          systemLog("    Transaction Restored");
          systemLog("    Item: %s", itemId.c_str());
        }
        // Kept like a purchase, since the engine side consumes a restored item too once its
        // delegates heard it.
        m_consumableTransactions[itemId].push_back(transaction);
        BillingManager::fireOnTransactionRestored(m_moduleIdentifier, itemId, transaction->quantity);
        break;
      case StoreTransactionState::kFailed:
        if (m_enableDebugLogs) {
          systemLog("    Transaction Failed");
          systemLog("    Item: %s", itemId.c_str());
          systemLog("    Transation Error Code: %d", static_cast<int>(transaction->error));
          systemLog("    Error Description: %s", transaction->errorDescription.c_str());
        }
        // A failed purchase grants nothing and is never consumed, so no later call would finish
        // it. Left in the queue, it would be reported again to the next observer.
        BillingManager::fireOnRequestPurchaseFailure(m_moduleIdentifier, itemId, mapErrorCodes(transaction->error));
        queue().finishTransaction(transaction);
        break;
      // Other states, such as a payment not yet decided, get no answer.
      default:
        break;
    }
  }
}

// The results are the values of BillingDelegate::ErrorCode. Errors without a case of their own,
// such as kPaymentInvalid, become 7, kErrorOther.
int BillingBackendAppStore::mapErrorCodes(StoreErrorCode error) {
  switch (error) {
    case StoreErrorCode::kClientInvalid:
      return 4;
    case StoreErrorCode::kPaymentCancelled:
      return 0;
    case StoreErrorCode::kPaymentNotAllowed:
      return 2;
    case StoreErrorCode::kProductNotAvailable:
      return 3;
    default:
      return 7;
  }
}

std::shared_ptr<ProductRequest> ProductRequest::create(const std::string& moduleId, const std::set<std::string>& items,
                                                       bool debugLogs,
                                                       std::shared_ptr<BillingBackendAppStore> delegate) {
  // The wiring happens here and not in a constructor because setDelegate needs the shared_ptr to
  // the finished object. start comes last, so everything is in place when the store answers.
  auto request = std::make_shared<ProductRequest>();
  request->m_moduleIdentifier = moduleId;
  request->m_enableDebugLogs = debugLogs;
  request->m_requestDelegate = std::move(delegate);
  request->m_request = std::make_shared<StoreProductsRequest>(items);
  request->m_request->setDelegate(request);
  request->m_request->start();
  return request;
}

// The pointer leads into m_items and is good only as long as this request lives.
const StoreProduct* ProductRequest::getProduct(const std::string& itemId) const {
  auto found = m_items.find(itemId);
  return found == m_items.end() ? nullptr : &found->second;
}

void ProductRequest::cancel() {
  // The store request's queued job checks its delegate when it runs, so clearing it here silences
  // a request that was already started.
  m_request->setDelegate(nullptr);
  m_requestDelegate.reset();
}

void ProductRequest::productsRequestDidReceiveResponse(const std::vector<StoreProduct>& products,
                                                       const std::vector<std::string>& invalidIdentifiers) {
  if (m_enableDebugLogs) {
    systemLog("BillingBackendAppStore(%s): productsRequest:didReceiveResponse", m_moduleIdentifier.c_str());
    logThreadLine();
  }
  for (const StoreProduct& product : products) {
    if (product.identifier.empty()) continue;
    // Stored for requestPurchase, then sent up as item data. Both happen before requestDidFinish,
    // so the completion message follows the titles and prices it announces.
    m_items[product.identifier] = product;
    BillingManager::fireCreateNativeItemInformation(m_moduleIdentifier, product.identifier, product.localizedTitle,
                                                    formatCurrencyPrice(product.price, product.priceLocale));
  }
  // Rejected identifiers are logged even with debug logs off; they never enter m_items, so buying
  // one fails as unavailable.
  if (invalidIdentifiers.empty()) return;
  systemLog("Warning: received invalid product identifiers");
  for (const std::string& identifier : invalidIdentifiers)
    systemLog("  Invalid Product Identifier: %s", identifier.c_str());
}

void ProductRequest::requestDidFinish() { end(); }

// A failure ends the request just like success, so a waiting requestItemInformation still gets its
// answer.
void ProductRequest::requestDidFail(StoreErrorCode error) { end(); }

void ProductRequest::end() {
  // Moving the pointer out breaks the ownership cycle and makes a second end, or one after cancel,
  // do nothing. The local copy keeps the backend alive during the call.
  std::shared_ptr<BillingBackendAppStore> delegate = std::move(m_requestDelegate);
  if (delegate) delegate->productRequestFinished();
}

}  // namespace zqplatform
