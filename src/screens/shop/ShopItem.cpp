/*
 * Builds and runs one shop card: paper, title, icon and a buy button that shows the price. The
 * card takes the touches and passes a press on to the button, whose selector reaches onBuyPressed;
 * there the entry's id chooses between the offerwall, a restore request, the page reward and a
 * store purchase. While an answer is awaited, progress dots replace the button, and handleEvent
 * removes them when the event bus reports the end. A hidden buy button is the shared sign that the
 * card cannot be pressed, whether dots are shown or the item is owned.
 */
#include "shop/ShopItem.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "framework/core/Configuration.h"
#include "framework/core/Framework.h"
#include "framework/services/billing/BillingManager.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ServiceModuleSettings.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kShopButtonFrame = "long_button_normal_out";
constexpr float kShopButtonScale = 0.7f;
/// The buy button stands this share of its height below the paper.
constexpr float kShopButtonLift = 0.3f;
constexpr int kShopTitleFont = 3;
constexpr int kShopTitleSize = 8;
constexpr int kShopButtonTextSize = 9;
constexpr int kShopButtonTextColour = 4;
constexpr float kShopDotSpacing = 15;
constexpr float kShopDotY = 21 * 0.7f;
constexpr float kShopDotStep = 0.25f;
constexpr float kShopDotFade = 0.5f;
constexpr int kShopPageLikeGold = 1000;
// The same number that the catalogue's facebook-like row tests for its availability, which is how
// the reward stops being offered once it is taken.
constexpr int kShopBonusPageLiked = 1;
constexpr int kShopCancelMargin = 20;

constexpr const char* kShopFreeGoldId = "item.gold.free";
constexpr const char* kShopRestoreId = "item.restore.transactions";
constexpr const char* kShopPageLikeId = "item.reward_for.facebook_like";

/// The game's page on the Facebook network: the configuration's, else the setting.
std::string shopPageLikeAddress() {
  std::string page = zqutil::Configuration::getInstance()->getFeatureValue("config.key.facebook", "url");
  if (page.empty()) page = serviceModuleSettings().facebookPageUrl;
  return page;
}

bool shopTitleHasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

}  // namespace

ShopItem* ShopItem::create(const ShopDataEntry& entry, ShopItemListener* listener, float scale) {
  auto* item = new ShopItem(entry, listener, nullptr, scale);
  return gx::gxCreated(item, item->initItem());
}

// This form leaves the listener null, so its owner hears of successes alone; a listener is also
// told about starts and failures.
ShopItem* ShopItem::create(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale) {
  auto* item = new ShopItem(entry, nullptr, std::move(onPurchased), scale);
  return gx::gxCreated(item, item->initItem());
}

ShopItem::ShopItem(const ShopDataEntry& entry, ShopItemListener* listener, std::function<void()> onPurchased,
                   float scale)
    : m_listener(listener), m_onPurchased(std::move(onPurchased)), m_itemScale(scale), m_entry(entry) {}

ShopItem::~ShopItem() {
  // Taken off the bus first, so that no message can reach a card that is being destroyed.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // The button is null when initialisation failed early. The delayed action captures this card, so
  // it is stopped while the button is still held.
  if (m_buyButton) forgetPendingDots();
  GX_SAFE_RELEASE(m_buttonLabel);
  GX_SAFE_RELEASE(m_buyButton);
}

