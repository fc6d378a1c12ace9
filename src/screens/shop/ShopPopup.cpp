/*
 * Lays out and runs a popup with the catalogue's best offers and a way into the full shop. init
 * creates the button and cards first, because their sizes decide the popup's width; the row height
 * then decides its total height, and only after that are the frame and container sized. The cards
 * report their purchases back to the popup as their listener, which logs them and keeps a flag
 * that holds back the visit to the shop while one is running.
 */
#include "shop/ShopPopup.h"

#include <algorithm>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "services/GameAnalytics.h"
#include "shop/PopupCloseButton.h"
#include "shop/ShopData.h"
#include "shop/ShopScene.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr float kShopPopupMinWidth = 280;
constexpr float kShopPopupItemScale = 1.4f;
constexpr float kShopPopupVisitButtonY = 30;
constexpr float kShopPopupOfferRowY = 50;
// Room around each offer, so that the cards stand apart and inside the frame.
constexpr float kShopPopupOfferMargin = 8;
constexpr int kShopPopupZ = 3;
constexpr int kShopPopupTextStyle = 0;
constexpr int kShopPopupTextSize = 40;

/// The analytics actions of the popup's steps.
enum ShopPopupAction {
  // These numbers go to the analytics as they are, so changing one would change the meaning of the
  // logged events.
  kShopPopupOpened = 0,
  kShopPopupClosed = 1,
  kShopPopupToShop = 2,
  kShopPopupItemSelected = 3,
  kShopPopupPurchased = 4,
  kShopPopupCancelled = 5
};

}  // namespace

ShopPopup* ShopPopup::create(int reason) {
  auto* popup = new ShopPopup(reason);
  return gx::gxCreated(popup, popup->init());
}

// The base starts with the whole visible area as its size; init replaces that with the measured
// size once the content is known.
ShopPopup::ShopPopup(int reason)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTouchPriority), m_reason(reason) {}

gx::GxPoint ShopPopup::offerPosition(int index, int count, float width) {
  // Splits the width into equal cells and returns the middle of one: two offers in 300 points
  // stand at 75 and 225. The count must not be zero; init calls this only from its loop over the
  // cards.
  return gx::GxPoint(width / static_cast<float>(count) * (static_cast<float>(index) + 0.5f), 0);
}

