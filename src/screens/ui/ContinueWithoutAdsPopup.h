#ifndef VORRAK_UI_CONTINUEWITHOUTADSPOPUP_H
#define VORRAK_UI_CONTINUEWITHOUTADSPOPUP_H

#include "ui/CustomShopItemPopup.h"

namespace vorrak {

/// Shown at a turn switch in place of an ad: the player buys the remove-ads product or goes on
/// without it; either way message 274 tells the turn handler to continue, once. While it is
/// shown it swallows every touch its own controls do not take.
class ContinueWithoutAdsPopup : public CustomShopItemPopup {
 public:
  /// Autoreleased; null when init fails.
  static ContinueWithoutAdsPopup* create();
  /// The continue button below the item, and the window-wide touch blocker.
  bool init() override;

  int getItemTouchPriority() override { return -400000; }
  /// Nothing: the purchase closes the popup through onItemBought.
  void closeAfterPurchase() override {}
  /// Closes and sends 274.
  void onCloseClicked(gx::GxObject* sender) override;
  /// Sends 274 and closes.
  virtual void onItemBought();

  MenuButton* getContinueButton() const { return m_continueButton; }

 private:
  ContinueWithoutAdsPopup();
  /// 274, at most once however the popup is left.
  void announceLeft();

  MenuButton* m_continueButton = nullptr;
  bool m_left = false;
};

}  // namespace vorrak

#endif
