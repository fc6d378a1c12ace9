/*
 * Builds a dialog whose frame is resized round its text, with an optional title, a node above the
 * frame and a shelf of buttons. init sets up the container, frame, touch blocker and an empty
 * shelf at a first size; setText then computes the real sizes. Since setText counts the heights of
 * the title and the content node, set those before it. updateLayout realigns the shelf, content
 * node and blocker after such changes. Fades run on the container, while removal after fadeOut
 * runs on the popup itself.
 */
#include "ui/KTZPopup.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/ButtonFactories.h"
#include "ui/ScrollMenu.h"
#include "ui/ShelfNode.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Lets fadeContainer stop its own earlier fade without touching other actions on the container.
constexpr int kFadeTag = 55;
constexpr float kKTZPopupFadeTime = 0.3f;
/// Of the space the popup is laid out in: the frame's first size and the text's width.
constexpr float kFrameShare = 0.6f;
/// The text's share of the frame's width.
constexpr float kTextShare = 0.85f;
/// Frame height beyond the text and the title: the shelf below and the borders.
constexpr float kFrameExtraHeight = 65;
constexpr float kTitleMargin = 10;
constexpr int kTitleStyle = 17;
constexpr int kTextStyle = 19;
constexpr int kTextColour = 3;
constexpr int kFrameBlockerPriority = -50;
/// The frame blocker sits behind the popup's own buttons.
constexpr int kFrameBlockerOffset = 4;
constexpr float kButtonHeightShare = 0.17f;
constexpr float kShelfItemLift = 5;
constexpr const char* kShelfEndFrame = "worldmap_travelmenu_einfassung_l";
constexpr const char* kShelfMiddleFrame = "worldmap_travelmenu_einfassung_mid";

}  // namespace

KTZPopup::KTZPopup(const gx::GxSize& size, const std::string& frameName, int touchPriority)
    : m_size(size), m_frameName(frameName), m_touchPriority(touchPriority) {}

KTZPopup::~KTZPopup() {
  // Balances the retains in init. These are the only two nodes this class retains.
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_frame);
}

bool KTZPopup::init() {
  if (!UiState::init()) return false;
  // A layout space of 1000 by 700 gives a first frame of 600 by 420.
  const gx::GxSize frameSize(m_size.width * kFrameShare, m_size.height * kFrameShare);

  m_container = gx::GxNodeRGBA::create();
  m_container->retain();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  m_container->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_container->setPosition(gx::GxPoint(m_size.width / 2, m_size.height / 2));
  addChild(m_container);

  gx::GxSpriteFrame* picture =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(m_frameName.c_str());
  m_frame = solvane::StretchBox::create(picture, frameSize);
  m_frame->retain();
  m_container->addChild(m_frame, 1);

  m_container->setContentSize(m_frame->getContentSize());
  setContentSize(m_container->getContentSize());
  setDimsBackground(true);
  setBlocksTouchesBelow(true);

  // This priority lasts until setText replaces it with one derived from m_touchPriority.
  m_frameBlocker = BlockTouchesLayer::create(kFrameBlockerPriority);
  m_frameBlocker->setContentSize(m_container->getContentSize());
  m_frameBlocker->setPosition(gx::GxPoint(0, 0));
  m_container->addChild(m_frameBlocker);

  // Creates the still empty shelf. It must follow the blocker and the frame, which updateLayout
  // uses.
  updateLayout();
  enableCascading(this);
  return true;
}

// A previous node is removed; null just clears the slot. The node is not placed here: updateLayout
// positions it and setText makes room for its height, so call setText afterwards.
void KTZPopup::setContentNode(gx::GxNode* node) {
  if (m_contentNode) m_contentNode->removeFromParentAndCleanup(true);
  m_contentNode = node;
  if (node) m_container->addChild(node, -1);
}

