/*
 * Puts a sight sprite under a map object and animates it: entering the scene starts a shrink and
 * an endless turn on the sprite, and leaving stops both. The node itself holds the fixed tilt and
 * vertical squash while the child holds the changing scale and rotation, so the sight turns within
 * its flattened plane.
 */
#include "map/Crosshair.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionTransform.h"
#include "map/HexMap.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

constexpr char kSightFrame[] = "crosshair_good";
constexpr int kCrosshairLayer = 6;
constexpr float kTurnTime = 10.0f;
// A target grows the sight by this share of a tile width for each tile beyond the first.
constexpr float kGrowthPerTile = 0.4f;

}  // namespace

Crosshair* Crosshair::create() {
  auto* crosshair = new Crosshair();
  return gx::gxCreated(crosshair, crosshair->init());
}

Crosshair::~Crosshair() { GX_SAFE_RELEASE(m_sight); }

bool Crosshair::init() {
  if (!MapObject::init(nullptr)) return false;
  m_sight = gx::GxSprite::createWithSpriteFrameName(kSightFrame);
  if (!m_sight) return false;
  m_sight->retain();
  addChild(m_sight, 1);
  setRotation(-8.0f);
  setScaleY(0.7f);
  setVisible(false);
  setOpacity(255);
  setMapLayer(kCrosshairLayer);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

float Crosshair::tileWidth() const {
  HexMap* map = HexMap::getCurrent();
  // Without a current map the sprite's own width stands in, which scaleFor turns into a scale of
  // 1.
  return map ? map->getTileWidth() : m_sight->getContentSize().width;
}

float Crosshair::scaleFor(float width) const {
  const float spriteWidth = m_sight->getContentSize().width;
  return spriteWidth > 0 ? width / spriteWidth : 1.0f;
}

void Crosshair::onEnter() {
  MapObject::onEnter();
  setVisible(true);
  const float width = tileWidth();
  m_sight->setVisible(true);
  m_sight->setScale(scaleFor(3 * width));
  m_sight->runAction(gx::GxScaleTo::create(kAnimationTime, scaleFor(width)));
  m_sight->runAction(gx::GxRepeatForever::create(gx::GxRotateBy::create(kTurnTime, -360.0f)));
}

void Crosshair::onExit() {
  MapObject::onExit();
  setVisible(false);
  m_sight->stopAllActions();
  m_sight->setVisible(false);
}

void Crosshair::setSize(int tiles) {
  const float width = tileWidth();
  // One tile gives the plain tile width; three give 1 + 2 * 0.4 = 1.8 widths. The action starts
  // from whatever scale the sight has now.
  m_sight->runAction(gx::GxScaleTo::create(kAnimationTime, scaleFor(width + (tiles - 1) * width * kGrowthPerTile)));
}

}  // namespace vorrak
