/*
 * Draws a round slot from layered sprites and turns touches on it into taps or long presses for
 * the subclass. initSlot builds the layers; setLocked and setFilled then swap frames and pictures
 * and switch the slot's own touch handling. A touch on a filled slot creates a long-press
 * indicator, which update advances until it completes or the touch ends, and m_longPress tells the
 * touch methods whether a press is still pending. The selection ring sits in a separate holder
 * node, so update copies the slot's position to it.
 */
#include "ui/RoundSlotPortrait.h"

#include <string>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "data/PlayerProfile.h"
#include "framework/core/GxActionSuicide.h"
#include "input/GxTouch.h"
#include "nodes/GxProtocols.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/LongpressIndicator.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kVariantCount = 3;
constexpr const char* kRingFrames[kVariantCount] = {"group_selection_round_stone_frame_01",
                                                    "group_selection_round_stone_frame_02",
                                                    "group_selection_round_stone_frame_03"};
constexpr const char* kOverlayFrames[kVariantCount] = {"group_selection_round_stone_frame_04",
                                                       "group_selection_round_stone_frame_05",
                                                       "group_selection_round_stone_frame_06"};
constexpr const char* kLockFrame = "group_selection_round_stone_frame_07";
constexpr const char* kPlusFrame = "group_selection_plus_button";
constexpr int kTapTargetPriority = 100;
constexpr float kPictureFadeSeconds = 0.5f;
constexpr float kOverlayFadeSeconds = 0.3f;
constexpr float kHighlightFadeSeconds = 0.15f;

// A name missing from the frame cache leaves the sprite with the frame it already shows.
void showFrame(gx::GxSprite* sprite, const char* name) {
  if (gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) {
    sprite->setDisplayFrame(frame);
  }
}

}  // namespace

void addToSlotRow(gx::GxNode* panel, RoundSlotPortrait* slot, int index, int count) {
  const gx::GxSize size = slot->getContentSize();
  // The first term spaces the slots by their width, the second pulls neighbours together by half a
  // point. With width 100 and count 5, index 0 lands at -200 + 2.5 = -197.5 and index 1 at -100 +
  // 2 = -98, which is 99.5 apart.
  const float x = size.width * (static_cast<float>(index) + 0.5f - static_cast<float>(count) / 2) +
                  static_cast<float>(count - index) / 2;
  slot->setAnchorPoint(gx::GxPoint(0.5f, 0));
  slot->setPosition(gx::GxPoint(x, 0));
  gx::GxNode* holder = gx::GxNode::create();
  // The holder gets the slot's size and anchor, so giving it the same position makes the two
  // coincide. update sets that position.
  holder->setContentSize(size);
  holder->setAnchorPoint(gx::GxPoint(0.5f, 0));
  slot->setHighlightHolder(holder);
  panel->addChild(holder, 5);
  panel->addChild(slot, 4);
}

bool isFifthSlotLocked() { return !PlayerProfile::getInstance()->isFifthSlotUnlockShown(); }

RoundSlotPortrait::RoundSlotPortrait(int& variantCounter) : m_frameIndex(variantCounter) {
  variantCounter = (variantCounter + 1) % kVariantCount;
}

RoundSlotPortrait::~RoundSlotPortrait() { GX_SAFE_RELEASE(m_longPress); }

bool RoundSlotPortrait::initSlot(bool locked) {
  if (!GxLayer::init()) return false;
  m_tapTarget = createImageButton(kPlusFrame, kPlusFrame, kPlusFrame, this,
                                  static_cast<MenuButton::Selector>(&RoundSlotPortrait::onTapped));
  m_tapTarget->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Opacity 0 hides the plus image while the button stays in place as the tap target.
  m_tapTarget->setOpacity(0);
  m_tapTarget->setTouchPriority(kTapTargetPriority);
  addChild(m_tapTarget, 1);

  m_frame = spriteOrEmpty(kRingFrames[m_frameIndex]);
  m_frame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  addChild(m_frame, 3);
  m_frameOverlay = spriteOrEmpty(kOverlayFrames[m_frameIndex]);
  m_frameOverlay->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  addChild(m_frameOverlay, 4);
  gx::GxSprite* background = spriteOrEmpty("round_stone_bg");
  background->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  addChild(background, 0);

  // Needs m_frame and m_frameOverlay, so it comes after both are created. With false it returns
  // early, because m_locked starts out false, and lockChanged is not called.
  setLocked(locked);

  const gx::GxSize size = m_frame->getContentSize();
  setContentSize(size);
  const gx::GxPoint centre(size.width * 0.5f, size.height * 0.5f);
  for (gx::GxNode* part : {static_cast<gx::GxNode*>(m_frame), static_cast<gx::GxNode*>(m_frameOverlay),
                           static_cast<gx::GxNode*>(m_tapTarget), static_cast<gx::GxNode*>(background)}) {
    part->setPosition(centre);
  }
  // Makes the anchor count when the slot is positioned; addToSlotRow relies on this for its
  // bottom-centre placement.
  ignoreAnchorPointForPosition(false);
  setTouchMode(gx::kGxTouchesOneByOne);
  scheduleUpdateWithPriority(1);
  return true;
}

