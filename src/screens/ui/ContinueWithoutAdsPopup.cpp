/*
 * Extends the shop item popup with a button for going on without buying. The constructor creates
 * the item, and init prepares the extra button and the width before the base class builds the
 * popup. Closing, continuing and buying all meet in announceLeft, where one flag keeps the message
 * from going out twice.
 */
#include "ui/ContinueWithoutAdsPopup.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shop/ShopData.h"
#include "shop/ShopItem.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr float kItemScale = 1.4f;
// Lower values get touches first, so the item's controls at -400000 come five steps before the
// blocker, and whatever has a higher value comes after it.
constexpr int kBlockerPriority = -399995;
constexpr float kSpacerHeight = 10;
constexpr float kButtonRoom = 20;
constexpr float kMinimumWidth = 280;
constexpr float kBuyButtonLift = 5;

/// The shop's catalogue has no row for the product: the popup describes it itself.
ShopDataEntry removeAdsEntry() {
  ShopDataEntry entry;
  entry.id = kProductRemoveAds;
  entry.getTitle = [] { return std::string("T_SHOP_REMOVE_ADS"); };
  entry.iconFrame = "shop_remove_ads";
  entry.buttonTextKey = "T_SHOP_GETIT";
  return entry;
}

// Widens the frame to fit the label: a text 120 wide on a frame 90 wide gives 120 + 90 / 3 = 150,
// at the frame's own height.
gx::GxNode* longButtonBox(const char* frameName, const gx::GxSize& labelSize) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
  const gx::GxSize frameSize = frame ? frame->getRect().size : gx::GxSize();
  solvane::StretchBox* box =
      solvane::StretchBox::create(frame, gx::GxSize(labelSize.width + frameSize.width / 3, frameSize.height));
  box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return box;
}

}  // namespace

ContinueWithoutAdsPopup* ContinueWithoutAdsPopup::create() {
  auto* popup = new ContinueWithoutAdsPopup();
  return gx::gxCreated(popup, popup->init());
}

ContinueWithoutAdsPopup::ContinueWithoutAdsPopup()
    : CustomShopItemPopup(nullptr, "T_GAME_BEST_OFFER_ADS_TITLE") {
  // The base class is given no item, so m_item is filled here, and retained because it is held in
  // a bare pointer.
  m_item = ShopItem::create(removeAdsEntry(), [this] { onItemBought(); }, kItemScale);
  GX_SAFE_RETAIN(m_item);
}

bool ContinueWithoutAdsPopup::init() {
  m_hideCloseButton = false;
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(getLocalizedText("T_GAME_BEST_OFFER_ADS_YES"), getFontForStyle(0),
                             static_cast<float>(getFontSize(40)), gx::GxSize(), 1, 1);
  label->setColor(getTextColor(4));
  const gx::GxSize labelSize = label->getContentSize();
  m_continueButton = createSpriteButton(longButtonBox("longer_button_normal_out", labelSize),
                                        longButtonBox("longer_button_normal_in", labelSize),
                                        longButtonBox("longer_button_normal_in", labelSize),
                                        [this](MenuButton* button) { onCloseClicked(button); });
  m_continueButton->setEnabledWhileBlocked(true);
  m_continueButton->setTouchPriority(getItemTouchPriority());
  // The anchor lies a tenth of the height below the button, so one 50 high sits 5 points above the
  // position it is given.
  m_continueButton->setAnchorPoint(gx::GxPoint(0.5f, -0.1f));
  const gx::GxSize buttonSize = m_continueButton->getContentSize();
  label->setPosition(gx::GxPoint(buttonSize.width / 2, buttonSize.height / 2));
  m_continueButton->addChild(label, 1);

  gx::GxNode* spacer = gx::GxNode::create();
  spacer->setContentSize(gx::GxSize(0, kSpacerHeight));
  // The list holds bare pointers and the nodes have no parent yet, so each is retained to outlive
  // the autorelease pool.
  for (gx::GxNode* node : {static_cast<gx::GxNode*>(m_continueButton), spacer}) {
    node->retain();
    m_extraNodes.push_back(node);
  }
  // A button 240 wide needs 260 and leaves the minimum of 280; one 300 wide makes it 320.
  m_width = std::max(kMinimumWidth, buttonSize.width + kButtonRoom);

  if (!CustomShopItemPopup::init()) return false;
  if (m_item && m_item->getBuyButton()) {
    MenuButton* buy = m_item->getBuyButton();
    // Since y grows upwards, this moves the buy button 5 points down.
    buy->setPositionY(buy->getPositionY() - kBuyButtonLift);
  }
  BlockTouchesLayer* blocker = BlockTouchesLayer::create(kBlockerPriority);
  blocker->setPosition(gx::GxPoint(0, 0));
  addChild(blocker, -1);
  return true;
}

void ContinueWithoutAdsPopup::announceLeft() {
  if (m_left) return;
  // Set before the dispatch, so a receiver that closes the popup again during the message does not
  // send a second one.
  m_left = true;
  const Message left(kMsgContinueWithoutAds);
  GameEventDispatcher::getInstance()->dispatch(&left);
}

void ContinueWithoutAdsPopup::onCloseClicked(gx::GxObject* sender) {
  CustomShopItemPopup::onCloseClicked(sender);
  announceLeft();
}

void ContinueWithoutAdsPopup::onItemBought() {
  // Bought while the popup was already leaving: it is closing anyway.
  if (m_left) return;
  // A receiver of the message may drop the popup, which is still needed for closing. The base
  // version is named explicitly because this class overrides closeAfterPurchase with an empty
  // body.
  retain();
  announceLeft();
  CustomShopItemPopup::closeAfterPurchase();
  release();
}

}  // namespace vorrak
