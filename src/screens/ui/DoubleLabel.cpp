/*
 * Shows two texts next to each other as one node. Both labels hang in a container whose origin is
 * their meeting point, so updateLayout moves only the container and sets the total size.
 */
#include "ui/DoubleLabel.h"

#include <algorithm>

#include "labels/GxLabelTTF.h"

namespace vorrak {

DoubleLabel* DoubleLabel::create(const std::string& leftText, const std::string& rightText, const char* fontName,
                                 int fontSize) {
  auto* label = new DoubleLabel();
  return gx::gxCreated(label, label->init(leftText, rightText, fontName, fontSize));
}

bool DoubleLabel::init(const std::string& leftText, const std::string& rightText, const char* fontName,
                       int fontSize) {
  if (!GxNodeRGBA::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // The shared pointers hold their own references beside those of the node tree.
  m_container = gx::gxShared(gx::GxNodeRGBA::create());
  m_container->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container.get());
  const float size = static_cast<float>(fontSize);
  m_left = gx::gxShared(gx::GxLabelTTF::create(leftText.c_str(), fontName, size));
  m_right = gx::gxShared(gx::GxLabelTTF::create(rightText.c_str(), fontName, size));
  if (!m_left || !m_right) return false;
  // Anchored at its right edge and the other label at its left, so both touch the container's
  // origin without positions of their own.
  m_left->setAnchorPoint(gx::GxPoint(1.0f, 0.5f));
  m_container->addChild(m_left.get(), 1);
  m_right->setAnchorPoint(gx::GxPoint(0.0f, 0.5f));
  m_container->addChild(m_right.get(), 1);
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  updateLayout();
  return true;
}

// For texts of 60 by 20 and 40 by 24 the node becomes 100 by 24, with the container at (60, 12).
void DoubleLabel::updateLayout() {
  const gx::GxSize& left = m_left->getContentSize();
  const gx::GxSize& right = m_right->getContentSize();
  const float height = std::max(left.height, right.height);
  setContentSize(gx::GxSize(left.width + right.width, height));
  m_container->setPosition(gx::GxPoint(left.width, height * 0.5f));
}

// Until the next layout the old meeting point stays: a left text growing from 60 to 80 would begin
// at x = -20.
void DoubleLabel::setTexts(const std::string& leftText, const std::string& rightText) {
  m_left->setString(leftText.c_str());
  m_right->setString(rightText.c_str());
}

}  // namespace vorrak