bool ShopPopup::init() {
  if (!KTZPopup::init()) return false;
  setDimsBackground(true);
  setClosesOnBackgroundTouch(true);

  gx::GxLabelTTF* visitLabel =
      gx::GxLabelTTF::create(getLocalizedText("T_POPUP_VISIT_SHOP"), getFontForStyle(kShopPopupTextStyle),
                             static_cast<float>(getFontSize(kShopPopupTextSize)));
  visitLabel->setColor(getTextColor(4));
  const gx::GxSize frame = getLongTextButtonFrameSize();
  // The button is as wide as its translated text plus a third of the frame's width, so longer
  // translations widen it and possibly the popup too.
  const gx::GxSize buttonSize(visitLabel->getContentSize().width + frame.width / 3, frame.height);
  m_visitShopButton = createLongTextButton(visitLabel, buttonSize, [this](MenuButton* sender) { onVisitShop(sender); });
  m_visitShopButton->setTouchPriority(kButtonTouchPriority);
  m_visitShopButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));

  for (const ShopDataEntry& entry : ShopData::getBestOffers()) {
    ShopItem* item = ShopItem::create(entry, this, kShopPopupItemScale);
    if (!item) {
      GXLOG("ShopPopup: the offer '%s' could not be made and is left out", entry.id.c_str());
      continue;
    }
    m_offers.push_back(item);
  }
  const int count = static_cast<int>(m_offers.size());
  float cardWidth = 0;
  // The widest card sets the space for all, which keeps the cells equal.
  for (ShopItem* item : m_offers) cardWidth = std::max(cardWidth, item->getContentSize().width);
  // The popup grows to hold its cards side by side; where the window is too narrow for that,
  // the cards shrink instead.
  const float available = Utility::getVisibleRectWithoutBanner().size.width;
  // Two cards 240 wide need 2 * (240 + 16) = 512 points. With 400 available, each cell is 200 wide
  // and leaves 184 for the card, so the scale is 184 / 240, about 0.77. The test for a positive
  // card width guards the division and also rules out an empty list.
  float cardScale = 1.0f;
  const float cardsWidth = static_cast<float>(count) * (cardWidth + 2 * kShopPopupOfferMargin);
  if (cardsWidth > available && cardWidth > 0) {
    const float room = available / static_cast<float>(count) - 2 * kShopPopupOfferMargin;
    // In a very narrow window the margins alone can exceed the cell; the floor of zero stops the
    // scale from going negative, which would flip the cards.
    cardScale = std::max(0.0f, room) / cardWidth;
  }
  // The largest of three needs wins: the button with 20 points to spare, the fixed minimum, and
  // the cards up to the available width. Two cards 180 wide in a 568-point window give 2 * 196 =
  // 392.
  const float width = std::max({m_visitShopButton->getContentSize().width + 20, kShopPopupMinWidth,
                                std::min(cardsWidth, available)});
  m_visitShopButton->setPosition(gx::GxPoint(width / 2, kShopPopupVisitButtonY));
  m_container->addChild(m_visitShopButton, kShopPopupZ);

  gx::GxNode* row = gx::GxNode::create();
  for (int i = 0; i < count; ++i) {
    ShopItem* item = m_offers[static_cast<size_t>(i)];
    item->setEnabledWhileBlocked(true);
    item->setTouchPriority(kButtonTouchPriority);
    item->setScale(cardScale);
    item->setPosition(offerPosition(i, count, width));
    item->setAnchorPoint(gx::GxPoint(0.5f, 0));
    row->addChild(item);
    // The row grows to its tallest card, measured after scaling, as the popup's height is built on
    // it.
    row->setContentSize(
        gx::GxSize(width, std::max(row->getContentSize().height, cardScale * item->getContentSize().height)));
  }
  row->setPosition(gx::GxPoint(0, kShopPopupOfferRowY));
  m_container->addChild(row, kShopPopupZ);
  const float rowHeight = row->getContentSize().height;

  float height = rowHeight + kShopPopupOfferRowY;
  if (m_reason == kReasonMoneyBox) {
    // The row starts at 50, so this leaves 10 points above the cards where the header would
    // otherwise stand.
    height = rowHeight + 60;
  } else {
    // The paper sprite stays hidden and serves as a measure for the header's place. With a row 200
    // high and paper 50 high, the popup is 200 + 50 + 60 = 310 high and the label is centred at
    // 200 + 50 + 25 = 275.
    gx::GxSprite* header = spriteOrEmpty("head_paper");
    header->setVisible(false);
    const gx::GxSize paper = header->getContentSize();
    height = rowHeight + kShopPopupOfferRowY + 1.2f * paper.height;
    const gx::GxPoint at(width / 2, rowHeight + kShopPopupOfferRowY + 0.5f * paper.height);
    header->setPosition(at);
    m_container->addChild(header, kShopPopupZ);
    m_headerLabel =
        gx::GxLabelTTF::create(getLocalizedText("T_GAME_BEST_OFFER"), getFontForStyle(kShopPopupTextStyle),
                               static_cast<float>(getFontSize(kShopPopupTextSize)), gx::GxSize(0.9f * paper.width, 0),
                               gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentCenter);
    m_headerLabel->setColor(getTextColor(3));
    m_headerLabel->setPosition(at);
    m_container->addChild(m_headerLabel, kShopPopupZ);
  }

  m_closeButton = createPopupCloseButton([this](MenuButton* sender) { onClose(sender); }, kButtonTouchPriority);
  placeAtTopRight(m_closeButton, gx::GxSize(width, height));
  m_container->addChild(m_closeButton, kShopPopupZ);

  enableCascading(this);
  const gx::GxSize size(width, height);
  // Popup, frame and container take the same size, because the positions above were worked out
  // inside that box.
  setContentSize(size);
  m_frame->setContentSize(size);
  m_container->setContentSize(size);
  updateLayout();

  // The negative order puts the glow behind the container's other children.
  m_container->addChild(makeCardGlow(size), -1);

  GameAnalytics::logShopPopup(kShopPopupOpened, m_reason);
  return true;
}

// Called after the base class in both fadeIn and onUiStateUnhide, so whatever the base does to the
// buttons there, this setting has the last word.
void ShopPopup::keepCardsTakingTouches() {
  for (ShopItem* item : m_offers) item->getBuyButton()->setClickable(false);
}

void ShopPopup::fadeIn() {
  KTZPopup::fadeIn();
  keepCardsTakingTouches();
}

void ShopPopup::onUiStateUnhide() {
  KTZPopup::onUiStateUnhide();
  keepCardsTakingTouches();
}

void ShopPopup::onShopItemPurchaseStarted(const std::string& itemId) {
  GameAnalytics::logShopPopup(kShopPopupItemSelected, m_reason, itemId);
  // Stays set until onShopItemPurchaseFinished, and onVisitShop does nothing in the meantime.
  m_purchaseInProgress = true;
}

void ShopPopup::onShopItemPurchaseFinished(const std::string& itemId, bool success) {
  GameAnalytics::logShopPopup(success ? kShopPopupPurchased : kShopPopupCancelled, m_reason, itemId);
  // Cleared on failure as well as on success, so a cancelled purchase does not leave the shop
  // button dead.
  m_purchaseInProgress = false;
}

void ShopPopup::onClose(MenuButton*) {
  GameAnalytics::logShopPopup(kShopPopupClosed, m_reason);
  disableButtonsAndClose();
}

void ShopPopup::onVisitShop(MenuButton*) {
  if (m_purchaseInProgress) return;
  // Closing may drop the last reference to the popup, while the lines after it still read
  // m_reason. This reference keeps the object alive until the release at the end, after which no
  // member may be touched.
  retain();
  disableButtonsAndClose();
  GameAnalytics::logShopPopup(kShopPopupToShop, m_reason);
  // When no scene can be made nothing is pushed, and the popup still closes.
  if (ShopScene* shop = ShopScene::create()) {
    gx::GxDirector::sharedDirector()->pushScene(gx::GxTransitionFade::create(1.0f, shop));
  }
  release();
}

}  // namespace vorrak
