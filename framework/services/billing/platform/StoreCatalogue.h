#ifndef ZQPLATFORM_STORECATALOGUE_H
#define ZQPLATFORM_STORECATALOGUE_H

#include <string>
#include <vector>

#include "framework/services/billing/platform/StoreTypes.h"

namespace zqplatform {

/// One product of the local store's sandbox, with what buying it does.
struct StoreCatalogueEntry {
  StoreProduct product;
  /// Bought once and kept (a managed item): restoring gives it back.
  bool nonConsumable = false;
  /// A non-consumable the player owns from before this run.
  bool owned = false;
  /// How a payment for it ends: purchased, failed or deferred.
  StoreTransactionState outcome = StoreTransactionState::kPurchased;
  /// The failure's error, when the outcome is kFailed.
  StoreErrorCode error = StoreErrorCode::kUnknown;
};

/// The sandbox catalogue: the store's locale and its products.
struct StoreCatalogue {
  std::string locale = "en_US";
  std::vector<StoreCatalogueEntry> products;
};

/// Reads a catalogue from JSON text:
///   {"locale": "de_DE", "products": [{"id": "...", "title": "...", "price": "0.99",
///     "type": "consumable" | "non-consumable", "owned": false,
///     "result": "purchased" | "deferred" | "cancelled" | "not_allowed" | "invalid_payment" |
///               "invalid_client" | "unavailable" | "failed"}]}
/// Only "id" and "price" (a decimal text) are required. False, with `error` set and the
/// catalogue empty, for a text that does not fit.
bool parseStoreCatalogue(const std::string& text, StoreCatalogue& catalogue, std::string& error);

}  // namespace zqplatform

#endif
