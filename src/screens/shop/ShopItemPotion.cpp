/*
 * Shows a potion offer whose payment is left to the host's callback. A press on the buy button
 * runs that callback and then dismiss, which starts the shrinking and tells the host at once that
 * the offer is done. The buy callback also marks the offer as open: dismiss empties it, so later
 * presses and further calls of dismiss do nothing.
 */
#include "shop/ShopItemPotion.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "framework/core/GxActionSuicide.h"
#include "shop/ShopItemCustom.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kPotionButtonPriority = -10;
constexpr float kPotionDismissSeconds = 0.3f;

ShopDataEntry shopPotionEntry(ShopItemPotion::PotionType type) {
  switch (type) {
    case ShopItemPotion::kHealthPotion:
      return customShopEntry("shop_offer_hp_potion", "T_GAME_SHOP_POTION_HEALTH");
    case ShopItemPotion::kManaPotion:
      return customShopEntry("shop_offer_mana_potion", "T_GAME_SHOP_POTION_MANA");
  }
  return customShopEntry(std::string(), std::string());
}

}  // namespace

ShopItemPotion::ShopItemPotion(std::function<void()> onBuy, std::function<void()> onDone, int price, PotionType type)
    : ShopItem(shopPotionEntry(type), nullptr, nullptr, 1),
      m_onBuy(std::move(onBuy)),
      m_onDone(std::move(onDone)),
      m_price(price),
      m_potionType(type) {}

ShopItemPotion* ShopItemPotion::create(std::function<void()> onBuy, std::function<void()> onDone, int price,
                                       PotionType type) {
  auto* item = new ShopItemPotion(std::move(onBuy), std::move(onDone), price, type);
  return gx::gxCreated(item, item->initItem());
}

bool ShopItemPotion::initItem() {
  if (!ShopItem::initItem()) return false;
  MenuButtonSprite* button = getBuyButton();
  // The card gives up its own touches so that they reach the buy button.
  setClickable(false);
  button->setClickable(true);
  setTouchPriority(kPotionButtonPriority);
  button->setFrames("long_button_out", "long_button_in", "long_button_grey", 0);
  addPriceLabel(m_price);
  gx::GxSprite* icon = getIconSprite();
  gx::GxSprite* badge = spriteOrEmpty("shop_offer_5x_potion");
  const gx::GxSize size = icon->getContentSize();
  // Half the icon's size places the badge on the icon's middle.
  badge->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  icon->addChild(badge);
  return true;
}

void ShopItemPotion::onBuyPressed(MenuButton*) {
  if (!m_onBuy) return;
  retain();
  // dismiss empties the member, possibly from within the callback itself, so a copy is what runs.
  const std::function<void()> buy = m_onBuy;
  buy();
  dismiss();
  release();
}

void ShopItemPotion::dismiss() {
  if (!m_onBuy) return;
  // Emptied before anything else, so a press during the 0.3 seconds of shrinking buys nothing.
  m_onBuy = nullptr;
  stopAllActions();
  const gx::GxSize size = getContentSize();
  // Move and scaling run together with the same time and easing. A card of 100 by 60 moves 50
  // right and 30 up while shrinking to 0, so one anchored at its lower left corner closes on its
  // middle.
  runAction(gx::GxEaseSineIn::create(
      gx::GxMoveBy::create(kPotionDismissSeconds, gx::GxPoint(size.width / 2, size.height / 2))));
  // The removal is second in the sequence, so it waits for the scaling to end.
  runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineIn::create(gx::GxScaleTo::create(kPotionDismissSeconds, 0)), zqutil::GxActionSuicide::create()));
  if (m_onDone) {
    const std::function<void()> done = m_onDone;
    done();
  }
}

}  // namespace vorrak
