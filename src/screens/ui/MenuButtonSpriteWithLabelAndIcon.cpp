/*
 * Lays out a wide button from sprite frames and swaps those frames as it is pressed and released.
 * Each init looks up its frames first, because the button's size is worked out from them, then
 * builds the background and puts the label and icon on top. The press events go through showLook,
 * which asks the virtual iconFrame for the icon, so the toggle kind only has to choose among its
 * on and off frames. Frames, sprites and label are retained here and released in the destructors.
 */
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

/// The named frame, retained; null for a null name or a missing frame.
gx::GxSpriteFrame* retainedFrame(const char* name) {
  if (!name) return nullptr;
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
  GX_SAFE_RETAIN(frame);
  return frame;
}

// A missing frame counts as 0, so a left-out piece takes no room in the layout.
float widthOf(gx::GxSpriteFrame* frame) { return frame ? frame->getRect().size.width : 0; }
float heightOf(gx::GxSpriteFrame* frame) { return frame ? frame->getRect().size.height : 0; }

// The caller owns one reference, apart from the one held by the parent, and has to release it.
gx::GxSprite* retainedSprite(gx::GxSpriteFrame* frame) {
  gx::GxSprite* sprite = frame ? gx::GxSprite::createWithSpriteFrame(frame) : nullptr;
  GX_SAFE_RETAIN(sprite);
  return sprite;
}

// Without a new frame the sprite keeps the one it has, so a piece with no pressed frame looks the
// same when pressed.
void showFrame(gx::GxSprite* sprite, gx::GxSpriteFrame* frame) {
  if (sprite && frame) sprite->setDisplayFrame(frame);
}

}  // namespace

// Gives back the reference taken for each piece by retainedFrame, retainedSprite or
// addLabelAndIcon; pieces left out are null and skipped. A new retained field has to join this
// list.
MenuButtonSpriteWithLabelAndIcon::~MenuButtonSpriteWithLabelAndIcon() {
  for (gx::GxObject* object : std::initializer_list<gx::GxObject*>{
           m_label, m_leftCap, m_rightCap, m_middle, m_icon, m_capFrame, m_middleFrame, m_pressedCapFrame,
           m_pressedMiddleFrame, m_iconFrame, m_pressedIconFrame}) {
    GX_SAFE_RELEASE(object);
  }
}

bool MenuButtonSpriteWithLabelAndIcon::init(const char* capName, const char* middleName, const char* pressedCapName,
                                            const char* pressedMiddleName, gx::GxNode* label, const char* iconName,
                                            const char* pressedIconName, bool iconOnRight, gx::GxObject* target,
                                            Selector selector) {
  setTarget(target, selector);
  lookUpFrames(capName, middleName, pressedCapName, pressedMiddleName);
  m_iconFrame = retainedFrame(iconName);
  // An icon "Coin" without a pressed name looks for "CoinPressed". With neither name the string is
  // empty and no frame is looked up.
  const std::string pressedIcon = pressedIconName ? pressedIconName : iconName ? std::string(iconName) + "Pressed" : "";
  m_pressedIconFrame = retainedFrame(pressedIcon.empty() ? nullptr : pressedIcon.c_str());

  const float cap = widthOf(m_capFrame);
  const float icon = widthOf(m_iconFrame);
  const float labelWidth = label ? label->getContentSize().width : 0;
  // Two cap widths are for the caps and the third is spare room around the label. With icon 40,
  // cap 10 and label 100 the width is 40 + 30 + 100 = 170.
  const float width = icon + cap * 3 + labelWidth;
  const float height = heightOf(m_middleFrame);
  buildBackground(width, height, cap * 2);
  // Centres the label in the room beside the icon. In the 170 wide button that is x = 65 with the
  // icon on the right and 40 + 65 = 105 with it on the left.
  const float labelX = iconOnRight ? (width - icon) * 0.5f : icon + (width - icon) * 0.5f;
  // The icon starts half a cap in from its edge, and its anchor in the call below is on that same
  // side, so it extends inwards: from 5 to 45 on the left, or 125 to 165 on the right.
  const gx::GxPoint iconPosition = iconOnRight ? gx::GxPoint(width - cap * 0.5f, height * 0.55f)
                                               : gx::GxPoint(cap * 0.5f, height * 0.55f);
  addLabelAndIcon(label, gx::GxPoint(0.5f, 0.5f), gx::GxPoint(labelX, height * 0.53f), m_iconFrame,
                  gx::GxPoint(iconOnRight ? 1.0f : 0.0f, 0.5f), iconPosition);
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return true;
}

