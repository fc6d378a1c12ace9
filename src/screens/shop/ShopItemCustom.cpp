/*
 * Builds a card that is paid for in gold and carries out its own payment. The factories store
 * reason and condition, then initItem lets ShopItem build the card and adds the price to its buy
 * button. A press takes the gold first and runs the host's action only if that succeeded. The
 * stored action doubles as the mark of an open offer: onPurchaseDone empties it, and onBuyPressed
 * does nothing without it.
 */
#include "shop/ShopItemCustom.h"

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

ShopDataEntry customShopEntry(const std::string& iconFrame, const std::string& titleKey) {
  ShopDataEntry entry;
  entry.id = "custom";
  // The lambda holds its own copy of the key, so the entry can outlive the caller's string.
  entry.getTitle = [titleKey] { return titleKey; };
  entry.iconFrame = iconFrame;
  entry.buttonTextKey = "T_SHOP_GETIT";
  return entry;
}

ShopItemCustom::ShopItemCustom(std::function<void()> onBought, int price, const std::string& iconFrame,
                               const std::string& titleKey, int touchPriority, float scale)
    : ShopItem(customShopEntry(iconFrame, titleKey), nullptr, nullptr, scale),
      m_onBought(std::move(onBought)),
      m_price(price) {
  // The base version is named because ShopItem's also sets the buy button, which initItem builds
  // later.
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
  // Reason and condition go in before initItem, so isAvailable already answers by the condition
  // while the card is built.
  item->m_goldSpentReason = reason;
  item->m_condition = std::move(condition);
  return gx::gxCreated(item, item->initItem());
}

bool ShopItemCustom::initItem() {
  if (!ShopItem::initItem()) return false;
  MenuButtonSprite* button = getBuyButton();
  button->setFrames("long_button_out", "long_button_in", "long_button_in", 0);
  // On a scaled card, a button 50 points high moves down by 9.
  if (getItemScale() != 1) button->setPositionY(button->getPositionY() - 0.18f * button->getContentSize().height);
  m_priceLabel = addPriceLabel(m_price);
  UtilCPP11::visitNodeWithChildrenByType<MenuButton>(this, [](MenuButton* each) {
    each->setCascadeColorEnabled(true);
    each->setCascadeOpacityEnabled(true);
  });
  return true;
}

void ShopItemCustom::onBuyPressed(MenuButton*) {
  // Its action already ran: nothing would follow the payment.
  if (!m_onBought) return;
  retain();
  const auto& inventory = PlayerProfile::getInstance()->getInventory();
  // A negative price counts as 0; cast directly to the unsigned type, -1 would become an enormous
  // amount.
  if (!inventory->consume(kItemGold, static_cast<uint64_t>(m_price < 0 ? 0 : m_price), m_goldSpentReason)) {
    const CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged,
                                                              static_cast<CurrencySpentReason>(m_goldSpentReason));
    GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
  } else {
    // A local copy keeps the running function alive even if the member is emptied meanwhile; the
    // retain above does the same for the card.
    const std::function<void()> bought = m_onBought;
    bought();
    // Comes after the action, so the condition sees what the action changed.
    updatePurchasedState();
    onPurchaseDone();
  }
  release();
}

void ShopItemCustom::onPurchaseDone() {
  m_onBought = nullptr;
  if (m_afterBought) m_afterBought();
}

}  // namespace vorrak
