/*
 * Builds a popup as a column of title, shop item and extra nodes, adding up the height on the way
 * down and sizing the frame to the total at the end. The constructor only stores its arguments.
 * Extra nodes have to be in m_extraNodes, already retained, and m_hideCloseButton has to be set
 * before init runs, since init does the layout once and empties the list.
 */
#include "ui/CustomShopItemPopup.h"

#include <algorithm>

#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/PopupCloseButton.h"
#include "shop/ShopItem.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kCustomShopItemPopupTouchPriority = -75;
constexpr float kSpacing = 10;
constexpr int kTitleSize = 40;
constexpr float kCustomShopItemPopupBuyButtonLift = 5;

}  // namespace

CustomShopItemPopup* CustomShopItemPopup::create(ShopItem* item, const std::string& titleKey) {
  auto* popup = new CustomShopItemPopup(item, titleKey);
  return gx::gxCreated(popup, popup->init());
}

CustomShopItemPopup::CustomShopItemPopup(ShopItem* item, const std::string& titleKey)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kCustomShopItemPopupTouchPriority),
      m_item(item),
      m_titleKey(titleKey) {
  GX_SAFE_RETAIN(m_item);
}

CustomShopItemPopup::~CustomShopItemPopup() {
  GX_SAFE_RELEASE(m_item);
  // Nodes are left here only if init did not get as far as placing them.
  for (gx::GxNode* node : m_extraNodes) node->release();
}

bool CustomShopItemPopup::init() {
  if (!KTZPopup::init()) return false;
  setBlocksTouchesBelow(true);
  setClosesOnBackgroundTouch(true);

  // y grows downwards from the content node's top.
  gx::GxNodeRGBA* content = gx::GxNodeRGBA::create();
  m_container->addChild(content, 3);

  gx::GxSprite* header = gx::GxSprite::createWithSpriteFrameName("head_paper");
  m_title = gx::GxLabelTTF::create(getLocalizedText(m_titleKey.c_str()), getFontForStyle(0),
                                   static_cast<float>(getFontSize(kTitleSize)), gx::GxSize(m_width * 0.9f, 0), 1, 1);
  m_title->setColor(getTextColor(3));
  const float titleHeight = m_title->getContentSize().height;
  // A title 40 high is centred at y = -30 and so covers -10 to -50, which is the height of 50 that
  // the sum below starts with.
  const gx::GxPoint headerAt(0, -kSpacing - titleHeight / 2);
  if (header) {
    header->setVisible(false);
    header->setPosition(headerAt);
    content->addChild(header, 3);
  }
  m_title->setPosition(headerAt);
  content->addChild(m_title, 3);

  float height = titleHeight + kSpacing;
  if (m_item) {
    m_item->setEnabledWhileBlocked(true);
    m_item->setTouchPriority(getItemTouchPriority());
    m_item->setScale(1);
    m_item->setPosition(gx::GxPoint(0, 0));
    m_item->setAnchorPoint(gx::GxPoint(0.5f, 0));
    if (MenuButton* buy = m_item->getBuyButton()) buy->setPositionY(buy->getPositionY() + kCustomShopItemPopupBuyButtonLift);
    // The holder takes the full popup width and stands with its bottom edge at -height. After a
    // title of 40, an item 120 high brings the sum to 170 and puts the holder at y = -170.
    gx::GxNode* holder = gx::GxNode::create();
    holder->setContentSize(gx::GxSize(m_width, std::max(m_item->getContentSize().height, 0.0f)));
    holder->addChild(m_item);
    height += holder->getContentSize().height;
    holder->setPosition(gx::GxPoint(0, -height));
    content->addChild(holder, 3);
  }
  height += kSpacing;

  for (gx::GxNode* node : m_extraNodes) {
    content->addChild(node, 3);
    height += node->getContentSize().height;
    node->setPosition(gx::GxPoint(0, -height));
    // The parent now holds the node, so the list's reference goes. Clearing the list afterwards
    // keeps the destructor from releasing it a second time.
    node->release();
  }
  m_extraNodes.clear();

  if (!m_hideCloseButton) {
    m_closeButton =
        createPopupCloseButton([this](MenuButton* sender) { onCloseButton(sender); }, getItemTouchPriority());
    // The corner depends on the total height, so the button can only be placed after every row has
    // been added.
    placeAtTopRight(m_closeButton, gx::GxSize(m_width, height));
    m_container->addChild(m_closeButton, 3);
  }
  enableCascading(this);

  const gx::GxSize size(m_width, height);
  setContentSize(size);
  m_frame->setContentSize(size);
  m_container->setContentSize(size);
  // Lifting the content by the full height turns its downward coordinates into the frame's: in a
  // popup 180 high, y = -170 ends up at 10.
  content->setPosition(gx::GxPoint(m_width / 2, height));
  updateLayout();
  return true;
}

void CustomShopItemPopup::closeAfterPurchase() {
  // Closing may drop the last reference to the popup, so it is held until the call has returned.
  retain();
  disableButtonsAndClose();
  release();
}

void CustomShopItemPopup::onCloseButton(MenuButton* sender) { onCloseClicked(sender); }

void CustomShopItemPopup::onCloseClicked(gx::GxObject*) {
  // The callback runs while the popup is still open, and members are used after it, so it must not
  // destroy the popup.
  if (m_onClose) m_onClose();
  disableButtonsAndClose();
}

}  // namespace vorrak