void MenuButtonSpriteWithLabelAndIcon::lookUpFrames(const char* capName, const char* middleName,
                                                    const char* pressedCapName, const char* pressedMiddleName) {
  m_capFrame = retainedFrame(capName);
  m_middleFrame = retainedFrame(middleName);
  m_pressedCapFrame = retainedFrame(pressedCapName);
  m_pressedMiddleFrame = retainedFrame(pressedMiddleName);
}

// Expects lookUpFrames to have run, since it makes the sprites from the stored frames. The middle
// is added before the caps so that the caps draw over it.
void MenuButtonSpriteWithLabelAndIcon::buildBackground(float width, float height, float capPairWidth) {
  setContentSize(gx::GxSize(width, height));
  if ((m_middle = retainedSprite(m_middleFrame))) {
    m_middle->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_middle->setPosition(gx::GxPoint(width / 2, height / 2));
    const float own = m_middle->getContentSize().width;
    // Stretches the middle to fill the space between the caps: (170 - 20) / 30 = 5 for a picture
    // 30 wide. This is set once from the normal frame; a press swaps only the frame.
    if (own > 0) m_middle->setScaleX((width - capPairWidth) / own);
    addChild(m_middle);
  }
  if (!m_capFrame) return;
  m_rightCap = retainedSprite(m_capFrame);
  // One frame serves both ends; the right one is mirrored and anchored by its right edge.
  m_rightCap->setFlipX(true);
  m_rightCap->setAnchorPoint(gx::GxPoint(1.0f, 0.5f));
  m_rightCap->setPosition(gx::GxPoint(width, height / 2));
  addChild(m_rightCap);
  m_leftCap = retainedSprite(m_capFrame);
  m_leftCap->setAnchorPoint(gx::GxPoint(0.0f, 0.5f));
  m_leftCap->setPosition(gx::GxPoint(0, height / 2));
  addChild(m_leftCap);
}

void MenuButtonSpriteWithLabelAndIcon::addLabelAndIcon(gx::GxNode* label, const gx::GxPoint& labelAnchor,
                                                       const gx::GxPoint& labelPosition, gx::GxSpriteFrame* iconFrame,
                                                       const gx::GxPoint& iconAnchor,
                                                       const gx::GxPoint& iconPosition) {
  if ((m_label = label)) {
    m_label->retain();
    m_label->setAnchorPoint(labelAnchor);
    m_label->setPosition(labelPosition);
    addChild(m_label);
  }
  // Without this frame there is no icon sprite, and later frame changes for the icon do nothing.
  if ((m_icon = retainedSprite(iconFrame))) {
    m_icon->setAnchorPoint(iconAnchor);
    m_icon->setPosition(iconPosition);
    addChild(m_icon);
  }
}

gx::GxSpriteFrame* MenuButtonSpriteWithLabelAndIcon::iconFrame(bool pressed) const {
  return pressed ? m_pressedIconFrame : m_iconFrame;
}

void MenuButtonSpriteWithLabelAndIcon::showLook(bool pressed) {
  showFrame(m_icon, iconFrame(pressed));
  showFrame(m_leftCap, pressed ? m_pressedCapFrame : m_capFrame);
  showFrame(m_rightCap, pressed ? m_pressedCapFrame : m_capFrame);
  showFrame(m_middle, pressed ? m_pressedMiddleFrame : m_middleFrame);
}