// The box fixes the width at 85% of the paper, so a long title wraps and grows in height, and
// height is what gets checked. A title that is too high is made again two sizes smaller and, if
// that is not enough, scaled down.
gx::GxLabelTTF* ShopItem::createTitleLabel(const std::string& text, float paperWidth) {
  const gx::GxSize box(0.85f * paperWidth, 0);
  const float size = static_cast<float>(getFontSize(kShopTitleSize));
  auto make = [&](float fontSize) {
    return gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kShopTitleFont), fontSize, box,
                                  gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentCenter);
  };
  gx::GxLabelTTF* label = make(size);
  GXLOG("label size: '%s' => %f", text.c_str(), label->getContentSize().height);
  // A title without a blank has no place between words to wrap, so it is returned whatever its
  // height.
  if (!shopTitleHasBlank(text) || label->getContentSize().height <= kMaxTitleHeight) return label;
  label = make(size - 2);
  const float height = label->getContentSize().height;
  // Example: a label 1.25 times the allowed height gets the scale 1 / 1.25 = 0.8, which brings it
  // exactly to the limit.
  if (height > kMaxTitleHeight) label->setScale(std::min(1.0f, kMaxTitleHeight / height));
  return label;
}

std::string ShopItem::buttonText() const {
  // Kept in a local so that find and end below refer to the same map. Prices are looked up by
  // product id; an entry the store does not report falls back to its own button text.
  const auto items = zqutil::BillingManager::getInstance()->getItemInformation("");
  const auto found = items.find(m_entry.id);
  if (found != items.end() && !found->second.price.empty()) return found->second.price;
  return getLocalizedText(m_entry.buttonTextKey.c_str());
}

bool ShopItem::initItem() {
  if (!MenuButton::init()) return false;
  // The parts sit in a container that passes colour and opacity on to them, so the card can be
  // tinted or faded as one piece, and that carries the item scale in place of the card node.
  m_container = gx::GxNodeRGBA::create();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);

  m_paperSprite = spriteOrEmpty("shop_paper");
  gx::GxSpriteFrame* buttonFrame =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kShopButtonFrame);
  const gx::GxSize paper = m_paperSprite->getContentSize();
  // The wider of the paper and the unscaled button frame sets the layout width. With a paper of
  // 200 and a frame of 240, w is 240 and the paper's centre lies at 120. A missing frame counts as
  // 0.
  const float w = std::max(paper.width, buttonFrame ? buttonFrame->getOriginalSize().width : 0.0f);
  const float h = paper.height;
  m_paperSprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_paperSprite->setPosition(gx::GxPoint(w / 2, h / 2));
  m_container->addChild(m_paperSprite);

  // Calling an empty std::function would throw, so an entry without a title function gets an empty
  // title.
  const std::string title = m_entry.getTitle ? m_entry.getTitle() : std::string();
  m_titleLabel = createTitleLabel(getLocalizedText(title.c_str()), paper.width);
  m_titleLabel->setColor(gx::gxColor3B{0, 0, 0});
  m_titleLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_titleLabel->setPosition(gx::GxPoint(0.5f * w, 0.83f * h));
  m_container->addChild(m_titleLabel);

  m_iconSprite = spriteOrEmpty(m_entry.iconFrame);
  m_iconSprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_iconSprite->setPosition(gx::GxPoint(w / 2, h / 2));
  m_container->addChild(m_iconSprite);

  m_buyButton = createImageButton(kShopButtonFrame, "long_button_normal_in", kShopButtonFrame, this,
                                  static_cast<MenuButton::Selector>(&ShopItem::onBuyPressed));
  // Retained because the destructor and the delayed dots still use the pointer, independently of
  // the container's hold on it.
  m_buyButton->retain();
  m_buyButton->setTouchPriority(getTouchPriority());
  m_buyButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize button = m_buyButton->getContentSize();
  // For a button 100 high the centre lies at 10. Scaled by 0.7 it reaches from -25 to 45, and the
  // container's lift of 30 puts its lower edge at 5, inside the card, at item scale 1.
  m_buyButton->setPosition(gx::GxPoint(0.5f * w, 0.1f * button.height));
  // The card takes the touches; the buy button only shows them.
  m_buyButton->setClickable(false);
  m_container->addChild(m_buyButton, 2);
  m_buyButton->setScale(kShopButtonScale);

  m_buttonLabel = gx::GxLabelTTF::create(buttonText().c_str(), getFontForStyle(kShopTitleFont),
                                         static_cast<float>(getFontSize(kShopButtonTextSize)));
  m_buttonLabel->retain();
  m_buttonLabel->setColor(getTextColor(kShopButtonTextColour));
  m_buttonLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_buttonLabel->setPosition(gx::GxPoint(button.width / 2, button.height / 2));
  const float labelWidth = m_buttonLabel->getContentSize().width;
  // Shrinks the text to 80% of the button's width and never enlarges it: a label of 320 on a
  // button of 200 gets 160 / 320 = 0.5. The width test avoids dividing by zero for an empty label.
  if (labelWidth > 0) m_buttonLabel->setScale(std::min(1.0f, 0.8f * button.width / labelWidth));
  m_buyButton->addChild(m_buttonLabel);

  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgPurchaseEnded, 0);
  bus->addReceiver(this, kMsgOfferwallClosed, 0);

  // The card node itself stays unscaled, so the item scale must be worked into its size here.
  setContentSize(gx::GxSize(w * m_itemScale, (h + kShopButtonLift * button.height) * m_itemScale));
  m_container->setPositionY(kShopButtonLift * button.height);
  // A card built while its product is still being bought starts with the dots. This has to follow
  // setContentSize, because the dots are centred on the card's width, and the creation of the
  // button, which they hide.
  if (PurchaseDelegate::getInstance()->isPurchasePending(m_entry.id)) enableProgessDots(0);

  m_container->setScale(m_itemScale);
  setEnabledWhileBlocked(true);
  m_buyButton->setEnabledWhileBlocked(true);
  updatePurchasedState();
  return true;
}

