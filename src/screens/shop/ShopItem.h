#ifndef VORRAK_SHOP_SHOPITEM_H
#define VORRAK_SHOP_SHOPITEM_H

#include <functional>
#include <string>

#include "core/IGameEventReceiver.h"
#include "shop/ShopData.h"
#include "ui/MenuButton.h"

namespace gx {
class GxAction;
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

class MenuButtonSprite;

/// Told when a shop card's purchase starts and how it ends.
class ShopItemListener {
 public:
  virtual ~ShopItemListener() = default;
  virtual void onShopItemPurchaseStarted(const std::string& itemId) = 0;
  virtual void onShopItemPurchaseFinished(const std::string& itemId, bool success) = 0;
};

/// The card that offers one thing: a paper with a title, an icon and a buy button showing the
/// store's price. A tap on the card starts what the thing needs (a store purchase, the
/// offerwall, restoring purchases, the page-like reward); while a purchase or the offerwall is
/// open three blinking dots stand in for the button, and once the thing is owned a purchased
/// banner does. Purchases end with message 108, the offerwall with 109.
class ShopItem : public MenuButton, public IGameEventReceiver {
 public:
  /// Tag of the progress dots on the card.
  static constexpr int kProgressDotTag = 100;
  /// Titles with blanks are kept within this height.
  static constexpr float kMaxTitleHeight = 20;

  /// Autoreleased; null when initItem fails. The entry must be a catalogue row; `scale` scales
  /// the whole card. The listener (not owned) hears of the card's purchases.
  static ShopItem* create(const ShopDataEntry& entry, ShopItemListener* listener, float scale);
  /// The same, running `onPurchased` after each successful purchase instead.
  static ShopItem* create(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale);
  /// The title label for a paper `paperWidth` wide: a title with blanks taller than 20 points is
  /// made again 2 points smaller, and then scaled down to 20 points if still taller.
  static gx::GxLabelTTF* createTitleLabel(const std::string& text, float paperWidth);
  ~ShopItem() override;

  /// Builds the card; shows the dots at once when its product is still pending.
  virtual bool initItem();
  /// 108: the end of this card's purchase unless its own product is still pending. 109: the
  /// offerwall closed (free-gold card only).
  void handleEvent(const Message& message) override;
  /// The pressed look of buy button and card, only while the buy button shows.
  virtual void highlight();
  virtual void unhighlight();
  /// Starts what the card offers.
  virtual void onBuyPressed(MenuButton* sender);
  /// Once the card's thing is no longer available: the purchased banner replaces the button.
  virtual void updatePurchasedState();
  virtual bool isAvailable() const { return m_entry.isAvailable(); }
  /// A cancel button at the paper's top-right corner that runs `onCancel`.
  virtual void addCancelButton(std::function<void()> onCancel);
  virtual void onCancelPressed(MenuButton* sender);

  /// The card and its buy button.
  void setTouchPriority(int priority) override;
  /// Only while the buy button shows: first the buy button (whose activation buys), then the card.
  void activate() override;
  void selected() override;
  /// Releases a press of the buy button and the card.
  void unselected(bool activated) override;
  /// Not claimed while the card is not clickable, so its buy button gets the touch.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;

  /// After `delay` seconds (at once for 0) the dots replace the buy button; a later call
  /// restarts the wait.
  void enableProgessDots(float delay);
  /// Stops a waiting start; false when no dots were shown, else the button comes back.
  bool disableProgessDots();

  MenuButtonSprite* getBuyButton() const { return m_buyButton; }
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  gx::GxSprite* getPaperSprite() const { return m_paperSprite; }
  gx::GxSprite* getIconSprite() const { return m_iconSprite; }
  gx::GxLabelTTF* getTitleLabel() const { return m_titleLabel; }
  gx::GxLabelTTF* getButtonLabel() const { return m_buttonLabel; }
  MenuButton* getCancelButton() const { return m_cancelButton; }
  const ShopDataEntry& getEntry() const { return m_entry; }
  float getItemScale() const { return m_itemScale; }
  bool areProgressDotsShown() const { return m_dotsShown; }
  bool isPurchasedShown() const { return m_purchasedShown; }

 protected:
  ShopItem(const ShopDataEntry& entry, ShopItemListener* listener, std::function<void()> onPurchased, float scale);
  /// The kinds change icon and title before the card is built.
  ShopDataEntry& getMutableEntry() { return m_entry; }
  /// The gold price of the kinds paid in gold, on the buy button left of its middle; null
  /// without the number font.
  solvane::BitmapLabel* addPriceLabel(int price);

 private:
  /// The store's price text of the product, else the button text.
  std::string buttonText() const;
  /// The page-like reward: the page opens, 1000 gold, bonus 1, saved, 108 at once.
  void takePageLikeReward();
  void forgetPendingDots();

  ShopItemListener* m_listener;
  std::function<void()> m_onPurchased;
  gx::GxNodeRGBA* m_container = nullptr;        ///< a child
  gx::GxSprite* m_iconSprite = nullptr;         ///< a child of the container
  gx::GxLabelTTF* m_buttonLabel = nullptr;      ///< retained
  gx::GxSprite* m_paperSprite = nullptr;        ///< a child of the container
  gx::GxLabelTTF* m_titleLabel = nullptr;       ///< a child of the container
  gx::GxAction* m_pendingDotsAction = nullptr;  ///< retained while the dots wait to start
  MenuButtonSprite* m_buyButton = nullptr;      ///< retained
  MenuButton* m_cancelButton = nullptr;         ///< a child of the container, or null
  bool m_dotsShown = false;
  float m_itemScale;
  ShopDataEntry m_entry;
  bool m_purchasedShown = false;
  std::function<void()> m_onCancel;
};

}  // namespace vorrak

#endif
