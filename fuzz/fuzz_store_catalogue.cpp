// The local store's sandbox catalogue: JSON text to products, then their price texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/billing/platform/StoreCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqplatform::StoreCatalogue catalogue;
  std::string error;
  const bool read =
      zqplatform::parseStoreCatalogue(std::string(reinterpret_cast<const char*>(data), size), catalogue, error);
  // A refusal must leave no products and give a non-empty reason; after one that passes this
  // check, the loop below has nothing to visit.
  if (!read && (!catalogue.products.empty() || error.empty())) __builtin_trap();
  for (const zqplatform::StoreCatalogueEntry& entry : catalogue.products) {
    // Each product price must format to some text under the catalogue's own locale.
    if (zqplatform::formatCurrencyPrice(entry.product.price, catalogue.locale).empty()) __builtin_trap();
  }
  return 0;
}