// The purchase-ended message names no product, so the card asks the pending list whether its own
// purchase is still open. The offerwall's message concerns the free gold card alone, the one that
// opened it.
void ShopItem::handleEvent(const Message& message) {
  if (message.getType() == kMsgOfferwallClosed) {
    if (m_entry.id == kShopFreeGoldId) disableProgessDots();
    return;
  }
  if (message.getType() != kMsgPurchaseEnded) return;
  // Still pending: the message is another product's.
  if (PurchaseDelegate::getInstance()->isPurchasePending(m_entry.id)) return;
  // A listener or callback may close what holds the card.
  retain();
  // Before the listener and the callback, so that they find the card without its dots and with the
  // button showing again.
  disableProgessDots();
  const bool success = message.getFirstValue() == 0;
  if (m_listener) m_listener->onShopItemPurchaseFinished(m_entry.id, success);
  if (success && m_onPurchased) m_onPurchased();
  // Needed besides updatePurchasedState: removing the dots makes the button visible again, and
  // that method returns early once the banner is up, so it would not hide the button a second
  // time.
  if (!isAvailable()) {
    m_buyButton->setVisible(false);
    m_buyButton->setButtonState(MenuButton::Disabled);
  }
  updatePurchasedState();
  // Balances the retain above and may destroy the card, so no member may be used after it.
  release();
}

void ShopItem::highlight() {
  if (!m_buyButton->isVisible()) return;
  m_buyButton->selected();
  MenuButton::selected();
}

void ShopItem::unhighlight() {
  if (!m_buyButton->isVisible()) return;
  m_buyButton->unselected(false);
  MenuButton::unselected(false);
}

void ShopItem::onBuyPressed(MenuButton*) {
  // The calls below can lead to the card's removal, and id refers into its own entry, so the card
  // is held until the end.
  retain();
  const std::string& id = m_entry.id;
  if (id == kShopFreeGoldId) {
    LibraryDelegate::getInstance()->showOfferwall();
    // The delay leaves the button on screen for a moment before the dots replace it. The restore
    // and page-like branches start no dots.
    enableProgessDots(0.1f);
  } else if (id == kShopRestoreId) {
    zqutil::BillingManager::getInstance()->requestRestoreTransactions("");
  } else if (id == kShopPageLikeId) {
    takePageLikeReward();
  } else {
    PurchaseDelegate::getInstance()->requestPurchase(id);
    enableProgessDots(0.1f);
    if (m_listener) m_listener->onShopItemPurchaseStarted(id);
  }
  // After the page reward the message's handler may already have shown the banner; the call then
  // returns at once.
  updatePurchasedState();
  release();
}

