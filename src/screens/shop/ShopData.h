#ifndef VORRAK_SHOP_SHOPDATA_H
#define VORRAK_SHOP_SHOPDATA_H

#include <functional>
#include <string>

namespace vorrak {

/// The store product that removes the ads.
extern const std::string kProductRemoveAds;

/// One thing the shop offers: its product (or pseudo-item) id, title, icon, the buy button's
/// text when the store reports no price, and whether it can still be bought.
struct ShopDataEntry {
  std::string id;
  std::function<std::string()> getTitle;
  std::string iconFrame;
  std::string buttonTextKey;
  /// Empty: always available.
  std::function<bool()> availability;

  bool isAvailable() const { return !availability || availability(); }
};

}  // namespace vorrak

#endif
