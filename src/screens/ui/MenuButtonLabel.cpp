/*
 * Makes a button out of one outlined label, whose size becomes the button's size. Colour and
 * opacity calls go to that label; while there is none, the getters fall back to MenuButton and the
 * setters do nothing.
 */
#include "ui/MenuButtonLabel.h"

#include "framework/core/GxOutlineLabelTTF.h"
#include "ui/ScaleComponent.h"

namespace vorrak {

MenuButtonLabel* MenuButtonLabel::create(const std::string& text, const char* fontName, int outlineWidth,
                                         gx::GxObject* target, Selector selector, float fontSize) {
  auto* button = new MenuButtonLabel();
  return gx::gxCreated(button, button->init(text, fontName, outlineWidth, target, selector, fontSize));
}

bool MenuButtonLabel::init(const std::string& text, const char* fontName, int outlineWidth, gx::GxObject* target,
                           Selector selector, float fontSize) {
  setTarget(target, selector);
  addComponent(new ScaleComponent(this, 0));
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_label = zqutil::GxOutlineLabelTTF::create(text.c_str(), fontName, outlineWidth, fontSize);
  if (!m_label) return false;
  const gx::GxSize& size = m_label->getContentSize();
  // The middle of the size that the button takes on the next line: a text of 120 by 30 is placed
  // at (60, 15), so the button's area matches the text.
  m_label->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  setContentSize(size);
  addChild(m_label);
  return true;
}

unsigned char MenuButtonLabel::getOpacity() { return m_label ? m_label->getOpacity() : MenuButton::getOpacity(); }

void MenuButtonLabel::setOpacity(unsigned char opacity) {
  if (m_label) m_label->setOpacity(opacity);
}

const gx::gxColor3B& MenuButtonLabel::getColor() { return m_label ? m_label->getColor() : MenuButton::getColor(); }

void MenuButtonLabel::setColor(const gx::gxColor3B& color) {
  if (m_label) m_label->setColor(color);
}

}  // namespace vorrak
