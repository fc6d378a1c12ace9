/*
 * Draws a level number on a shield picture. The style picks a row of kStyles, init builds the
 * shield and puts the label inside it, and setLevel then fills in the number. Without the picture
 * the label hangs directly on the badge.
 */
#include "ui/DifficultyDisplay.h"

#include "battle/DifficultyData.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// The scale enlarges the shield and, as its child, the label too; labelOffset raises the label in
// the shield's unscaled units.
struct BadgeStyle {
  const char* frame;
  float scale;
  float labelOffset;
};

constexpr BadgeStyle kStyles[] = {{"difficulty_bg_02", 1.4f, 0}, {"difficulty_bg_01", 1.0f, 3}};
// Twelve points, not seven: the game's face sets its digits as small old-style figures, and at
// seven points a level on the popups' badge could hardly be read.
constexpr float kFontSize = 12;
constexpr gx::gxColor3B kLabelColour{50, 0, 0};

}  // namespace

DifficultyDisplay* DifficultyDisplay::create(const DifficultyData& data, int style) {
  auto* badge = new DifficultyDisplay();
  return gx::gxCreated(badge, badge->init(data, style));
}

bool DifficultyDisplay::init(const DifficultyData& data, int style) {
  if (!GxNodeRGBA::init()) return false;
  m_style = style;
  const BadgeStyle& look = kStyles[style == 1 ? 1 : 0];

  m_background = gx::GxSprite::createWithSpriteFrameName(look.frame);
  gx::GxNode* labelParent = this;
  // Stays zero in size when the picture is missing, which puts the label near the origin.
  gx::GxSize shield;
  if (m_background) {
    m_background->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_background->setScale(look.scale);
    shield = m_background->getContentSize();
    m_background->setPosition(gx::GxPoint(0, shield.height / 2 + 1));
    addChild(m_background, 1);
    labelParent = m_background;
  }

  m_label = gx::GxLabelTTF::create("0", getFontForStyle(0), kFontSize);
  m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // For a shield of 40 by 50, style 1 puts the number at (20, 3 + 15 = 18) and style 0 at (20,
  // 15).
  m_label->setPosition(gx::GxPoint(shield.width * 0.5f, look.labelOffset + shield.height * 0.3f));
  m_label->setColor(kLabelColour);
  labelParent->addChild(m_label, 1);

  setContentSize(shield);
  setLevel(data.getLevel());
  return true;
}

void DifficultyDisplay::setLevel(int level) {
  m_level = level;
  m_label->setString(intToString(level).c_str());
}

}  // namespace vorrak
