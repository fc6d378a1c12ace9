#ifndef VORRAK_SHOP_POPUPCLOSEBUTTON_H
#define VORRAK_SHOP_POPUPCLOSEBUTTON_H

#include "ui/MenuButton.h"

namespace vorrak {

class MenuButtonSprite;

/// The small round close button of the shop's and the arena's popups: centred on its position,
/// usable while input is blocked, with 20 points of touch margin, taking touches at
/// `touchPriority`. Autoreleased.
MenuButtonSprite* createPopupCloseButton(MenuButton::Callback onClose, int touchPriority);
/// Puts the button into the top-right corner of an area of that size, 2.5 points in.
void placeAtTopRight(MenuButton* button, const gx::GxSize& area);

}  // namespace vorrak

#endif
