#ifndef VORRAK_UI_BUTTONFACTORIES_H
#define VORRAK_UI_BUTTONFACTORIES_H

#include "ui/MenuButtonSprite.h"

namespace vorrak {

// The game's picture buttons in one call. Each returns a new autoreleased button, never null.
// The normal frame is required; a null pressed or activated frame leaves that moment of a press
// without a picture of its own. The flash effect follows from the normal frame's name.

/// Reports a press through the function.
MenuButtonSprite* createMenuButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                   MenuButton::Callback callback, int flipFlags = 0);
/// Reports a press through a member function of the target; pictures not mirrored.
MenuButtonSprite* createImageButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                    gx::GxObject* target, MenuButton::Selector callback);
/// As createImageButton, with mirrored pictures (bit 0 left to right, bit 1 top to bottom).
MenuButtonSprite* createInfoButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                   gx::GxObject* target, MenuButton::Selector callback, int flipFlags);
/// From ready nodes (stretch boxes, for example); no flash.
MenuButtonSprite* createSpriteButton(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated,
                                     MenuButton::Callback callback, int flipFlags = 0);

/// The blue long button of the popups with a text: its pictures ("longer_button_normal_out",
/// pressed and disabled "…_in") stretched to `size`, the label in its middle; it stays usable
/// while input is blocked and asks for touches at -75.
MenuButtonSprite* createLongTextButton(gx::GxNode* label, const gx::GxSize& size, MenuButton::Callback callback);
/// The size of the long button's picture; a plain 120 × 30 without the picture.
gx::GxSize getLongTextButtonFrameSize();

}  // namespace vorrak

#endif
