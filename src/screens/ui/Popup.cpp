/*
 * Builds a confirm/cancel dialog from stretched frame pieces, sized to its text or to the mission
 * log, and runs it from opening to removal. Initialisation measures the content, grows the frame
 * up to the window's height and leaves it at scale zero; show then scales it up. Content that is
 * still too tall goes into a scroll layer with a handle that follows it. Both buttons and the back
 * key end in one routine that accepts a single answer, calls the target, shrinks the frame and
 * finally detaches the popup.
 */
#include "ui/Popup.h"

#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "data/TextStyles.h"
#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/MissionLog.h"
#include "ui/SpriteFrameComponent.h"

namespace vorrak {

namespace {

constexpr const char* kSound = "menu/sfx_button_big";
constexpr float kScaleTime = 0.3f;
constexpr float kContentTime = 0.15f;
constexpr int kButtonTag = 2;
constexpr int kScrollPartTag = 1;
constexpr int kButtonPriority = -501;
constexpr gx::gxColor3B kTextColour{80, 70, 40};

/// A sprite of the frame, or an empty sprite when the frame is missing.
gx::GxSprite* piece(const char* frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : gx::GxSprite::create();
}

/// The mission log stretched to the width, in a node of its size (the log grows downwards from
/// its origin, the popup centres its content by its size).
gx::GxNode* missionLogContent(float width) {
  gx::GxNode* holder = gx::GxNode::create();
  gx::GxSprite* row = gx::GxSprite::createWithSpriteFrameName("MissionFrameGoldTop2");
  const float rowWidth = row ? row->getContentSize().width : 0.0f;
  // The log is scaled by the ratio of the wanted width to its row image: 300 over a 200 wide row
  // gives 1.5. A missing or zero-width row gives 1 instead of a division by zero.
  MissionLog* log = MissionLog::create(rowWidth > 0 ? width / rowWidth : 1.0f);
  if (!log) return holder;
  holder->setContentSize(log->getContentSize());
  log->setPosition(gx::GxPoint(0, log->getContentSize().height));
  holder->addChild(log);
  return holder;
}

// The old value is overwritten without a release, so the member must not own a sprite yet.
void retainInto(gx::GxSprite*& member, gx::GxSprite* sprite) {
  member = sprite;
  member->retain();
}

void dispatchPlain(int type) {
  const Message message(type);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

Popup* Popup::create(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc onConfirm,
                     gx::SEL_CallFunc onCancel, int fontSize) {
  auto* popup = new Popup();
  return gx::gxCreated(popup, popup->init(text, target, onConfirm, onCancel, fontSize));
}

// A null popup is ignored, so the result of create can be passed straight in. The frame is at
// scale 0 until the action here runs; a popup merely added to a scene would stay invisible.
void Popup::show(Popup* popup) {
  if (!popup) return;
  NotificationManager::getInstance()->showPopup(popup);
  SoundSystem::getInstance()->playSound(kSound);
  dispatchPlain(kMsgPopupPausesMap);
  dispatchPlain(kMsgPopupShown);
  popup->m_frameNode->runAction(gx::GxEaseSineInOut::create(gx::GxScaleTo::create(kScaleTime, 1)));
}

Popup::~Popup() {
  // A popup dropped without being shown still has its parts' appearing actions queued.
  if (m_frameNode) m_frameNode->cleanup();
  // These releases match the retains of the members; the two buttons are held only as children of
  // the frame.
  GX_SAFE_RELEASE(m_target);
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_scrollHandle);
  GX_SAFE_RELEASE(m_frameNode);
  GX_SAFE_RELEASE(m_topPiece);
  GX_SAFE_RELEASE(m_bottomPiece);
  GX_SAFE_RELEASE(m_middlePiece);
  GX_SAFE_RELEASE(m_middleOverlay);
}

bool Popup::init(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc onConfirm,
                 gx::SEL_CallFunc onCancel, int fontSize) {
  if (!GxNode::init()) return false;
  m_onConfirm = onConfirm;
  m_onCancel = onCancel;
  m_frameNode = gx::GxNode::create();
  m_frameNode->retain();
  // makeLabel reads the alignment, font size and text width from members, so they must be set
  // before the content is built.
  m_alignment = 1;
  m_fontSize = fontSize;
  m_text = text;

  MenuButtonSprite* cancel = createImageButton("hud_button_cancel_out", "hud_button_cancel_in",
                                               "hud_button_cancel_in", this,
                                               static_cast<MenuButton::Selector>(&Popup::onCancelButton));
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float buttonWidth = cancel->getContentSize().width;

  retainInto(m_topPiece, piece("PopupSmall_01"));
  m_topPiece->setAnchorPoint(gx::GxPoint(0.5f, 1));
  retainInto(m_bottomPiece, piece("PopupSmall_04"));
  m_bottomPiece->setAnchorPoint(gx::GxPoint(0.5f, 0));
  const gx::GxSize top = m_topPiece->getContentSize();
  const gx::GxSize bottom = m_bottomPiece->getContentSize();

  // A narrow window shrinks the frame so both buttons still fit beside it.
  m_scale = 1;
  // With buttons 100 wide, a top piece of 500 and a window of 640, 700 exceeds 590, so the scale
  // is (640 - 250) / 500 = 0.78. Frame and buttons then take 390 + 200 = 590.
  if (top.width > 0 && 2 * buttonWidth + top.width > window.width - buttonWidth * 0.5f) {
    m_scale = (window.width - buttonWidth * 2.5f) / top.width;
  }
  m_topPiece->setScale(m_scale);
  m_bottomPiece->setScale(m_scale);

  m_height = static_cast<int>((top.height + bottom.height) * m_scale);
  m_width = static_cast<int>(top.width * m_scale);
  m_margin = m_width * 0.1f;
  // The edge is the strip kept free of content at the top and again at the bottom of the frame.
  m_edge = top.height * m_scale * 0.4f;
  // The height stays 0 for now, because the frame's final height depends on the content measured
  // with this width.
  m_textSize = gx::GxSize(m_width - 2 * m_margin, 0);

  // A popup without text shows the battle's missions.
  gx::GxNode* content = text.empty() ? missionLogContent(m_textSize.width) : makeLabel(text);

  retainInto(m_middlePiece, piece("PopupSmall_02"));
  m_middlePiece->setAnchorPoint(gx::GxPoint(0.5f, 0));
  retainInto(m_middleOverlay, piece("PopupSmall_03"));
  m_middleOverlay->setAnchorPoint(gx::GxPoint(0.5f, 1));
  for (gx::GxSprite* middle : {m_middlePiece, m_middleOverlay}) {
    middle->setScaleX(m_scale);
    middle->setScaleY(1);
    middle->setPosition(gx::GxPoint(m_width / 2.0f, m_height / 2.0f));
  }

  // Content counts as at least three edges tall, so very short text is treated like a small block.
  const float contentHeight = std::max(content->getContentSize().height, 3 * m_edge);
  const float space = m_height - 2 * m_edge;
  const float middleHeight = m_middlePiece->getContentSize().height;
  if (contentHeight > space) {
    // With a height of 200, an edge of 40 and content of 300, the space is 120 and the frame grows
    // by 184 to 384. The window limit caps the growth; what still does not fit is scrolled by
    // setContent.
    const float grow = std::min(contentHeight - space + 4, window.height - m_height);
    m_height += static_cast<int>(grow);
    // The extra 0.1 makes the middle overlap the pieces above and below instead of just meeting
    // them.
    const float s = middleHeight > 0 ? grow / middleHeight + 0.1f : 1;
    if (s > 1.25f) {
      for (gx::GxSprite* middle : {m_middlePiece, m_middleOverlay}) {
        // A large gap is shared by both pieces: growth of 184 over a middle of 100 gives 1.94, so
        // each is scaled to 0.97. Their anchors make one rise from the centre and the other hang
        // from it.
        middle->setScaleY(s / 2);
        middle->setPosition(gx::GxPoint(m_width / 2.0f, m_height / 2.0f));
      }
    } else {
      // A small gap needs just one piece. It is anchored at its bottom, so it starts half its
      // scaled height below the centre.
      m_middlePiece->setScaleY(s);
      m_middlePiece->setPosition(gx::GxPoint(m_width / 2.0f, m_height / 2.0f - s * middleHeight / 2));
    }
  }
  m_frameNode->addChild(m_middlePiece);
  m_frameNode->addChild(m_middleOverlay);

  // setContent compares the content with this height to decide on scrolling, so it must be set
  // from the final frame height before that call.
  m_textSize.height = m_height - 2 * m_edge;
  m_topPiece->setPosition(gx::GxPoint(m_width / 2.0f, m_height - 1.0f));
  m_bottomPiece->setPosition(gx::GxPoint(m_width / 2.0f, 0));

  MenuButtonSprite* confirm = createImageButton("ButtonRight1", "ButtonRightPressed1", "ButtonRightPressed1", this,
                                                static_cast<MenuButton::Selector>(&Popup::onConfirmButton));
  // Cancel sits on the right edge and confirm on the left. The anchors of 0.1 and 0.9 tuck a tenth
  // of each button inside the frame, and the child order of -1 puts them behind it.
  const struct {
    MenuButton* button;
    const char* icon;
    const char* iconPressed;
    gx::GxPoint position;
    gx::GxPoint anchor;
  } buttons[] = {
      {cancel, "IconCancel", "IconCancelPressed", gx::GxPoint(m_width, m_height / 2.0f), gx::GxPoint(0.1f, 0.5f)},
      {confirm, "IconConfirm", "IconConfirmPressed", gx::GxPoint(0, m_height / 2.0f), gx::GxPoint(0.9f, 0.5f)},
  };
  for (const auto& entry : buttons) {
    entry.button->setEnabledWhileBlocked(true);
    entry.button->setTag(kButtonTag);
    entry.button->setTouchPriority(kButtonPriority);
    if (SpriteFrameComponent* icon =
            SpriteFrameComponent::createWithFrameNames(entry.button, 1, entry.icon, entry.iconPressed, nullptr)) {
      entry.button->addComponent(icon);
    }
    entry.button->setPosition(entry.position);
    entry.button->setAnchorPoint(entry.anchor);
    m_frameNode->addChild(entry.button, -1);
  }

  m_frameNode->addChild(m_topPiece);
  m_frameNode->addChild(m_bottomPiece);
  if (auto* label = dynamic_cast<gx::GxLabelTTF*>(content)) label->setColor(kTextColour);
  setContent(content);

  m_frameNode->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_frameNode->setPosition(gx::GxPoint(window.width / 2, window.height / 2));
  m_frameNode->setContentSize(gx::GxSize(m_width, m_height));
  m_frameNode->ignoreAnchorPointForPosition(false);
  m_frameNode->setScale(0);
  addChild(m_frameNode);
  // The target is kept alive until the destructor, so it can still be called if its other owners
  // let go.
  GX_SAFE_RETAIN(target);
  m_target = target;
  return true;
}

// Wraps at the current text width, which lets addScrollBar build a narrower version by reducing
// that width first.
gx::GxNode* Popup::makeLabel(const std::string& text) const {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(m_fontSize),
                                                 gx::GxSize(m_textSize.width, 0), m_alignment);
  label->setColor(kTextColour);
  return label;
}

// Detaches the content from whichever parent holds it, the frame or a scroll layer, then drops the
// scroll parts. It leaves both owning members null, so it can be called with nothing set.
void Popup::removeContent() {
  if (m_content) {
    m_content->stopAllActions();
    m_content->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(m_content);
  }
  // The three bar pieces and the scroll layer share one tag, so the lookup repeats until none is
  // left.
  while (gx::GxNode* part = m_frameNode->getChildByTag(kScrollPartTag)) {
    part->stopAllActions();
    part->removeFromParentAndCleanup(true);
  }
  if (m_scrollHandle) {
    m_scrollHandle->stopAllActions();
    m_scrollHandle->removeAllChildrenWithCleanup(true);
    m_scrollHandle->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(m_scrollHandle);
  }
}

// Takes its own reference before clearing the old content, so passing the node already shown does
// not free it. Null just empties the popup. The reference then belongs to m_content.
void Popup::setContent(gx::GxNode* node) {
  GX_SAFE_RETAIN(node);
  removeContent();
  if (!node) return;
  m_content = node;
  m_content->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_content->setPosition(gx::GxPoint(std::floor(m_width / 2.0f), std::floor(m_height / 2.0f)));

  if (m_content->getContentSize().height > m_textSize.height) {
    addScrollBar(m_content);
  } else {
    m_frameNode->addChild(m_content);
  }
  // addScrollBar may have narrowed the width for a label; restoring it gives later content the
  // full width. A frame of 400 with margins of 40 gives 320.
  m_textSize.width = m_width - 2 * m_margin;
  // The content grows back to its own scale, which need not be 1.
  const float scale = m_content->getScale();
  m_content->setScale(0);
  m_content->runAction(gx::GxScaleTo::create(kContentTime, scale));
}

// The content is taken by reference because a label is replaced by a narrower one, and the
// caller's m_content must then point to the new label and own it.
void Popup::addScrollBar(gx::GxNode*& content) {
  const float x = m_width - m_margin;
  gx::GxSprite* bar = piece("PopupScrollBar");
  gx::GxSprite* barTop = piece("PopupScrollBarTop");
  gx::GxSprite* barBottom = piece("PopupScrollBarBottom");
  const gx::GxSize barSize = bar->getContentSize();
  const float topHeight = barTop->getContentSize().height;
  const float bottomHeight = barBottom->getContentSize().height;
  // The bar runs from half a cap above the lower end to half a cap below the upper end: for 300 of
  // text height and caps of 20, it is 280 long.
  bar->setScaleY(barSize.height > 0 ? (m_textSize.height - (topHeight + bottomHeight) / 2) / barSize.height : 1);
  bar->setAnchorPoint(gx::GxPoint(0.5f, 0));
  bar->setPosition(gx::GxPoint(x, m_edge + bottomHeight / 2));
  barBottom->setPosition(gx::GxPoint(x, m_edge));
  barTop->setPosition(gx::GxPoint(x, m_edge + m_textSize.height));
  for (gx::GxSprite* part : {bar, barBottom, barTop}) {
    part->setTag(kScrollPartTag);
    m_frameNode->addChild(part);
    part->setOpacity(0);
    part->runAction(gx::GxFadeIn::create(kContentTime));
  }
  // These are the limits of the handle's travel, reaching a little past the bar's ends into the
  // caps.
  m_scrollBottom = static_cast<int>(bar->getPositionY() - bottomHeight * 0.25f);
  m_scrollTop = static_cast<int>(bar->getPositionY() + barSize.height * bar->getScaleY() + topHeight / 2.5f);

  const bool isLabel = dynamic_cast<gx::GxLabelTTF*>(content) != nullptr;
  if (isLabel) {
    // The text wraps again beside the bar.
    m_textSize.width -= barSize.width;
    gx::GxNode* narrower = makeLabel(m_text);
    narrower->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // The new label is retained before it takes the old one's place, keeping the member's single
    // reference balanced. Other content keeps its width.
    narrower->retain();
    content->release();
    content = narrower;
  }
  m_textSize.height = m_height - 2 * m_edge;

  const float contentHeight = content->getContentSize().height;
  gx::GxSprite* handle = piece("PopupScroHandle");
  gx::GxSprite* handleBottom = piece("PopupScrollHandleBottom");
  const gx::GxSize handleSize = handle->getContentSize();
  const float handleBottomHeight = handleBottom->getContentSize().height;
  // The handle takes the visible share of the track: a track of 300, text height of 300 and
  // content of 900 give 100. It is not made shorter than its image.
  m_handleHeight = std::max((m_scrollTop - m_scrollBottom) * m_textSize.height / contentHeight, handleSize.height);
  // The bottom cap is part of the handle's height, so with a cap of 10 the body covers 90 and the
  // cap hangs from -90.
  handle->setScaleY(handleSize.height > 0 ? (m_handleHeight - handleBottomHeight) / handleSize.height : 1);
  handle->setAnchorPoint(gx::GxPoint(0.5f, 1));
  handleBottom->setAnchorPoint(gx::GxPoint(0.5f, 1));
  handleBottom->setPositionY(-handleSize.height * handle->getScaleY());
  m_scrollHandle = gx::GxNode::create();
  m_scrollHandle->retain();
  m_scrollHandle->addChild(handle);
  m_scrollHandle->addChild(handleBottom);
  m_scrollHandle->setPosition(gx::GxPoint(x, static_cast<float>(m_scrollTop)));
  m_scrollHandle->setContentSize(gx::GxSize(handleSize.width, m_handleHeight));
  m_frameNode->addChild(m_scrollHandle);
  for (gx::GxSprite* part : {handle, handleBottom}) {
    part->setOpacity(0);
    part->runAction(gx::GxFadeIn::create(kContentTime));
  }

  GxScrollLayer* layer = GxScrollLayer::create(m_textSize, GxScrollLayer::kVertical, true, static_cast<int>(m_edge),
                                               {content}, gx::GxPoint(), gx::GxSize());
  layer->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // A label was narrowed by a full bar width, so moving it left by half of that keeps its left
  // edge in place.
  const float shift = isLabel ? barSize.width / 2 : barSize.width / 4;
  layer->setPosition(gx::GxPoint(m_width / 2.0f - shift, m_height / 2.0f + handleBottomHeight));
  layer->setTag(kScrollPartTag);
  layer->setScrollCallback(this, static_cast<GxScrollLayer::ScrollCallback>(&Popup::onScrolled));
  m_frameNode->addChild(layer);
}

void Popup::onScrolled(GxScrollLayer* layer) {
  if (!m_scrollHandle) return;
  const float f = layer->getScrollFraction();
  // Fraction 1 puts the handle at the top and 0 at the bottom. With limits of 310 and 10 and a
  // handle of 100, the travel is 200: a fraction of 0.25 gives 160, and 0 gives 110, where the
  // lower end meets 10.
  m_scrollHandle->setPositionY(m_scrollTop - (1 - f) * (m_scrollTop - m_scrollBottom - m_handleHeight));
}

// The back key counts as cancel. The popup passes itself as sender, so the cast in buttonPressed
// finds no button to switch off.
void Popup::onBackKey() { onCancelClicked(this); }

void Popup::onCancelButton(MenuButton* sender) { onCancelClicked(sender); }

void Popup::onConfirmButton(MenuButton* sender) { onConfirmClicked(sender); }

void Popup::onCancelClicked(gx::GxObject* sender) { buttonPressed(sender, m_onCancel); }

void Popup::onConfirmClicked(gx::GxObject* sender) { buttonPressed(sender, m_onConfirm); }

void Popup::buttonPressed(gx::GxObject* sender, gx::SEL_CallFunc handler) {
  // One answer only: the other button and the back key must not call the target again while
  // the frame scales away.
  if (m_closing) return;
  // Set before any message or callback goes out, so an answer triggered from inside them is
  // ignored too.
  m_closing = true;
  if (auto* button = dynamic_cast<MenuButton*>(sender)) button->setClickable(false);
  dispatchPlain(kMsgPopupClosing);
  // The target is told before the frame starts to shrink, not after the popup has gone. A null
  // target or handler simply closes the popup.
  if (m_target && handler) (m_target->*handler)();
  // The lambda holds a bare pointer to the popup; the destructor's cleanup of the frame keeps it
  // from running on a destroyed one.
  m_frameNode->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineInOut::create(gx::GxScaleTo::create(kScaleTime, 0)),
      solvane::LambdaAction::create([this] { finishClosing(); })));
  SoundSystem::getInstance()->playSound(kSound);
}

void Popup::finishClosing() {
  // Freed at the end of the frame, not inside the action that calls this.
  retain();
  autorelease();
  dispatchPlain(kMsgPopupResumesMap);
  // Removal may drop the last other reference, so it comes after the retain and autorelease pair
  // and after the message.
  removeFromParentAndCleanup(true);
}

}  // namespace vorrak
