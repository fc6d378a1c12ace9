/*
 * Puts a price label on a picture button and keeps its text in step with the stored price. The
 * order in create matters: the label is placed from the button's content size when it is made, so
 * the frames come first, then the label, then the price.
 */
#include "ui/MenuButtonCosts.h"

#include <utility>

#include "data/TextStyles.h"
#include "solvane/gx/BitmapLabel.h"
#include "battle/Utility.h"

namespace vorrak {

MenuButtonCosts* MenuButtonCosts::create(int price, Callback callback, int flags) {
  auto* button = new MenuButtonCosts();
  button->initWithFrameNames("long_button_out", "long_button_in", "long_button_out", nullptr, nullptr, flags);
  button->setCallback(std::move(callback));
  // A price of 0 equals the initial m_price, so setPrice would return early; making the label here
  // still shows "0".
  button->getPriceLabel();
  button->setPrice(price);
  return gx::gxAutorelease(button);
}

MenuButtonCosts::~MenuButtonCosts() { GX_SAFE_RELEASE(m_priceLabel); }

solvane::BitmapLabel* MenuButtonCosts::getPriceLabel() {
  if (m_priceLabel) return m_priceLabel;
  m_priceLabel = solvane::BitmapLabel::create("0", getNumberFont(), kNumberFontGold);
  if (!m_priceLabel) return nullptr;
  m_priceLabel->retain();
  m_priceLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize& size = getContentSize();
  m_priceLabel->setPosition(gx::GxPoint(size.width * 0.5f - size.width * 0.1f, size.height * 0.5f));
  addChild(m_priceLabel, 1);
  return m_priceLabel;
}

void MenuButtonCosts::setPrice(int price) {
  if (price == m_price) return;
  m_price = price;
  if (solvane::BitmapLabel* label = getPriceLabel()) label->setString(Utility::formatNumber(price));
}

}  // namespace vorrak
