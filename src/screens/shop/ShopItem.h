#ifndef VORRAK_SHOP_SHOPITEM_H
#define VORRAK_SHOP_SHOPITEM_H

#include <functional>

#include "core/IGameEventReceiver.h"
#include "shop/ShopData.h"
#include "ui/MenuButton.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class MenuButtonSprite;

/// The card that offers one store product: a paper with a title, an icon and a buy button with
/// the store's price. A tap anywhere on the card buys the product through the purchase delegate;
/// a successful purchase runs the callback.
class ShopItem : public MenuButton, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails. `scale` scales the whole card.
  static ShopItem* create(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale);
  ~ShopItem() override;
  virtual bool initItem();

  /// The end of a purchase (108): a success of this card's product runs the callback.
  void handleEvent(const Message& message) override;
  /// Starts the purchase of the card's product.
  virtual void onBuyPressed(MenuButton* sender);
  /// Applied to the buy button first, then to the card.
  void setTouchPriority(int priority) override;
  void activate() override;
  void selected() override;
  void unselected(bool activated) override;

  MenuButtonSprite* getBuyButton() const { return m_buyButton; }
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  const ShopDataEntry& getEntry() const { return m_entry; }

 protected:
  ShopItem(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale);

 private:
  std::function<void()> m_onPurchased;
  gx::GxNodeRGBA* m_container = nullptr;    ///< a child
  gx::GxSprite* m_paperSprite = nullptr;    ///< a child of the container
  gx::GxLabelTTF* m_titleLabel = nullptr;   ///< a child of the container
  gx::GxSprite* m_iconSprite = nullptr;     ///< a child of the container
  gx::GxLabelTTF* m_buttonLabel = nullptr;  ///< retained
  MenuButtonSprite* m_buyButton = nullptr;  ///< retained
  float m_itemScale;
  ShopDataEntry m_entry;
};

}  // namespace vorrak

#endif
