#ifndef VORRAK_SHOP_SHOPITEMCUSTOM_H
#define VORRAK_SHOP_SHOPITEMCUSTOM_H

#include <functional>
#include <string>

#include "shop/ShopItem.h"

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

/// The entry of a card kind that is no store product ("custom"), so its button never shows a
/// store price: the title key and icon given, the button text "T_SHOP_GETIT".
ShopDataEntry customShopEntry(const std::string& iconFrame, const std::string& titleKey);

/// A one-time offer paid in gold (the fifth party slot, healing the party, surrendering,
/// skipping an encounter, fast travel): the card spends the gold itself and then runs the host's
/// action, once. Short of gold it sends 242 with its reason, which opens the shop popup.
class ShopItemCustom : public ShopItem {
 public:
  /// Autoreleased; null when initItem fails. `reason` is the gold-spending reason.
  static ShopItemCustom* create(int reason, std::function<void()> onBought, int price, const std::string& iconFrame,
                                const std::string& titleKey, int touchPriority, float scale);
  /// The same, shown as bought once the condition answers false.
  static ShopItemCustom* createWithCondition(int reason, std::function<void()> onBought,
                                             std::function<bool()> condition, int price, const std::string& iconFrame,
                                             const std::string& titleKey, int touchPriority, float scale);

  /// The card with the long buy button, the gold price on it, and the button lower on a card
  /// whose scale is not 1.
  bool initItem() override;
  /// Spends the price, then runs the action, shows the bought state and ends the purchase. Too
  /// little gold: 242 with the reason, nothing spent. A card whose action has run refuses the
  /// press before spending.
  void onBuyPressed(MenuButton* sender) override;
  /// The condition; without one always.
  bool isAvailable() const override { return !m_condition || m_condition(); }
  /// Drops the action, then runs the follow-up.
  virtual void onPurchaseDone();
  void setAfterBought(std::function<void()> afterBought) { m_afterBought = std::move(afterBought); }

  int getGoldSpentReason() const { return m_goldSpentReason; }
  int getPrice() const { return m_price; }
  bool hasBoughtAction() const { return static_cast<bool>(m_onBought); }
  solvane::BitmapLabel* getPriceLabel() const { return m_priceLabel; }

 protected:
  ShopItemCustom(std::function<void()> onBought, int price, const std::string& iconFrame, const std::string& titleKey,
                 int touchPriority, float scale);
  void setGoldSpentReason(int reason) { m_goldSpentReason = reason; }
  void setCondition(std::function<bool()> condition) { m_condition = std::move(condition); }
  void setBoughtAction(std::function<void()> onBought) { m_onBought = std::move(onBought); }
  void setPrice(int price) { m_price = price; }

 private:
  int m_goldSpentReason = 0;
  std::function<void()> m_onBought;
  std::function<void()> m_afterBought;
  std::function<bool()> m_condition;
  solvane::BitmapLabel* m_priceLabel = nullptr;  ///< a child of the buy button
  int m_price;
};

}  // namespace vorrak

#endif
