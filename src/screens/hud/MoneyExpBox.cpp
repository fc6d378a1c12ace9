/*
 * Stacks the profile's money box on top of its experience bar, in a node as wide as the money box
 * and as high as the two together.
 */
#include "hud/MoneyExpBox.h"

#include "data/PlayerProfile.h"
#include "ui/ExpBar.h"

namespace vorrak {

MoneyExpBox* MoneyExpBox::create() { return create(MoneyBox::kWithEarnPart); }

MoneyExpBox* MoneyExpBox::create(MoneyBox::Style style) {
  auto* box = new MoneyExpBox();
  return gx::gxCreated(box, box->init(style));
}

bool MoneyExpBox::init(MoneyBox::Style style) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_moneyBox = MoneyBox::create(PlayerProfile::getInstance()->getInventory(), style);
  m_expBar = ExpBar::create();
  if (!m_moneyBox || !m_expBar) return false;
  const gx::GxSize money = m_moneyBox->getContentSize();
  const gx::GxSize size(money.width, money.height + m_expBar->getContentSize().height);
  setContentSize(size);
  m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
  m_moneyBox->setPosition(gx::GxPoint(size.width * 0.5f, size.height));
  m_expBar->setAnchorPoint(gx::GxPoint(0.5f, 1));
  // The bar's top edge meets the money box's bottom edge: heights of 40 and 20 give a node of 60,
  // with the money box's top at 60 and the bar's at 20.
  m_expBar->setPosition(m_moneyBox->getPosition() - gx::GxPoint(0, money.height));
  addChild(m_moneyBox);
  addChild(m_expBar);
  return true;
}

}  // namespace vorrak
