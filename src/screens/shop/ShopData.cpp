/*
 * Holds the shop's product ids and its fixed rows. Titles and availability are stored as functions
 * and evaluated when a row is used, so they follow the current language and the player's bonuses
 * without rebuilding the table. The lookups read one static vector; getItem points into it, while
 * the list functions return copies.
 */
#include "shop/ShopData.h"

#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"

namespace vorrak {

const std::string kProductGoldPack1 = "com.zq.vorrak.gold_pack_1_p";
const std::string kProductGoldPack2 = "com.zq.vorrak.gold_pack_2_p";
const std::string kProductGoldPack3 = "com.zq.vorrak.gold_pack_3_p";
const std::string kProductGoldPack4 = "com.zq.vorrak.gold_pack_4_p";
const std::string kProductGoldPack5 = "com.zq.vorrak.gold_pack_5_p";
const std::string kProductDoubleXp = "com.zq.vorrak.double_xp_p";
const std::string kProductRemoveAds = "com.zq.vorrak.remove_ads_p";
const std::string kProductDoubleRegen = "com.zq.vorrak.double_regen_p";
const std::string kProductDoubleLoot = "com.zq.vorrak.double_loot_p";

// Copies the product strings, so it must stay below them: globals in one file are initialised in
// the order of their definitions.
const std::vector<std::string> ShopData::bestOfferIds = {"item.gold.free", kProductGoldPack2, kProductGoldPack1};

namespace {

// Bonus numbers shared with the code that grants them: 1 is set by the shop card's page reward, 3
// and 10 by PurchaseDelegate. A mismatch would leave an upgrade on sale after it was bought.
constexpr int kBonusFacebookLike = 1;
constexpr int kShopBonusDoubleXp = 3;
constexpr int kShopBonusDoubleRegen = 10;

std::function<std::string()> titleKey(const char* key) {
  // Captures the pointer, not the text, so the key must outlive the row; the string literals
  // passed below do.
  return [key] { return std::string(key); };
}

// The amount as the shop writes it, then the gold word in the language of the moment.
std::function<std::string()> goldTitle(int64_t amount) {
  // Display text only: the gold itself comes from the table in PurchaseDelegate.cpp, so an amount
  // must change in both places.
  return [amount] { return Utility::formatNumber(amount) + " " + getLocalizedText("T_GAME_GOLD"); };
}

std::function<bool()> whileBonusMissing(int bit) {
  return [bit] { return !PlayerProfile::getInstance()->hasBonus(bit); };
}

const std::vector<ShopDataEntry>& catalogue() {
  // Made on first use, after the product constants, and kept to the end.
  static const std::vector<ShopDataEntry> s_catalogue = {
      {"item.reward_for.facebook_like", titleKey("T_SHOP_FACEBOOK_PACKAGE"), "shop_like", "T_SHOP_FB_LIKE_US",
       whileBonusMissing(kBonusFacebookLike)},
      {"item.gold.free", titleKey("T_SHOP_FREEGOLD"), "gold_free", "T_SHOP_FREE", {}},
      {kProductGoldPack1, goldTitle(35000), "gold_small", "T_SHOP_GETIT", {}},
      {kProductGoldPack2, goldTitle(75000), "gold_medium", "T_SHOP_GETIT", {}},
      {kProductGoldPack3, goldTitle(160000), "gold_large", "T_SHOP_GETIT", {}},
      {kProductGoldPack4, goldTitle(450000), "gold_extralarge", "T_SHOP_GETIT", {}},
      {kProductGoldPack5, goldTitle(950000), "gold_huge", "T_SHOP_GETIT", {}},
      {kProductDoubleXp, titleKey("T_SHOP_DOUBLE_XP"), "double_xp", "T_SHOP_GETIT", whileBonusMissing(kShopBonusDoubleXp)},
      {kProductDoubleRegen, titleKey("T_SHOP_DOUBLE_REGENERATION"), "health_regeneration", "T_SHOP_GETIT",
       whileBonusMissing(kShopBonusDoubleRegen)},
      {"item.restore.transactions", titleKey("T_INAPP_RESTORE_TRANSACTION"), "restore_transaction", "T_SHOP_FREE", {}},
  };
  return s_catalogue;
}

}  // namespace

const ShopDataEntry* ShopData::getItem(const std::string& id) {
  for (const ShopDataEntry& entry : catalogue())
    if (entry.id == id) return &entry;
  return nullptr;
}

std::vector<ShopDataEntry> ShopData::getItems() { return catalogue(); }

std::vector<ShopDataEntry> ShopData::getBestOffers() {
  std::vector<ShopDataEntry> offers;
  for (const std::string& id : bestOfferIds) {
    // Free gold and pack 2 both have rows, so the loop stops before pack 1, which would step in if
    // one of those rows were removed.
    if (offers.size() >= 2) break;
    if (const ShopDataEntry* entry = getItem(id)) offers.push_back(*entry);
  }
  return offers;
}

}  // namespace vorrak
