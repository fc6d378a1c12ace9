#ifndef VORRAK_SHOP_SHOPITEMPOTION_H
#define VORRAK_SHOP_SHOPITEMPOTION_H

#include <functional>

#include "shop/ShopItem.h"

namespace vorrak {

/// The battle's offer of potions when the party has run out: the host pays, and the card then
/// shrinks away. Only its buy button takes touches.
class ShopItemPotion : public ShopItem {
 public:
  enum PotionType : int { kHealthPotion = 1, kManaPotion = 2 };

  /// Autoreleased; null when initItem fails. Another type gives a card without title and icon.
  static ShopItemPotion* create(std::function<void()> onBuy, std::function<void()> onDone, int price, PotionType type);

  /// The card with the gold price and the five-potions badge on its icon.
  bool initItem() override;
  /// Runs the host's purchase, then dismisses the card.
  void onBuyPressed(MenuButton* sender) override;
  /// Takes the offer away, once: the card shrinks towards its middle and removes itself after
  /// 0.3 s, and the host hears that it is done.
  void dismiss();

  int getPrice() const { return m_price; }
  PotionType getPotionType() const { return m_potionType; }

 private:
  ShopItemPotion(std::function<void()> onBuy, std::function<void()> onDone, int price, PotionType type);

  std::function<void()> m_onBuy;
  std::function<void()> m_onDone;
  int m_price;
  PotionType m_potionType;
};

}  // namespace vorrak

#endif
