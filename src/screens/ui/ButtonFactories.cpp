/*
 * Builds picture buttons and hands them back autoreleased, so a caller that wants to keep one
 * retains it or adds it to a parent. Function callbacks are set after initialisation, which then
 * gets a null target and selector; the target variants pass both straight to the init call. The
 * long text button is layered on createSpriteButton, with stretched boxes as its pictures and a
 * label as an extra child.
 */
#include "ui/ButtonFactories.h"

#include <utility>

#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

MenuButtonSprite* createMenuButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                   MenuButton::Callback callback, int flipFlags) {
  auto* button = new MenuButtonSprite();
  button->initWithFrameNames(normalFrame, pressedFrame, activatedFrame, nullptr, nullptr, flipFlags);
  button->setCallback(std::move(callback));
  return gx::gxAutorelease(button);
}

MenuButtonSprite* createImageButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                    gx::GxObject* target, MenuButton::Selector callback) {
  return createInfoButton(normalFrame, pressedFrame, activatedFrame, target, callback, 0);
}

MenuButtonSprite* createInfoButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                   gx::GxObject* target, MenuButton::Selector callback, int flipFlags) {
  auto* button = new MenuButtonSprite();
  button->initWithFrameNames(normalFrame, pressedFrame, activatedFrame, target, callback, flipFlags);
  return gx::gxAutorelease(button);
}

MenuButtonSprite* createSpriteButton(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated,
                                     MenuButton::Callback callback, int flipFlags) {
  auto* button = new MenuButtonSprite();
  button->initWithFrames(normal, pressed, activated, "", nullptr, nullptr, flipFlags);
  button->setCallback(std::move(callback));
  return gx::gxAutorelease(button);
}

namespace {

constexpr const char* kLongButton = "longer_button_normal_out";
constexpr const char* kLongButtonPressed = "longer_button_normal_in";

gx::GxSpriteFrame* longButtonFrame(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

solvane::StretchBox* centredBox(const char* frame, const gx::GxSize& size) {
  solvane::StretchBox* box = solvane::StretchBox::create(longButtonFrame(frame), size);
  box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return box;
}

}  // namespace

gx::GxSize getLongTextButtonFrameSize() {
  gx::GxSpriteFrame* frame = longButtonFrame(kLongButton);
  // The fallback keeps size sums meaningful when the picture is missing:
  // CloudSyncPopup::createButton adds a third of this width to its label, so a label 110 wide
  // gives 110 + 40 = 150.
  return frame ? frame->getRect().size : gx::GxSize(120, 30);
}

MenuButtonSprite* createLongTextButton(gx::GxNode* label, const gx::GxSize& size, MenuButton::Callback callback) {
  // The pressed picture is built twice, so the pressed and activated states each have a box of
  // their own instead of sharing one node.
  MenuButtonSprite* button = createSpriteButton(centredBox(kLongButton, size), centredBox(kLongButtonPressed, size),
                                                centredBox(kLongButtonPressed, size), std::move(callback));
  // A null label is accepted and gives the button without a text.
  if (label) {
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // The label becomes a child of the button, so its place is in the button's own coordinates: a
    // button of 150 by 30 puts it at (75, 15).
    label->setPosition(gx::GxPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
    button->addChild(label, 1);
  }
  button->setEnabledWhileBlocked(true);
  button->setTouchPriority(-75);
  return button;
}

}  // namespace vorrak