// Pays the reward without the store but ends it with the same message as a purchase. The bonus is
// set and saved before the message goes out, so the cards that check their availability on
// receiving it already find the reward taken.
void ShopItem::takePageLikeReward() {
  zqutil::Framework::openURL(shopPageLikeAddress());
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->getInventory()->addCount(kItemGold, kShopPageLikeGold);
  profile->setBonus(kShopBonusPageLiked);
  profile->save();
  const Message done(kMsgPurchaseEnded, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&done);
}

// The label becomes a child of the buy button, which must therefore exist already, and the pointer
// returned is not retained for the caller. Null when the label cannot be made.
solvane::BitmapLabel* ShopItem::addPriceLabel(int price) {
  solvane::BitmapLabel* label =
      solvane::BitmapLabel::create(Utility::formatNumber(price), getNumberFont(), kNumberFontGold);
  if (!label) return nullptr;
  label->setCascadeColorEnabled(true);
  label->setCascadeOpacityEnabled(true);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize size = m_buyButton->getContentSize();
  // Left of the middle by a tenth of the width: x is 80 on a button 200 wide.
  label->setPosition(gx::GxPoint(size.width / 2 - 0.1f * size.width, size.height / 2));
  m_buyButton->addChild(label, 0);
  return label;
}

void ShopItem::updatePurchasedState() {
  // The flag makes the change happen once; without it, repeated calls would stack banners on the
  // card.
  if (isAvailable() || m_purchasedShown) return;
  m_purchasedShown = true;
  m_buyButton->setVisible(false);
  gx::GxSprite* banner = spriteOrEmpty("shop_purchased_banner");
  // The banner copies the button's place and scale and goes to the same depth, 2, so it stands
  // exactly where the button was.
  banner->setPosition(m_buyButton->getPosition());
  banner->setScale(m_buyButton->getScale());
  gx::GxSprite* check = spriteOrEmpty("shop_purchased_check");
  const gx::GxSize size = banner->getContentSize();
  check->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  banner->addChild(check);
  for (gx::GxSprite* sprite : {banner, check}) {
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
  }
  m_container->addChild(banner, 2);
}

void ShopItem::addCancelButton(std::function<void()> onCancel) {
  // The callback is replaced on every call, while the button is made once; a second call therefore
  // changes what cancel does without adding another button.
  m_onCancel = std::move(onCancel);
  if (m_cancelButton) return;
  m_cancelButton =
      createMenuButton("hud_button_offer_cancel_out", "hud_button_offer_cancel_in", "hud_button_offer_cancel_out",
                       [this](MenuButton* sender) { onCancelPressed(sender); });
  m_cancelButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_cancelButton->setEnabledWhileBlocked(true);
  m_cancelButton->setTouchMargin(kShopCancelMargin);
  m_cancelButton->setTouchPriority(m_buyButton->getTouchPriority());
  const gx::GxSize paper = m_paperSprite->getContentSize();
  // Centred on the paper's right edge, 0.3 of its own height below the top: a button 40 high on a
  // paper 300 high sits at y 288. Its depth of 1 keeps it below the buy button.
  m_cancelButton->setPosition(gx::GxPoint(paper.width, paper.height - 0.3f * m_cancelButton->getContentSize().height));
  m_container->addChild(m_cancelButton, 1);
}

void ShopItem::onCancelPressed(MenuButton*) {
  if (m_onCancel) m_onCancel();
}

void ShopItem::setTouchPriority(int priority) {
  MenuButton::setTouchPriority(priority);
  // Before initItem has made the button, only the card's priority is set; initItem then copies it
  // to the button.
  if (m_buyButton) m_buyButton->setTouchPriority(priority);
}

