#ifndef VORRAK_SHOP_SHOPITEMPAIR_H
#define VORRAK_SHOP_SHOPITEMPAIR_H

#include "ui/ItemSelectionItem.h"

namespace vorrak {

class ShopItem;

/// A cell of the shop's list holding two cards, one above the other; the second may be
/// missing, and the cell keeps its room.
class ShopItemPair : public ItemSelectionItem {
 public:
  /// Autoreleased; null when init fails.
  static ShopItemPair* create(ShopItem* first, ShopItem* second);
  /// Retains the cards (they become its children) while it is alive.
  ShopItemPair(ShopItem* first, ShopItem* second);
  ~ShopItemPair() override;

  /// The first card on top, the second below it, 5 points in from the left.
  bool init() override;

  ShopItem* getFirst() const { return m_first; }
  ShopItem* getSecond() const { return m_second; }

 private:
  ShopItem* m_first;   ///< retained
  ShopItem* m_second;  ///< retained, or null
};

}  // namespace vorrak

#endif
