/*
 * Builds a badge from one sprite and a text label laid over it at an angle. The two named
 * factories pass a fixed frame, label position and rotation to create, and initBadge assembles the
 * node. The label is a child of the sprite, so its position is measured within the artwork.
 */
#include "ui/NewBadge.h"

#include <algorithm>

#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

NewBadge* NewBadge::create(const std::string& textKey, const std::string& frameName, const gx::GxPoint& labelPosition,
                           float labelRotation) {
  auto* badge = new NewBadge();
  return gx::gxCreated(badge, badge->initBadge(textKey, frameName, labelPosition, labelRotation));
}

NewBadge* NewBadge::createNew(const std::string& textKey) {
  return create(textKey, "new_gfx", gx::GxPoint(0.38912135f, 0.4053156f), 40);
}

NewBadge* NewBadge::createUpgradeBanner(const std::string& textKey) {
  return create(textKey, "new_upgrade_banner", gx::GxPoint(0.24268f, 0.4186f), 53.1f);
}

bool NewBadge::initBadge(const std::string& textKey, const std::string& frameName, const gx::GxPoint& labelPosition,
                         float labelRotation) {
  if (!GxNodeRGBA::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frameName.c_str());
  // Without the sprite there is no size to place the label by, so the badge fails as a whole.
  if (!sprite) return false;
  const gx::GxSize& size = sprite->getContentSize();
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setRotation(0);
  sprite->setCascadeColorEnabled(true);
  sprite->setCascadeOpacityEnabled(true);
  sprite->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  addChild(sprite);

  gx::GxLabelTTF* label = gx::GxLabelTTF::create(getLocalizedText(textKey.c_str()), getFontForStyle(4),
                                                 static_cast<float>(getFontSize(44)));
  if (!label) return false;
  label->setColor(getTextColor(3));
  label->setPosition(gx::GxPoint(size.width * labelPosition.x, size.height * labelPosition.y));
  label->setRotation(labelRotation);
  label->setCascadeColorEnabled(true);
  label->setCascadeOpacityEnabled(true);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The centred label can grow on both sides only until it meets the nearer edge. For a 200 wide
  // sprite and x = 0.25 that leaves 200 * 2 * 0.25 = 100, so a 125 wide text is scaled to 0.8. The
  // rotation is not taken into account, and shorter texts are not enlarged.
  const float available = size.width * 2 * std::min(labelPosition.x, 1 - labelPosition.x);
  const float width = label->getContentSize().width;
  if (width > available) label->setScale(available / width);
  sprite->addChild(label);
  m_label = label;

  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  setContentSize(size);
  return true;
}

}  // namespace vorrak
