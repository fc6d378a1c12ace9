/*
 * Plays the phone's store on the desktop from a catalogue file that says which products exist, how
 * a payment for each ends and which are already owned. One static Sandbox holds the catalogue,
 * loaded at first use and again by reload, and the single StorePaymentQueue holds the transactions
 * not yet finished. Product requests, payments and restores are answered through
 * MainDispatchQueue, not inside the asking call. A payment is reported once undecided and once
 * settled, and stays queued until finishTransaction.
 */
#include "framework/services/billing/platform/LocalStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/billing/platform/StoreCatalogue.h"

namespace zqplatform {

namespace {

// Far more than any shop needs; a larger file is refused unread.
constexpr std::streamoff kMaxCatalogueBytes = 1 << 20;

// State of the pretend store, kept in memory only. open and catalogue are separate on purpose of
// the rule below: with a damaged file payments count as supported, yet every product is unknown.
struct Sandbox {
  bool loaded = false;
  /// A catalogue was named, so the store takes payments (even if the file was damaged).
  bool open = false;
  StoreCatalogue catalogue;
  /// Non-consumables the player owns.
  std::set<std::string> owned;
};

// Gives the state without loading it. reload has to use this one, since sandbox() would call
// reload again while loaded is still false.
Sandbox& rawSandbox() {
  static Sandbox sandbox;
  return sandbox;
}

bool readCatalogueFile(const std::string& path, StoreCatalogue& catalogue) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    systemLog("LocalStore: catalogue %s could not be read; it offers nothing", path.c_str());
    return false;
  }
  // The file was opened at its end, so tellg gives its size: 1048576 bytes still pass, one more is
  // refused.
  if (file.tellg() > kMaxCatalogueBytes) {
    systemLog("LocalStore: catalogue %s is larger than %lld bytes; it offers nothing", path.c_str(),
              static_cast<long long>(kMaxCatalogueBytes));
    return false;
  }
  file.seekg(0);
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  if (!parseStoreCatalogue(text.str(), catalogue, error)) {
    systemLog("LocalStore: catalogue %s is damaged (%s); it offers nothing", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

Sandbox& sandbox() {
  // The catalogue path is taken from the settings at this first use; a path changed later takes
  // effect only through reload.
  if (!rawSandbox().loaded) LocalStore::reload();
  return rawSandbox();
}

// With duplicate identifiers the first entry wins. The pointer leads into the catalogue and is
// good only until the next reload.
const StoreCatalogueEntry* findEntry(const std::string& identifier) {
  for (const StoreCatalogueEntry& entry : sandbox().catalogue.products)
    if (entry.product.identifier == identifier) return &entry;
  return nullptr;
}

const char* describe(StoreErrorCode error) {
  switch (error) {
    case StoreErrorCode::kClientInvalid:
      return "The client may not make this payment.";
    case StoreErrorCode::kPaymentCancelled:
      return "The payment was cancelled.";
    case StoreErrorCode::kPaymentInvalid:
      return "The payment is not valid.";
    case StoreErrorCode::kPaymentNotAllowed:
      return "Payments are not allowed here.";
    case StoreErrorCode::kProductNotAvailable:
      return "The product is not available.";
    default:
      return "The store failed.";
  }
}

// Settles a payment as the catalogue says.
void settle(StoreTransaction& transaction) {
  // A product that is not in the catalogue at this moment fails with kProductNotAvailable, which
  // the store backend reports as code 3.
  const StoreCatalogueEntry* entry = findEntry(transaction.productIdentifier);
  if (!entry) {
    transaction.state = StoreTransactionState::kFailed;
    transaction.error = StoreErrorCode::kProductNotAvailable;
  } else {
    transaction.state = entry->outcome;
    transaction.error = entry->error;
    // Only non-consumables are remembered, so a later restore brings them back, while a consumable
    // leaves no trace here and can be bought again.
    if (entry->outcome == StoreTransactionState::kPurchased && entry->nonConsumable)
      sandbox().owned.insert(transaction.productIdentifier);
  }
  if (transaction.state == StoreTransactionState::kFailed) transaction.errorDescription = describe(transaction.error);
}

}  // namespace

void LocalStore::reload() {
  Sandbox& state = rawSandbox();
  // Starts from nothing, so products bought since the last load are no longer owned unless the
  // catalogue marks them so.
  state = Sandbox();
  state.loaded = true;
  const std::string& path = serviceSettings().storeCatalogueFile;
  state.open = !path.empty();
  // Whatever a failed read left in the catalogue is thrown away, while open stays true.
  if (state.open && !readCatalogueFile(path, state.catalogue)) state.catalogue = StoreCatalogue();
  for (const StoreCatalogueEntry& entry : state.catalogue.products)
    if (entry.nonConsumable && entry.owned) state.owned.insert(entry.product.identifier);
  // Unfinished transactions go with the old catalogue; the observers stay registered.
  StorePaymentQueue::defaultQueue().m_transactions.clear();
}

void StoreProductsRequest::start() {
  // The captured self keeps the request alive until the job has run, even if its owner lets go of
  // it.
  MainDispatchQueue::async([self = shared_from_this()] {
    // Taking the delegate out of the request ends the cycle in which both hold each other. It is
    // null if the request was cancelled in the meantime.
    std::shared_ptr<StoreProductsRequestDelegate> delegate = std::move(self->m_delegate);
    if (!delegate) return;
    if (!StorePaymentQueue::canMakePayments()) {
      // No store to ask, as a device without a connection.
      delegate->requestDidFail(StoreErrorCode::kUnknown);
      return;
    }
    std::vector<StoreProduct> products;
    std::vector<std::string> invalid;
    // Each identifier lands in exactly one of the two lists. With an empty catalogue all are
    // invalid, yet the request still finishes rather than fails.
    for (const std::string& identifier : self->m_identifiers) {
      if (const StoreCatalogueEntry* entry = findEntry(identifier))
        products.push_back(entry->product);
      else
        invalid.push_back(identifier);
    }
    delegate->productsRequestDidReceiveResponse(products, invalid);
    delegate->requestDidFinish();
  });
}

StorePaymentQueue& StorePaymentQueue::defaultQueue() {
  static StorePaymentQueue queue;
  return queue;
}

bool StorePaymentQueue::canMakePayments() { return sandbox().open; }

void StorePaymentQueue::addTransactionObserver(std::weak_ptr<StoreTransactionObserver> observer) {
  m_observers.push_back(observer);
  // A new observer first hears of the transactions nobody has finished, on a later turn so that
  // its own setup can end.
  MainDispatchQueue::async([this, observer] {
    std::shared_ptr<StoreTransactionObserver> live = observer.lock();
    if (!live || m_transactions.empty()) return;
    // Being alive is not enough: an observer removed before this job ran may still be held
    // elsewhere and must hear nothing.
    const bool registered =
        std::any_of(m_observers.begin(), m_observers.end(), [&](const auto& entry) { return entry.lock() == live; });
    if (registered) live->paymentQueueUpdatedTransactions(m_transactions);
  });
}

void StorePaymentQueue::removeTransactionObserver(const StoreTransactionObserver* observer) {
  m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                   [&](const auto& entry) {
                                     // Entries whose observer is gone are swept out along the way.
                                     std::shared_ptr<StoreTransactionObserver> live = entry.lock();
                                     return !live || live.get() == observer;
                                   }),
                    m_observers.end());
}

