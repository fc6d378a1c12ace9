/*
 * Builds the popups' shared close button and places it in a corner by its size.
 */
#include "shop/PopupCloseButton.h"

#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr int kCloseButtonMargin = 20;
constexpr float kCloseButtonInset = 2.5f;

}  // namespace

MenuButtonSprite* createPopupCloseButton(MenuButton::Callback onClose, int touchPriority) {
  MenuButtonSprite* button = createMenuButton("hud_button_tooltip_cancel_out", "hud_button_tooltip_cancel_in",
                                              "hud_button_tooltip_cancel_out", std::move(onClose));
  // placeAtTopRight counts on this centre anchor when it subtracts half the button's size.
  button->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  button->setEnabledWhileBlocked(true);
  button->setTouchMargin(kCloseButtonMargin);
  button->setTouchPriority(touchPriority);
  return button;
}

void placeAtTopRight(MenuButton* button, const gx::GxSize& area) {
  const gx::GxSize size = button->getContentSize();
  // In a 200 by 150 area a 30 by 30 button gets its centre at (182.5, 132.5).
  button->setPosition(
      gx::GxPoint(area.width - size.width / 2 - kCloseButtonInset, area.height - size.height / 2 - kCloseButtonInset));
}

}  // namespace vorrak