bool ShopItem::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  // A card whose buy button takes the touches itself leaves them to it.
  return isClickable() && MenuButton::gxTouchBegan(touch, event);
}

void ShopItem::activate() {
  // With the button hidden a press does nothing, so a purchase in progress cannot be started again
  // from this card.
  if (!m_buyButton->isVisible()) return;
  m_buyButton->activate();
  MenuButton::activate();
}

void ShopItem::selected() {
  if (!m_buyButton->isVisible()) return;
  m_buyButton->selected();
  MenuButton::selected();
}

void ShopItem::unselected(bool activated) {
  // A press that began is released even when the buy has hidden the button meanwhile.
  if (m_buyButton->isSelected()) m_buyButton->unselected(activated);
  MenuButton::unselected(activated);
}

void ShopItem::forgetPendingDots() {
  // An action is recorded only after the button exists, so past this check the button can be used
  // without a test.
  if (!m_pendingDotsAction) return;
  // Stopped before the release, which may free the action that stopAction has to find.
  m_buyButton->stopAction(m_pendingDotsAction);
  m_pendingDotsAction->release();
  m_pendingDotsAction = nullptr;
}

// With a delay, it schedules a call of itself with 0 and returns; with 0 it shows the dots at
// once.
void ShopItem::enableProgessDots(float delay) {
  if (delay != 0) {
    // A newer delay replaces the one still waiting, so at most one is scheduled.
    forgetPendingDots();
    m_pendingDotsAction =
        gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay), solvane::LambdaAction::create([this] {
                                               // Clears the pointer once the delay is over, so that
                                               // forgetPendingDots does not try to stop a finished
                                               // action later.
                                               GX_SAFE_RELEASE_NULL(m_pendingDotsAction);
                                               enableProgessDots(0);
                                             }));
    m_pendingDotsAction->retain();
    m_buyButton->runAction(m_pendingDotsAction);
    return;
  }
  // Keeps a second call from adding three more dots over the first.
  if (m_dotsShown) return;
  m_dotsShown = true;
  m_buyButton->setVisible(false);
  const float middle = getContentSize().width / 2;
  for (int i = -1; i <= 1; ++i) {
    gx::GxSprite* dot = spriteOrEmpty("shop_progress_01");
    // The dots are children of the card, not of the scaled container, so they apply the item scale
    // themselves.
    dot->setScale(0.7f * m_itemScale);
    // A dot 20 wide gives a step of 20 * 0.5 + 15 = 25; on a card 200 wide the dots stand at 75,
    // 100 and 125.
    const float x = static_cast<float>(i) * (dot->getContentSize().width * 0.5f + kShopDotSpacing) + middle;
    dot->setPosition(gx::GxPoint(x, kShopDotY));
    dot->setOpacity(0);
    dot->setTag(kProgressDotTag);
    addChild(dot);
    // The dots start 0, 0.25 and 0.5 s after the call, so they light up from left to right; each
    // then repeats 0.5 s in, 0.5 s out and 0.5 s pause, a cycle of 1.5 s that keeps them in step.
    dot->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(static_cast<float>(i + 1) * kShopDotStep), solvane::LambdaAction::create([dot] {
          dot->runAction(gx::GxRepeatForever::create(
              gx::GxSequence::create(gx::GxFadeIn::create(kShopDotFade), gx::GxFadeOut::create(kShopDotFade),
                                     gx::GxDelayTime::create(kShopDotFade), nullptr)));
        })));
  }
}

// Also cancels dots that are still waiting for their delay; the result says whether any were on
// screen. The button becomes visible again even for an owned item, so the caller has to hide it in
// that case.
bool ShopItem::disableProgessDots() {
  forgetPendingDots();
  if (!m_dotsShown) return false;
  m_buyButton->setVisible(true);
  while (gx::GxNode* dot = getChildByTag(kProgressDotTag)) dot->removeFromParentAndCleanup(true);
  m_dotsShown = false;
  return true;
}

}  // namespace vorrak
