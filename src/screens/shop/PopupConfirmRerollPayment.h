#ifndef VORRAK_SHOP_POPUPCONFIRMREROLLPAYMENT_H
#define VORRAK_SHOP_POPUPCONFIRMREROLLPAYMENT_H

#include <functional>

#include "ui/KTZPopup.h"

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

/// Asks the player to pay gold for a reroll of the arena rewards: the question, the price on
/// the confirm button and a close button. Confirming spends the price and runs the confirmed
/// function 0.3 s later; closing does nothing else.
class PopupConfirmRerollPayment : public KTZPopup {
 public:
  static constexpr int kRerollPrice = 1500;

  /// Autoreleased; null when init fails.
  static PopupConfirmRerollPayment* create();
  ~PopupConfirmRerollPayment() override;
  bool init() override;
  /// Shows at once; without gold for the price the confirm button is greyed and cannot be
  /// pressed.
  void fadeIn() override;

  void setOnConfirmed(std::function<void()> onConfirmed) { m_onConfirmed = std::move(onConfirmed); }
  /// The node that runs the delayed confirmed function, so that the popup's own removal cannot
  /// drop it; unset, the popup's stack (or the popup without one). Not retained: it must outlive
  /// the delay.
  void setDelayedCallTarget(gx::GxNode* target) { m_delayedCallTarget = target; }
  void onButtonConfirm(MenuButton* sender);
  void onButtonClose(MenuButton* sender);

  int getPrice() const { return m_price; }
  MenuButton* getConfirmButton() const { return m_confirmButton; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  solvane::BitmapLabel* getPriceLabel() const { return m_priceLabel; }

 private:
  PopupConfirmRerollPayment();
  gx::GxNodeRGBA* createCornerDecoration(bool right);
  void closeWithoutButtons();

  int m_price = 0;
  std::function<void()> m_onConfirmed;
  gx::GxNodeRGBA* m_rightDecoration = nullptr;  ///< retained
  gx::GxNodeRGBA* m_leftDecoration = nullptr;   ///< retained
  MenuButton* m_confirmButton = nullptr;        ///< retained
  MenuButton* m_closeButton = nullptr;          ///< held by the frame
  solvane::BitmapLabel* m_priceLabel = nullptr;  ///< retained
  gx::GxNode* m_delayedCallTarget = nullptr;
};

}  // namespace vorrak

#endif