void RoundSlotPortrait::setLocked(bool locked) {
  if (locked == m_locked) return;
  m_locked = locked;
  if (locked) {
    showFrame(m_frame, kLockFrame);
    m_frameOverlay->setVisible(false);
  } else {
    // A temporary sprite shows the lock during the fade, so m_frame can return to its ring at once
    // and reappear from beneath. It sits one z-order above the frame for that reason.
    gx::GxSprite* lock = spriteOrEmpty(kLockFrame);
    lock->setAnchorPoint(m_frame->getAnchorPoint());
    lock->setPosition(m_frame->getPosition());
    addChild(lock, m_frame->getZOrder() + 1);
    lock->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxEaseSineOut::create(gx::GxFadeOut::create(kUnlockFadeSeconds)), zqutil::GxActionSuicide::create()));
    showFrame(m_frame, kRingFrames[m_frameIndex]);
    m_frameOverlay->setVisible(true);
  }
  // Called last, so an override already sees the new isLocked value and the updated frames.
  lockChanged(locked);
}

// The picture and the filled flag are handled separately: the picture is replaced on each call,
// while the overlay fades only when the flag changes. Giving a filled slot another picture
// therefore leaves the overlay alone.
void RoundSlotPortrait::setFilled(gx::GxNode* picture, bool filled) {
  if (m_picture) {
    m_picture->removeFromParentAndCleanup(true);
    m_picture = nullptr;
  }
  const bool wasFilled = m_filled;
  if (picture) {
    const gx::GxSize size = getContentSize();
    const float height = picture->getContentSize().height;
    picture->setPosition(gx::GxPoint(size.width * 0.5f, size.height * 0.5f));
    // Fits the picture to the ring's height and keeps its proportions: a ring 120 high and a
    // picture 240 high give scale 0.5. A height of 0 would divide by zero, so the scale is left as
    // it is.
    if (height > 0) picture->setScale(m_frame->getContentSize().height / height);
    // Starts the picture transparent so that it does not flash at full opacity before the fade
    // begins.
    if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(picture)) colour->setOpacity(0);
    picture->runAction(gx::GxFadeIn::create(kPictureFadeSeconds));
    addChild(picture, 2);
    m_picture = picture;
  }
  if (filled && !wasFilled) m_frameOverlay->runAction(gx::GxFadeOut::create(kOverlayFadeSeconds));
  if (!filled && wasFilled) m_frameOverlay->runAction(gx::GxFadeIn::create(kOverlayFadeSeconds));
  m_filled = filled;
  setTouchEnabled(filled);
}

void RoundSlotPortrait::showSelection() {
  // Recorded even without a ring, because markOnly decides from this flag whether a slot needs
  // changing.
  m_selected = true;
  if (!m_highlight) return;
  // Stops an opposite fade still in progress, which would otherwise keep writing the opacity too.
  m_highlight->stopAllActions();
  m_highlight->runAction(gx::GxFadeTo::create(kHighlightFadeSeconds, 255));
}

void RoundSlotPortrait::hideSelection() {
  m_selected = false;
  if (!m_highlight) return;
  m_highlight->stopAllActions();
  m_highlight->runAction(gx::GxFadeTo::create(kHighlightFadeSeconds, 0));
}

// initSlot must have run, since the ring is centred using the slot's content size. The holder is
// not retained but is read on each update, so it has to outlive its use here or be replaced by
// another holder or null first.
void RoundSlotPortrait::setHighlightHolder(gx::GxNode* holder) {
  if (m_highlight) {
    m_highlight->removeFromParentAndCleanup(true);
    m_highlight = nullptr;
  }
  m_highlightHolder = holder;
  if (!holder) return;
  m_highlight = spriteOrEmpty("HUD_ingame_selector");
  m_highlight->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_highlight->setOpacity(0);
  m_highlight->setPosition(gx::GxPoint(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
  holder->addChild(m_highlight, 1);
}

void RoundSlotPortrait::update(float dt) {
  if (m_highlightHolder && getParent() && m_highlightHolder->getParent()) {
    // Goes through world space because the slot and the holder may have different parents.
    const gx::GxPoint world = getParent()->convertToWorldSpace(getPosition());
    m_highlightHolder->setPosition(m_highlightHolder->getParent()->convertToNodeSpace(world));
  }
  if (!m_longPress) return;
  m_longPress->advance(dt);
  if (!m_longPress->isComplete()) return;
  // Dismissed before the callback, so m_longPress is null by then and lifting the finger later
  // does not count as a tap as well.
  dismissLongPress();
  onLongPress();
}

// Tests the content rectangle with its edges included, not the circle, so the corners outside the
// ring count as inside.
bool RoundSlotPortrait::containsTouch(gx::GxTouch* touch) {
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const gx::GxSize& size = getContentSize();
  return point.x >= 0 && point.y >= 0 && point.x <= size.width && point.y <= size.height;
}

bool RoundSlotPortrait::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!containsTouch(touch)) return false;
  // Drops an indicator left from an earlier press; overwriting the pointer would lose the
  // reference held on it.
  dismissLongPress();
  m_longPress = LongpressIndicator::create();
  // The touch is still claimed without an indicator, but gxTouchEnded will then not report a tap.
  if (!m_longPress) return true;
  m_longPress->retain();
  m_longPress->placeOver(m_frame);
  addChild(m_longPress, 5);
  return true;
}

void RoundSlotPortrait::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  // Has to be worked out before dismissLongPress clears m_longPress.
  const bool tap = m_longPress && !m_longPress->isComplete() && containsTouch(touch);
  dismissLongPress();
  // Taps on a filled slot arrive with a null sender, unlike those from the plus button, so an
  // onTapped override must accept null.
  if (tap) onTapped(nullptr);
}

void RoundSlotPortrait::dismissLongPress() {
  if (!m_longPress) return;
  m_longPress->dismiss();
  GX_SAFE_RELEASE_NULL(m_longPress);
}

}  // namespace vorrak
