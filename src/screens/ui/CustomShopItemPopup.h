#ifndef VORRAK_UI_CUSTOMSHOPITEMPOPUP_H
#define VORRAK_UI_CUSTOMSHOPITEMPOPUP_H

#include <functional>
#include <string>
#include <vector>

#include "ui/KTZPopup.h"

namespace vorrak {

class ShopItem;

/// One shop item under a title, with a small close button in the corner: the single purchases
/// offered outside the shop.
class CustomShopItemPopup : public KTZPopup {
 public:
  /// Autoreleased; null when init fails.
  static CustomShopItemPopup* create(ShopItem* item, const std::string& titleKey);
  ~CustomShopItemPopup() override;
  /// Title, item, the extra nodes below it and the close button, in a frame `width` wide.
  bool init() override;

  virtual int getItemTouchPriority() { return -105; }
  /// Closes after a purchase.
  virtual void closeAfterPurchase();
  /// Calls onClose when set, then closes.
  virtual void onCloseClicked(gx::GxObject* sender);

  void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
  ShopItem* getItem() const { return m_item; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  gx::GxLabelTTF* getItemTitle() const { return m_title; }
  float getWidth() const { return m_width; }

 protected:
  CustomShopItemPopup(ShopItem* item, const std::string& titleKey);
  void onCloseButton(MenuButton* sender);

  ShopItem* m_item;  ///< retained
  std::string m_titleKey;
  MenuButton* m_closeButton = nullptr;
  bool m_hideCloseButton = false;
  std::function<void()> m_onClose;
  /// Lined up below the item by init, then dropped.
  std::vector<gx::GxNode*> m_extraNodes;  ///< retained
  float m_width = 280;
  gx::GxLabelTTF* m_title = nullptr;
};

}  // namespace vorrak

#endif
