#ifndef VORRAK_SHOP_SHOPITEMCUSTOM_H
#define VORRAK_SHOP_SHOPITEMCUSTOM_H

#include <functional>
#include <string>

#include "shop/ShopItem.h"

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

/// A one-time offer paid in gold (surrendering, healing the party, fast travel): the card
/// spends the gold itself and then runs the host's action. Short of gold, message 242 asks the
/// host to open the shop for the reason.
class ShopItemCustom : public ShopItem {
 public:
  /// Autoreleased; null when initItem fails. `reason` is the gold-spending reason.
  static ShopItemCustom* create(int reason, std::function<void()> onBought, int price, const std::string& iconFrame,
                                const std::string& titleKey, int touchPriority, float scale);
  /// The same, available only while the condition holds (none: always).
  static ShopItemCustom* createWithCondition(int reason, std::function<void()> onBought,
                                             std::function<bool()> condition, int price, const std::string& iconFrame,
                                             const std::string& titleKey, int touchPriority, float scale);

  /// The card with the long buy button and the gold price on it.
  bool initItem() override;
  /// Spends the price (or dispatches 242), then runs the action once.
  void onBuyPressed(MenuButton* sender) override;
  /// Drops the action, then runs the follow-up.
  virtual void onPurchaseDone();
  bool isAvailable() const { return !m_condition || m_condition(); }
  void setAfterBought(std::function<void()> afterBought) { m_afterBought = std::move(afterBought); }

  int getPrice() const { return m_price; }
  solvane::BitmapLabel* getPriceLabel() const { return m_priceLabel; }

 protected:
  ShopItemCustom(std::function<void()> onBought, int price, const std::string& iconFrame, const std::string& titleKey,
                 int touchPriority, float scale);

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
