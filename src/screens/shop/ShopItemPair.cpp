/*
 * Stacks two shop cards in one list cell and keeps both retained until the cell is destroyed.
 */
#include "shop/ShopItemPair.h"

#include "shop/ShopItem.h"

namespace vorrak {

ShopItemPair* ShopItemPair::create(ShopItem* first, ShopItem* second) {
  auto* pair = new ShopItemPair(first, second);
  return gx::gxCreated(pair, pair->init());
}

ShopItemPair::ShopItemPair(ShopItem* first, ShopItem* second) : m_first(first), m_second(second) {
  GX_SAFE_RETAIN(m_first);
  GX_SAFE_RETAIN(m_second);
}

ShopItemPair::~ShopItemPair() {
  GX_SAFE_RELEASE(m_first);
  GX_SAFE_RELEASE(m_second);
}

bool ShopItemPair::init() {
  if (!ItemSelectionItem::init() || !m_first) return false;
  const gx::GxSize card = m_first->getContentSize();
  m_first->setAnchorPoint(gx::GxPoint(0, 0));
  // With cards 100 by 60, the first sits at y 67.5 and the second at 2.5 in a cell of 110 by 130,
  // leaving 5 points between them and 2.5 above and below.
  m_first->setPosition(gx::GxPoint(5, card.height + 7.5f));
  addChild(m_first);
  if (m_second) {
    m_second->setAnchorPoint(gx::GxPoint(0, 0));
    m_second->setPosition(gx::GxPoint(5, 2.5f));
    addChild(m_second);
  }
  setContentSize(gx::GxSize(card.width + 10, 2 * card.height + 10));
  return true;
}

}  // namespace vorrak
