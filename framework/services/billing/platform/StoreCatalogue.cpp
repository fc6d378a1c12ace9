/*
 * Turns the JSON text of a sandbox catalogue into a StoreCatalogue, or refuses the text as a whole
 * with one error message. Control runs from parseStoreCatalogue to readCatalogue, which checks the
 * root object, and on to readProduct for the list's items; both take their texts through readText.
 * The locale is read before the products because it is copied into each of them. The first fault
 * ends the reading, and parseStoreCatalogue then drops the products gathered so far.
 */
#include "framework/services/billing/platform/StoreCatalogue.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace zqplatform {

namespace {

using CatalogueJson = nlohmann::json;

constexpr size_t kMaxProducts = 1000;
constexpr size_t kMaxTextBytes = 256;
constexpr size_t kMaxIntegerDigits = 9;
constexpr size_t kMaxFractionDigits = 6;

// Ties a "result" word of the JSON to the way a payment ends. The error carries meaning only
// beside kFailed; the other rows fill it with kUnknown.
struct Outcome {
  const char* name;
  StoreTransactionState state;
  StoreErrorCode error;
};

constexpr Outcome kOutcomes[] = {
    {"purchased", StoreTransactionState::kPurchased, StoreErrorCode::kUnknown},
    {"deferred", StoreTransactionState::kDeferred, StoreErrorCode::kUnknown},
    {"cancelled", StoreTransactionState::kFailed, StoreErrorCode::kPaymentCancelled},
    {"not_allowed", StoreTransactionState::kFailed, StoreErrorCode::kPaymentNotAllowed},
    {"invalid_payment", StoreTransactionState::kFailed, StoreErrorCode::kPaymentInvalid},
    {"invalid_client", StoreTransactionState::kFailed, StoreErrorCode::kClientInvalid},
    {"unavailable", StoreTransactionState::kFailed, StoreErrorCode::kProductNotAvailable},
    {"failed", StoreTransactionState::kFailed, StoreErrorCode::kUnknown},
};

// Accepts plain digits with at most one point: "0.99" splits into "0" and "99". Refused are ".99"
// (no whole part), "1." (no fraction), "-1" (a sign) and "1.2.3", whose fraction "2.3" is not all
// digits. formatCurrencyPrice works on the characters without checking them, so it relies on this
// form.
bool isDecimal(const std::string& text) {
  const size_t dot = text.find('.');
  // Without a point, `dot` is npos and substr takes the whole text.
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  auto allDigits = [](const std::string& part) {
    // The cast below is needed because isdigit is undefined for negative values, which bytes
    // outside ASCII can have as plain char.
    for (char c : part)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  if (whole.empty() || whole.size() > kMaxIntegerDigits || !allDigits(whole)) return false;
  if (dot == std::string::npos) return true;
  return !fraction.empty() && fraction.size() <= kMaxFractionDigits && allDigits(fraction);
}

bool isLocaleName(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  for (char c : text)
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The text under `key`, when the key is there; false when it is no text or too long.
bool readText(const CatalogueJson& object, const char* key, std::string& into, std::string& error) {
  auto found = object.find(key);
  // An absent key leaves `into` as it was, so the caller's initial value serves as the default,
  // such as "en_US" for the locale.
  if (found == object.end()) return true;
  if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxTextBytes) {
    error = std::string("\"") + key + "\" must be a text of at most 256 bytes";
    return false;
  }
  into = found->get<std::string>();
  return true;
}

bool readProduct(const CatalogueJson& item, const std::string& locale, StoreCatalogueEntry& entry, std::string& error) {
  if (!item.is_object()) {
    error = "a product is not an object";
    return false;
  }
  StoreProduct& product = entry.product;
  std::string type = "consumable";
  std::string result = "purchased";
  if (!readText(item, "id", product.identifier, error) || !readText(item, "title", product.localizedTitle, error) ||
      !readText(item, "price", product.price, error) || !readText(item, "type", type, error) ||
      !readText(item, "result", result, error))
    return false;
  if (product.identifier.empty()) {
    error = "a product has no \"id\"";
    return false;
  }
  // An absent price leaves the text empty and fails here, which is what makes the key required.
  if (!isDecimal(product.price)) {
    error = "product " + product.identifier + " has no decimal \"price\"";
    return false;
  }
  product.priceLocale = locale;
  if (type != "consumable" && type != "non-consumable") {
    error = "product " + product.identifier + " has an unknown \"type\"";
    return false;
  }
  entry.nonConsumable = type == "non-consumable";
  if (auto owned = item.find("owned"); owned != item.end()) {
    if (!owned->is_boolean()) {
      error = "\"owned\" must be true or false";
      return false;
    }
    entry.owned = owned->get<bool>();
  }
  // The words must match exactly, including case; a product without the key matches the first row
  // through the default "purchased".
  for (const Outcome& outcome : kOutcomes) {
    if (result != outcome.name) continue;
    entry.outcome = outcome.state;
    entry.error = outcome.error;
    return true;
  }
  error = "product " + product.identifier + " has an unknown \"result\"";
  return false;
}

bool readCatalogue(const std::string& text, StoreCatalogue& catalogue, std::string& error) {
  // With exceptions switched off, malformed text gives a discarded value, tested next, instead of
  // a throw.
  const CatalogueJson root = CatalogueJson::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!readText(root, "locale", catalogue.locale, error)) return false;
  if (!isLocaleName(catalogue.locale)) {
    error = "\"locale\" is no locale name";
    return false;
  }
  auto products = root.find("products");
  if (products == root.end() || !products->is_array()) {
    error = "\"products\" must be a list";
    return false;
  }
  if (products->size() > kMaxProducts) {
    error = "more than 1000 products";
    return false;
  }
  for (const CatalogueJson& item : *products) {
    // A fresh entry for each item keeps one product's values from becoming the next one's
    // defaults.
    StoreCatalogueEntry entry;
    if (!readProduct(item, catalogue.locale, entry, error)) return false;
    catalogue.products.push_back(entry);
  }
  return true;
}

}  // namespace

bool parseStoreCatalogue(const std::string& text, StoreCatalogue& catalogue, std::string& error) {
  // Cleared first, so that a reused object cannot pass its old locale or products into this
  // reading.
  catalogue = StoreCatalogue();
  if (readCatalogue(text, catalogue, error)) return true;
  // A fault in the third product would otherwise leave the first two behind.
  catalogue = StoreCatalogue();
  return false;
}

}  // namespace zqplatform
