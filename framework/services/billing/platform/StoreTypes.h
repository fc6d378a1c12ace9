#ifndef ZQPLATFORM_STORETYPES_H
#define ZQPLATFORM_STORETYPES_H

#include <string>

namespace zqplatform {

/// Where a transaction stands in the local store's payment queue.
enum class StoreTransactionState {
  kPurchasing = 0,
  kPurchased = 1,
  kFailed = 2,
  kRestored = 3,
  /// Waiting for someone's approval; it may end later, or never.
  kDeferred = 4,
};

/// Why the local store failed a payment.
enum class StoreErrorCode {
  kUnknown = 0,
  kClientInvalid = 1,
  kPaymentCancelled = 2,
  kPaymentInvalid = 3,
  kPaymentNotAllowed = 4,
  kProductNotAvailable = 5,
};

/// A product as the store offers it.
struct StoreProduct {
  std::string identifier;
  std::string localizedTitle;
  /// A decimal amount, such as "0.99".
  std::string price;
  /// The store's locale, such as "de_DE"; it decides the currency and how prices read.
  std::string priceLocale;
};

/// The price as the store's locale writes a currency amount ("$1,234.99", "0,99 €").
std::string formatCurrencyPrice(const std::string& price, const std::string& locale);

}  // namespace zqplatform

#endif