void MenuButtonSpriteWithLabelAndIcon::selected() {
  MenuButton::selected();
  showLook(true);
}

void MenuButtonSpriteWithLabelAndIcon::unselected(bool activated) {
  MenuButton::unselected(activated);
  // After a tap the pressed look stays until onActivated clears it; a cancelled press has no
  // activation to follow, so it is cleared here.
  if (!activated) showLook(false);
}

void MenuButtonSpriteWithLabelAndIcon::onActivated() {
  // The base call comes first and the pieces are touched after it, so the button must still exist
  // when it returns. The icon is then chosen from the state as it is after that call.
  MenuButton::onActivated();
  showLook(false);
}

// Releases only the frames this class adds; the on frame is in m_iconFrame, which the base
// destructor releases.
MenuButtonSpriteWithLabelAndToggleIcon::~MenuButtonSpriteWithLabelAndToggleIcon() {
  GX_SAFE_RELEASE(m_offFrame);
  GX_SAFE_RELEASE(m_pressedOffFrame);
  GX_SAFE_RELEASE(m_pressedOnFrame);
}

bool MenuButtonSpriteWithLabelAndToggleIcon::init(const char* capName, const char* middleName,
                                                  const char* pressedCapName, const char* pressedMiddleName,
                                                  gx::GxNode* label, const char* offName, const char* pressedOffName,
                                                  const char* onName, const char* pressedOnName, gx::GxObject* target,
                                                  Selector selector, Callback callback) {
  setTarget(target, selector);
  setCallback(std::move(callback));
  lookUpFrames(capName, middleName, pressedCapName, pressedMiddleName);
  // The on frames take the icon kind's two icon slots.
  m_iconFrame = retainedFrame(onName);
  // The pressed on frame has a field of its own; m_pressedIconFrame stays null in this kind.
  m_pressedOnFrame = retainedFrame(pressedOnName);
  m_offFrame = retainedFrame(offName);
  m_pressedOffFrame = retainedFrame(pressedOffName);

  const float capWidth = m_capFrame ? std::max(widthOf(m_capFrame), 5.0f) : 5.0f;
  float height = heightOf(m_middleFrame);
  float iconWidth = 0;
  // Room is made for the largest of the four icon frames, so flipping the switch or pressing never
  // changes the layout.
  for (gx::GxSpriteFrame* frame : {m_iconFrame, m_pressedOnFrame, m_offFrame, m_pressedOffFrame}) {
    height = std::max(height, heightOf(frame));
    iconWidth = std::max(iconWidth, widthOf(frame));
  }
  const float labelX = iconWidth + 5;
  // With icons up to 34 wide, a label of 100 and caps of 10, labelX is 39 and the width is 39 +
  // 100 + 30 = 169. Caps narrower than 5, or missing, count as 5.
  const float width = labelX + (label ? label->getContentSize().width : 0) + capWidth * 3;
  buildBackground(width, height, capWidth * 2);
  addLabelAndIcon(label, gx::GxPoint(0.0f, 0.5f), gx::GxPoint(labelX, height * 0.53f), m_iconFrame,
                  gx::GxPoint(0.5f, 0.5f), gx::GxPoint(labelX * 0.5f, height * 0.5f));
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return true;
}

gx::GxSpriteFrame* MenuButtonSpriteWithLabelAndToggleIcon::iconFrame(bool pressed) const {
  if (m_toggled) return pressed ? m_pressedOnFrame : m_iconFrame;
  return pressed ? m_pressedOffFrame : m_offFrame;
}

// Call it after init, which puts up the on frame whatever the state is. Only the icon changes, as
// the caps and middle do not depend on the state.
void MenuButtonSpriteWithLabelAndToggleIcon::setToggled(bool toggled) {
  m_toggled = toggled;
  showFrame(m_icon, iconFrame(isSelected()));
}

}  // namespace vorrak
