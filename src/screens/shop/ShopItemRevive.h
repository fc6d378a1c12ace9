#ifndef VORRAK_SHOP_SHOPITEMREVIVE_H
#define VORRAK_SHOP_SHOPITEMREVIVE_H

#include <functional>

#include "shop/ShopItem.h"

namespace vorrak {

/// The battle's offer to revive a fallen unit, with a cancel button: the host pays and revives.
/// Only its buy button takes touches; the card lives until its host removes it.
class ShopItemRevive : public ShopItem {
 public:
  /// Autoreleased; null when initItem fails.
  static ShopItemRevive* create(std::function<void()> onRevive, std::function<void()> onCancel, int price);

  /// The card with the gold price, a smaller icon and the cancel button.
  bool initItem() override;
  /// Runs the host's revive.
  void onBuyPressed(MenuButton* sender) override;

  int getPrice() const { return m_price; }

 private:
  ShopItemRevive(std::function<void()> onRevive, std::function<void()> onCancel, int price);

  std::function<void()> m_onRevive;
  std::function<void()> m_onCancelRevive;
  int m_price;
};

}  // namespace vorrak

#endif
