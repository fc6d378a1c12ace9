/*
 * Builds a picture button out of components: one shows the frames, one may add a flash and one may
 * add a zoom. The init by names turns the names into sprites and passes them to initWithFrames,
 * which leaves the choice of frame component and zoom to virtual methods. setFrames later swaps
 * the frame component and leaves the other components in place.
 */
#include "ui/MenuButtonSprite.h"

#include <vector>

#include "base/GxArray.h"
#include "hud/HighlightComponent.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ScaleComponent.h"
#include "ui/SpriteFrameComponent.h"

namespace vorrak {

namespace {

gx::GxNode* spriteOf(const char* frameName) {
  return frameName ? gx::GxSprite::createWithSpriteFrameName(frameName) : nullptr;
}

}  // namespace

bool MenuButtonSprite::initWithFrames(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated,
                                      const std::string& effectName, gx::GxObject* target, Selector selector,
                                      int flags) {
  setTarget(target, selector);
  // Virtual, so a subclass can put in another component here while the rest of the setup stays
  // shared.
  addFrameComponent(normal, pressed, activated, flags);
  if (!effectName.empty()) addComponent(HighlightComponent::create(this, 0, effectName));
  if (!pressed && !activated && zoomsWithoutPressedFrames()) addComponent(new ScaleComponent(this, 0));
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

bool MenuButtonSprite::initWithFrameNames(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                                          gx::GxObject* target, Selector selector, int flags) {
  return initWithFrames(spriteOf(normalFrame), spriteOf(pressedFrame), spriteOf(activatedFrame),
                        getHighlightEffectName(normalFrame ? normalFrame : ""), target, selector, flags);
}

void MenuButtonSprite::addFrameComponent(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated, int flags) {
  addComponent(SpriteFrameComponent::create(this, 0, normal, pressed, activated, flags));
}

void MenuButtonSprite::setFrames(const char* normalName, const char* pressedName, const char* activatedName,
                                 int flags) {
  // Gathered first and removed in a second loop, so that the component list is not changed while
  // it is being walked.
  std::vector<ButtonComponent*> frames;
  for (ButtonComponent* component : getButtonComponents()) {
    if (dynamic_cast<SpriteFrameComponent*>(component)) frames.push_back(component);
  }
  for (ButtonComponent* component : frames) removeComponent(component);
  // The button takes the new picture's size, so that all of it takes touches; what it holds
  // keeps its place on the button's centre.
  if (gx::GxSprite* normal = normalName ? gx::GxSprite::createWithSpriteFrameName(normalName) : nullptr) {
    const gx::GxSize before = getContentSize();
    const gx::GxSize after = normal->getContentSize();
    // Half the growth in size: going from 100 by 40 to 140 by 60 moves each child by (20, 10). A
    // smaller picture gives a negative shift.
    const gx::GxPoint shift((after.width - before.width) / 2, (after.height - before.height) / 2);
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(getChildren(), child) {
      auto* node = static_cast<gx::GxNode*>(child);
      node->setPosition(node->getPosition() + shift);
    }
    setContentSize(after);
  }
  // Added after the loop above, so the new pictures are not shifted with the older children.
  addComponent(SpriteFrameComponent::createWithFrameNames(this, 0, normalName, pressedName, activatedName, flags));
}

}  // namespace vorrak
