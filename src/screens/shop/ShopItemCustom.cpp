#include "shop/ShopItemCustom.h"

#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/CurrencySpentReason.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "solvane/gx/BitmapLabel.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

namespace {

constexpr int kGoldItem = 1;

ShopDataEntry customEntry(const std::string& iconFrame, const std::string& titleKey) {
  ShopDataEntry entry;
  entry.id = "custom";
  entry.getTitle = [titleKey] { return titleKey; };
  entry.iconFrame = iconFrame;
  entry.buttonTextKey = "T_SHOP_GETIT";
  return entry;
}

}  // namespace

ShopItemCustom::ShopItemCustom(std::function<void()> onBought, int price, const std::string& iconFrame,
                               const std::string& titleKey, int touchPriority, float scale)
    : ShopItem(customEntry(iconFrame, titleKey), nullptr, scale), m_onBought(std::move(onBought)), m_price(price) {
  MenuButton::setTouchPriority(touchPriority);
}

ShopItemCustom* ShopItemCustom::create(int reason, std::function<void()> onBought, int price,
                                       const std::string& iconFrame, const std::string& titleKey, int touchPriority,
                                       float scale) {
  return createWithCondition(reason, std::move(onBought), nullptr, price, iconFrame, titleKey, touchPriority, scale);
}

ShopItemCustom* ShopItemCustom::createWithCondition(int reason, std::function<void()> onBought,
                                                    std::function<bool()> condition, int price,
                                                    const std::string& iconFrame, const std::string& titleKey,
                                                    int touchPriority, float scale) {
  auto* item = new ShopItemCustom(std::move(onBought), price, iconFrame, titleKey, touchPriority, scale);
  item->m_goldSpentReason = reason;
  item->m_condition = std::move(condition);
  return gx::gxCreated(item, item->initItem());
}

bool ShopItemCustom::initItem() {
  if (!ShopItem::initItem()) return false;
  MenuButtonSprite* button = getBuyButton();
  button->setFrames("long_button_out", "long_button_in", "long_button_in", 0);
  const gx::GxSize size = button->getContentSize();
  if (getScale() != 1 || getContainer()->getScale() != 1)
    button->setPositionY(button->getPositionY() - 0.18f * size.height);
  m_priceLabel = solvane::BitmapLabel::create(Utility::formatNumber(m_price), getNumberFont(), "gold");
  if (m_priceLabel) {
    m_priceLabel->setCascadeColorEnabled(true);
    m_priceLabel->setCascadeOpacityEnabled(true);
    m_priceLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_priceLabel->setPosition(gx::GxPoint(size.width / 2 - 0.1f * size.width, size.height / 2));
    button->addChild(m_priceLabel, 0);
  }
  UtilCPP11::visitNodeWithChildrenByType<MenuButton>(this, [](MenuButton* each) {
    each->setCascadeColorEnabled(true);
    each->setCascadeOpacityEnabled(true);
  });
  return true;
}

void ShopItemCustom::onBuyPressed(MenuButton*) {
  retain();
  const auto& inventory = PlayerProfile::getInstance()->getInventory();
  if (!inventory->consume(kGoldItem, static_cast<uint64_t>(m_price), m_goldSpentReason)) {
    const CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged,
                                                              static_cast<CurrencySpentReason>(m_goldSpentReason));
    GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
  } else if (m_onBought) {
    m_onBought();
    onPurchaseDone();
  }
  release();
}

void ShopItemCustom::onPurchaseDone() {
  m_onBought = nullptr;
  if (m_afterBought) m_afterBought();
}

}  // namespace vorrak