void StorePaymentQueue::addPayment(const StoreProduct& product, int quantity) {
  auto transaction = std::make_shared<StoreTransaction>();
  transaction->productIdentifier = product.identifier;
  transaction->quantity = quantity;
  // Queued before any report, so the payment counts as unfinished from the start. The same object
  // is settled in place later, so an observer that kept the pointer sees its state change.
  m_transactions.push_back(transaction);
  MainDispatchQueue::async([this, transaction] {
    deliver({transaction});
    // The store decides a moment later, as after its own purchase sheet.
    MainDispatchQueue::async([this, transaction] {
      settle(*transaction);
      deliver({transaction});
    });
  });
}

void StorePaymentQueue::restoreCompletedTransactions() {
  MainDispatchQueue::async([this] {
    std::vector<StoreTransactionRef> restored;
    // Read when the job runs, so a purchase settled before then is included. Each call makes fresh
    // transactions, so asking twice reports every owned product twice; with nothing owned there is
    // no report.
    for (const std::string& identifier : sandbox().owned) {
      auto transaction = std::make_shared<StoreTransaction>();
      transaction->productIdentifier = identifier;
      transaction->state = StoreTransactionState::kRestored;
      m_transactions.push_back(transaction);
      restored.push_back(transaction);
    }
    if (!restored.empty()) deliver(restored);
  });
}

// Compares pointers, so other transactions for the same product stay queued.
void StorePaymentQueue::finishTransaction(const StoreTransactionRef& transaction) {
  m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

void StorePaymentQueue::deliver(const std::vector<StoreTransactionRef>& transactions) {
  // Observers may come and go while they hear it.
  const std::vector<std::weak_ptr<StoreTransactionObserver>> observers = m_observers;
  for (const auto& observer : observers)
    if (std::shared_ptr<StoreTransactionObserver> live = observer.lock())
      live->paymentQueueUpdatedTransactions(transactions);
}

}  // namespace zqplatform
