/*
 * Creates menu buttons from frame names or from ready-made nodes. Each factory initialises a new
 * button and returns it autoreleased, so a caller that wants to keep it must add it to a parent or
 * retain it. Clicks reach the caller either through a callback object or through a target with a
 * selector.
 */
#include "ui/ButtonFactories.h"

#include <utility>

namespace vorrak {

MenuButtonSprite* createMenuButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                   MenuButton::Callback callback, int flipFlags) {
  // Target and selector stay null here because the callback object, set after initialisation,
  // takes their place.
  auto* button = new MenuButtonSprite();
  button->initWithFrameNames(normalFrame, pressedFrame, activatedFrame, nullptr, nullptr, flipFlags);
  button->setCallback(std::move(callback));
  return gx::gxAutorelease(button);
}

MenuButtonSprite* createImageButton(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                    gx::GxObject* target, MenuButton::Selector callback) {
  // Same as createInfoButton with no flipping.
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

}  // namespace vorrak
