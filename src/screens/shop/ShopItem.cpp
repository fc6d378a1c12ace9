#include "shop/ShopItem.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/services/billing/BillingManager.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/PurchaseDelegate.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr const char* kButtonFrame = "long_button_normal_out";
constexpr float kButtonScale = 0.7f;
constexpr float kButtonLift = 0.3f;

gx::GxSprite* shopSpriteOrEmpty(const std::string& frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame.c_str());
  return sprite ? sprite : gx::GxSprite::create();
}

}  // namespace

ShopItem* ShopItem::create(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale) {
  auto* item = new ShopItem(entry, std::move(onPurchased), scale);
  return gx::gxCreated(item, item->initItem());
}

ShopItem::ShopItem(const ShopDataEntry& entry, std::function<void()> onPurchased, float scale)
    : m_onPurchased(std::move(onPurchased)), m_itemScale(scale), m_entry(entry) {}

ShopItem::~ShopItem() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_buttonLabel);
  GX_SAFE_RELEASE(m_buyButton);
}

bool ShopItem::initItem() {
  if (!MenuButton::init()) return false;
  m_container = gx::GxNodeRGBA::create();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);

  m_paperSprite = shopSpriteOrEmpty("shop_paper");
  gx::GxSpriteFrame* buttonFrame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kButtonFrame);
  const gx::GxSize paper = m_paperSprite->getContentSize();
  const float w = std::max(paper.width, buttonFrame ? buttonFrame->getOriginalSize().width : 0.0f);
  const float h = paper.height;
  m_paperSprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_paperSprite->setPosition(gx::GxPoint(w / 2, h / 2));
  m_container->addChild(m_paperSprite);

  const std::string title = m_entry.getTitle ? m_entry.getTitle() : std::string();
  m_titleLabel = gx::GxLabelTTF::create(getLocalizedText(title.c_str()), getFontForStyle(3),
                                        static_cast<float>(getFontSize(8)), gx::GxSize(paper.width * 0.85f, 0), 1, 1);
  m_titleLabel->setColor(gx::gxColor3B{0, 0, 0});
  m_titleLabel->setPosition(gx::GxPoint(0.5f * w, 0.83f * h));
  m_container->addChild(m_titleLabel);

  m_iconSprite = shopSpriteOrEmpty(m_entry.iconFrame);
  m_iconSprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_iconSprite->setPosition(gx::GxPoint(w / 2, h / 2));
  m_container->addChild(m_iconSprite);

  m_buyButton = createImageButton(kButtonFrame, "long_button_normal_in", kButtonFrame, this,
                                  static_cast<MenuButton::Selector>(&ShopItem::onBuyPressed));
  m_buyButton->retain();
  m_buyButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize button = m_buyButton->getContentSize();
  m_buyButton->setPosition(gx::GxPoint(0.5f * w, 0.1f * button.height));
  // The card takes the touches; the buy button only shows them.
  m_buyButton->setClickable(false);
  m_container->addChild(m_buyButton, 2);
  m_buyButton->setScale(kButtonScale);

  std::string text;
  const auto items = zqutil::BillingManager::getInstance()->getItemInformation("");
  auto found = items.find(m_entry.id);
  if (found != items.end()) text = found->second.price;
  if (text.empty()) text = getLocalizedText(m_entry.buttonTextKey.c_str());
  m_buttonLabel = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(3), static_cast<float>(getFontSize(9)));
  m_buttonLabel->retain();
  m_buttonLabel->setColor(getTextColor(4));
  m_buttonLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_buttonLabel->setPosition(gx::GxPoint(button.width / 2, button.height / 2));
  const float labelWidth = m_buttonLabel->getContentSize().width;
  if (labelWidth > 0) m_buttonLabel->setScale(std::min(1.0f, 0.8f * button.width / labelWidth));
  m_buyButton->addChild(m_buttonLabel);

  GameEventDispatcher::getInstance()->addReceiver(this, kMsgPurchaseEnded, 0);
  setContentSize(gx::GxSize(w * m_itemScale, (h + kButtonLift * button.height) * m_itemScale));
  m_container->setPositionY(kButtonLift * button.height);
  m_container->setScale(m_itemScale);
  setEnabledWhileBlocked(true);
  m_buyButton->setEnabledWhileBlocked(true);
  return true;
}

void ShopItem::handleEvent(const Message& message) {
  if (message.getType() != kMsgPurchaseEnded) return;
  // Still pending: the message is another product's.
  if (PurchaseDelegate::getInstance()->isPurchasePending(m_entry.id)) return;
  if (message.getFirstValue() == 0 && m_onPurchased) m_onPurchased();
}

void ShopItem::onBuyPressed(MenuButton*) { PurchaseDelegate::getInstance()->requestPurchase(m_entry.id); }

void ShopItem::setTouchPriority(int priority) {
  MenuButton::setTouchPriority(priority);
  if (m_buyButton) m_buyButton->setTouchPriority(priority);
}

void ShopItem::activate() {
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
  if (!m_buyButton->isVisible()) return;
  m_buyButton->unselected(activated);
  MenuButton::unselected(activated);
}

}  // namespace vorrak
