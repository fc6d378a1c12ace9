#ifndef VORRAK_SHOP_SHOPPOPUP_H
#define VORRAK_SHOP_SHOPPOPUP_H

#include <string>
#include <vector>

#include "shop/ShopItem.h"
#include "ui/KTZPopup.h"

namespace vorrak {

/// The small popup a screen opens when the player lacks gold or taps the gold display: the
/// catalogue's best offers (at most two) and a button to the full shop. It remembers why it was
/// opened (a gold-spending reason, 1 to 17) and reports each step as a "ShopPopup" analytics
/// event: 0 opened, 1 closed, 2 to the shop, 3 a purchase started, 4 or 5 its success or failure.
class ShopPopup : public KTZPopup, public ShopItemListener {
 public:
  /// The popup's touch priority; its own buttons and cards take touches at -205.
  static constexpr int kTouchPriority = -75;
  static constexpr int kButtonTouchPriority = -205;
  /// The gold display's reason: the popup then has no best-offer header.
  static constexpr int kReasonMoneyBox = 14;

  /// Autoreleased; null when init fails.
  static ShopPopup* create(int reason);
  /// Where the offer of that index stands among `count` offers in a row `width` wide.
  static gx::GxPoint offerPosition(int index, int count, float width);

  /// Lays the popup out at least 280 points wide: the visit-shop button, the offers above it,
  /// the header and the close button; dims and closes on a tap beside it.
  bool init() override;
  /// The popup's cards take their touches themselves, not through their buy buttons.
  void fadeIn() override;
  void onUiStateUnhide() override;

  void onShopItemPurchaseStarted(const std::string& itemId) override;
  void onShopItemPurchaseFinished(const std::string& itemId, bool success) override;
  /// Logs and closes.
  virtual void onClose(MenuButton* sender);
  /// Nothing while a purchase runs; else closes and pushes the shop with a one-second fade.
  virtual void onVisitShop(MenuButton* sender);

  int getReason() const { return m_reason; }
  bool isPurchaseInProgress() const { return m_purchaseInProgress; }
  const std::vector<ShopItem*>& getOffers() const { return m_offers; }
  MenuButton* getVisitShopButton() const { return m_visitShopButton; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  /// The best-offer header's label; null for the gold display's reason.
  gx::GxLabelTTF* getHeaderLabel() const { return m_headerLabel; }

 private:
  explicit ShopPopup(int reason);
  void keepCardsTakingTouches();

  int m_reason;
  bool m_purchaseInProgress = false;
  std::vector<ShopItem*> m_offers;          ///< children of the offer row
  MenuButton* m_visitShopButton = nullptr;  ///< a child of the container
  MenuButton* m_closeButton = nullptr;      ///< a child of the container
  gx::GxLabelTTF* m_headerLabel = nullptr;  ///< a child of the container, or null
};

}  // namespace vorrak

#endif
