/*
 * Offers a revival at a gold price, with a cancel button as the other way out. Both choices are
 * passed to the host's callbacks; the card itself only displays the price and spends nothing.
 */
#include "shop/ShopItemRevive.h"

#include "shop/ShopItemCustom.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

namespace {

constexpr int kReviveButtonPriority = -10;

}  // namespace

ShopItemRevive::ShopItemRevive(std::function<void()> onRevive, std::function<void()> onCancel, int price)
    : ShopItem(customShopEntry("rewiev_picture", "T_GAME_REVIVE_SCREEN_REVIVE"), nullptr, nullptr, 1),
      m_onRevive(std::move(onRevive)),
      m_onCancelRevive(std::move(onCancel)),
      m_price(price) {}

ShopItemRevive* ShopItemRevive::create(std::function<void()> onRevive, std::function<void()> onCancel, int price) {
  auto* item = new ShopItemRevive(std::move(onRevive), std::move(onCancel), price);
  return gx::gxCreated(item, item->initItem());
}

bool ShopItemRevive::initItem() {
  if (!ShopItem::initItem()) return false;
  MenuButtonSprite* button = getBuyButton();
  // Touches are left to the buttons, as the card itself no longer claims them.
  setClickable(false);
  button->setClickable(true);
  setTouchPriority(kReviveButtonPriority);
  getIconSprite()->setScale(0.9f);
  button->setFrames("long_button_out", "long_button_in", "long_button_out", 0);
  addPriceLabel(m_price);
  addCancelButton([this] {
    // Checked when pressed, so a host may pass no cancel callback.
    if (m_onCancelRevive) m_onCancelRevive();
  });
  return true;
}

void ShopItemRevive::onBuyPressed(MenuButton*) {
  if (!m_onRevive) return;
  // Keeps the card alive until the callback returns, even if the host removes it there.
  retain();
  const std::function<void()> revive = m_onRevive;
  revive();
  release();
}

}  // namespace vorrak