// Later calls change only the string. A title of a different height needs another setText to refit
// the frame.
void KTZPopup::setTitle(const std::string& key) {
  const char* text = getLocalizedText(key.c_str());
  if (m_titleLabel) {
    m_titleLabel->setString(text);
    return;
  }
  m_titleLabel = gx::GxLabelTTF::create(text, getFontForStyle(0), static_cast<float>(getFontSize(kTitleStyle)),
                                        gx::GxSize(m_size.width * kFrameShare, 0), 1, 0);
  m_titleLabel->setColor(getTextColor(kTextColour));
  const gx::GxSize& container = m_container->getContentSize();
  // Provisional; setText moves the title to the top of the frame.
  m_titleLabel->setPosition(gx::GxPoint(container.width * 0.5f, container.height * 0.5f));
  m_container->addChild(m_titleLabel, 3);
}

float KTZPopup::titleHeight() const { return m_titleLabel ? m_titleLabel->getContentSize().height : 0; }

void KTZPopup::setText(const std::string& key) {
  const char* text = getLocalizedText(key.c_str());
  const float contentHeight = m_contentNode ? m_contentNode->getContentSize().height : 0;
  // Used only when the text column is first created; later calls change the string and keep the
  // column. With a size of 1000 by 700, a title 30 high and no content node, the area is 600 by
  // 700 - 65 - 30 - 10 = 595.
  const gx::GxSize area(m_size.width * kFrameShare,
                        m_size.height - kFrameExtraHeight - contentHeight - titleHeight() - kTitleMargin);
  if (m_textMenu) {
    m_textMenu->getLabel()->setString(text);
  } else {
    m_textMenu = ScrollMenu::create(area, text, getFontForStyle(0), 1, 0, {}, {},
                                    static_cast<float>(getFontSize(kTextStyle)), 0, 0);
    // Leaves before any resizing, so the popup keeps its previous layout.
    if (!m_textMenu) return;
    m_textMenu->getLabel()->setColor(getTextColor(kTextColour));
    m_textMenu->setTouchPriority(m_touchPriority);
    m_textMenu->setAnchorPoint(gx::GxPoint(0.5f, 1.0f));
    m_container->addChild(m_textMenu, 3);
  }

  const gx::GxSize& textSize = m_textMenu->getContentSize();
  // The frame is derived from the size the column reports: text of 510 by 200 with a title 30 high
  // gives 510 / 0.85 = 600 by 200 + 65 + 30 = 295.
  const gx::GxSize frameSize(textSize.width / kTextShare, textSize.height + kFrameExtraHeight + titleHeight());
  // The content node sits above the frame, so its height goes to the container and not to the
  // frame.
  const gx::GxSize containerSize(frameSize.width, frameSize.height + contentHeight);
  m_frame->setContentSize(frameSize);
  m_container->setContentSize(containerSize);
  setContentSize(containerSize);
  m_frameBlocker->setTouchPriority(m_touchPriority + kFrameBlockerOffset);

  // In a frame 295 high with a title 30 high, the title's centre is at 295 - 15 - 10 = 270. The
  // text, anchored at its top, starts at 255, right at the title's lower edge.
  const float titleY = frameSize.height - titleHeight() * 0.5f - kTitleMargin;
  if (m_titleLabel) m_titleLabel->setPosition(gx::GxPoint(frameSize.width * 0.5f, titleY));
  m_textMenu->setPosition(gx::GxPoint(frameSize.width * 0.5f, titleY - titleHeight() * 0.5f));
  updateLayout();
}

MenuButton* KTZPopup::addButton(const std::string& normalFrame, const std::string& pressedFrame,
                                gx::GxObject* target, MenuButton::Selector selector) {
  return addButton(createImageButton(normalFrame.c_str(), pressedFrame.c_str(), normalFrame.c_str(), target, selector));
}

MenuButton* KTZPopup::addButton(const std::string& normalFrame, const std::string& pressedFrame,
                                MenuButton::Callback callback) {
  return addButton(
      createMenuButton(normalFrame.c_str(), pressedFrame.c_str(), normalFrame.c_str(), std::move(callback), 0));
}

