/*
 * Lays out a unit's HUD strip: a background plate with the portrait, ability bar and resource
 * globe in a row on it. init places them from left to right, since the later positions depend on
 * the widths before them, then turns on touches, which the bar claims inside a fixed area.
 */
#include "hud/UnitBar.h"

#include "base/GxAffineTransform.h"
#include "hud/AbilitySelection.h"
#include "hud/ResourceGlobe.h"
#include "hud/UnitPortrait.h"
#include "input/GxTouch.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kMargin = 3;
constexpr float kGlobeGap = 10;
constexpr int kUnitBarTouchPriority = 1;

}  // namespace

UnitBar* UnitBar::create(Player* player) {
  auto* bar = new UnitBar();
  // Set before init, which already hands the bar to the portrait and the globe.
  bar->m_player = player;
  if (!bar->init()) {
    delete bar;
    return nullptr;
  }
  return gx::gxAutorelease(bar);
}

bool UnitBar::init() {
  if (!gx::GxLayer::init()) return false;
  gx::GxSpriteFrame* plate = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("HUD_ingame_stonebg");
  m_background = plate ? gx::GxSprite::createWithSpriteFrame(plate) : gx::GxSprite::create();
  m_background->setPosition(gx::GxPoint(0, 0));
  m_background->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_background);

  m_portrait = UnitPortrait::create(this);
  // The portrait is required, so create deletes the bar and returns null without it.
  if (!m_portrait) return false;
  m_portrait->setPosition(gx::GxPoint(0, kMargin));
  m_portrait->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_portrait);
  const float portraitWidth = m_portrait->getContentSize().width;

  // Without their pictures the bar and the globe leave an empty place.
  m_abilityBar = AbilitySelection::create();
  if (!m_abilityBar) m_abilityBar = gx::GxNode::create();
  m_abilityBar->setPosition(gx::GxPoint(portraitWidth + kMargin, kMargin));
  m_abilityBar->setAnchorPoint(gx::GxPoint(0.5f, 0));
  addChild(m_abilityBar);
  const float abilityWidth = m_abilityBar->getContentSize().width;

  m_resourceGlobe = ResourceGlobe::create(this);
  if (!m_resourceGlobe) m_resourceGlobe = gx::GxNode::create();
  m_resourceGlobe->setPosition(gx::GxPoint(portraitWidth + kMargin + abilityWidth + kGlobeGap, kMargin));
  m_resourceGlobe->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_resourceGlobe);

  // The width comes from the plate, the height from the portrait.
  setContentSize(gx::GxSize(m_background->getContentSize().width, m_portrait->getContentSize().height + kMargin));
  setTouchEnabled(true);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchPriority(kUnitBarTouchPriority);
  return true;
}

bool UnitBar::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  return claims(gx::GxPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform()));
}

// Takes a point in the bar's own coordinates and tests it against constants, so the claimed area
// does not follow the content size.
bool UnitBar::claims(const gx::GxPoint& point) {
  return gx::GxRect(0, 0, kClaimWidth, kClaimHeight).containsPoint(point);
}

}  // namespace vorrak
