#ifndef VORRAK_SHOP_SHOPDATA_H
#define VORRAK_SHOP_SHOPDATA_H

#include <functional>
#include <string>
#include <vector>

namespace vorrak {

// The store's products. Gold packs 1 to 5, then the permanent upgrades; remove ads and double
// loot have no row in the catalogue.
extern const std::string kProductGoldPack1;
extern const std::string kProductGoldPack2;
extern const std::string kProductGoldPack3;
extern const std::string kProductGoldPack4;
extern const std::string kProductGoldPack5;
extern const std::string kProductDoubleXp;
extern const std::string kProductRemoveAds;
extern const std::string kProductDoubleRegen;
extern const std::string kProductDoubleLoot;

/// One thing the shop offers: its product (or pseudo-item) id, title, icon, the buy button's
/// text when the store reports no price, and whether it can still be bought.
struct ShopDataEntry {
  std::string id;
  /// A text key, or a text already composed (which the text lookup passes through).
  std::function<std::string()> getTitle;
  std::string iconFrame;
  std::string buttonTextKey;
  /// Empty: always available.
  std::function<bool()> availability;

  bool isAvailable() const { return !availability || availability(); }
};

/// The fixed catalogue of everything the shop sells or offers, in the order the shop shows it.
class ShopData {
 public:
  /// The row with exactly this id (case counts, no prefix match); null when none has it. The
  /// pointer stays valid for the life of the program.
  static const ShopDataEntry* getItem(const std::string& id);
  /// A copy of the whole catalogue.
  static std::vector<ShopDataEntry> getItems();
  /// The first two rows of the best-offer list that the catalogue has, whatever the player owns.
  static std::vector<ShopDataEntry> getBestOffers();

  /// Free gold, then gold packs 2 and 1.
  static const std::vector<std::string> bestOfferIds;
};

}  // namespace vorrak

#endif