// The other two overloads end here. The button gets no parent at this point; updateLayout hands
// the complete list to the shelf, in the order the buttons were added.
MenuButton* KTZPopup::addButton(MenuButton* button) {
  button->setTouchPriority(m_touchPriority);
  button->setPosition(gx::GxPoint(0, m_container->getContentSize().height * kButtonHeightShare));
  Utility::setRandomButtonFrame(button);
  button->setEnabledWhileBlocked(true);
  m_buttons.push_back(button);
  updateLayout();
  return button;
}

void KTZPopup::addTopBadge(gx::GxNode* badge) {
  if (!m_frame) {
    m_container->addChild(badge, 0);
    return;
  }
  const gx::GxSize frame = m_frame->getContentSize();
  // Placed from the frame's present size, so a later setText that resizes the frame does not move
  // the badge. Add it after the text.
  badge->setPosition(gx::GxPoint(frame.width / 2, frame.height - 1));
  m_frame->addChild(badge, 0);
}

// Reaches only buttons given to addButton, while setButtonsClickable walks the whole node tree and
// also finds those inside the content node.
void KTZPopup::disableButtons() {
  for (MenuButton* button : m_buttons) button->setClickable(false);
}

void KTZPopup::disableButtonsAndClose() {
  // Done before closing, so that a second press cannot arrive while the popup goes away.
  disableButtons();
  close();
}

void KTZPopup::updateLayout() {
  const std::vector<gx::GxNode*> items(m_buttons.begin(), m_buttons.end());
  if (m_shelf) {
    m_shelf->setItems(items);
  } else {
    // Runs once, on the call from init; from then on the same shelf is given new items.
    m_shelf = ShelfNode::create(items, kShelfEndFrame, kShelfMiddleFrame, getShelfAlternateEndFrame(), kShelfItemLift);
    m_container->addChild(m_shelf, 4);
  }
  const gx::GxSize& container = m_container->getContentSize();
  m_shelf->setPosition(gx::GxPoint(container.width * 0.5f, m_shelfY));
  if (m_contentNode) {
    m_contentNode->setPosition(gx::GxPoint(container.width * 0.5f, m_frame->getContentSize().height));
  }
  // The container may have been resized, and the blocker has to cover all of it.
  m_frameBlocker->setContentSize(container);
  m_frameBlocker->setPosition(gx::GxPoint(0, 0));
}

void KTZPopup::setShelfY(float y) {
  m_shelfY = y;
  updateLayout();
}

void KTZPopup::setButtonsClickable(bool clickable) {
  UtilCPP11::visitNodeWithChildrenByType<MenuButton>(this,
                                                     [clickable](MenuButton* button) { button->setClickable(clickable); });
}

void KTZPopup::fadeContainer(unsigned char opacity, bool clickable) {
  // Two fades at once would fight over the opacity. If a hide is followed by an unhide within 0.3
  // seconds, the first is dropped and the second starts from the opacity reached so far.
  m_container->stopActionByTag(kFadeTag);
  gx::GxAction* fade = m_container->runAction(gx::GxEaseSineOut::create(gx::GxFadeTo::create(kKTZPopupFadeTime, opacity)));
  fade->setTag(kFadeTag);
  // Takes effect immediately, so buttons already respond during a fade-in and no longer do during
  // a fade-out.
  setButtonsClickable(clickable);
}

void KTZPopup::fadeIn() { fadeContainer(255, true); }

void KTZPopup::fadeOut() {
  fadeContainer(0, false);
  // The delay equals the container's fade time, so the popup goes only once it is invisible.
  // onUiStateHide leaves this step out, because the popup has to come back on unhide.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kKTZPopupFadeTime),
                                                 zqutil::GxActionSuicide::create()));
}

void KTZPopup::onUiStateHide() { fadeContainer(0, false); }

void KTZPopup::onUiStateUnhide() { fadeContainer(255, true); }

}  // namespace vorrak
