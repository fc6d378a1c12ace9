#include "quests/MapMarker.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "framework/core/GxActionSuicide.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {
constexpr char kDefaultArrow[] = "HUD_ingame_quest_arrow";
constexpr char kIconFrame[] = "HUD_ingame_quest_icon";

gx::GxSprite* spriteOfMapMarker(const char* frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : gx::GxSprite::create();
}
}  // namespace

MapMarker* MapMarker::create() {
  MapMarker* marker = create(Utility::getVisibleRectWithoutBanner());
  if (!marker) return nullptr;
  marker->setRotation(0);
  marker->setScale(0.6f);
  marker->startFadeInAnimation(true);
  return marker;
}

MapMarker* MapMarker::create(const gx::GxRect& visibleRect) {
  auto* marker = new MapMarker();
  marker->m_visibleRect = visibleRect;
  return gx::gxCreated(marker, marker->init());
}

MapMarker::~MapMarker() {
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_arrow);
}

bool MapMarker::init() {
  if (!MapObject::init(nullptr)) return false;
  m_container = gx::GxNodeRGBA::create();
  m_container->retain();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);
  m_arrow = spriteOfMapMarker(kDefaultArrow);
  m_arrow->retain();
  m_arrow->setAnchorPoint({0.5f, 0});
  m_arrow->setCascadeColorEnabled(true);
  m_arrow->setCascadeOpacityEnabled(true);
  m_container->addChild(m_arrow);
  startFadeInAnimation(false);
  m_icon = spriteOfMapMarker(kIconFrame);
  m_icon->setScale(0.8f);
  const gx::GxSize arrowSize = m_arrow->getContentSize();
  m_icon->setPosition({0.49f * arrowSize.width, 0.72f * arrowSize.height});
  m_icon->setVisible(false);
  m_arrow->addChild(m_icon);
  setRotation(-8);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setVisible(true);
  return true;
}

void MapMarker::onEnter() {
  MapObject::onEnter();
  scheduleUpdate();
}

void MapMarker::onExit() {
  unscheduleUpdate();
  MapObject::onExit();
}

void MapMarker::update(float dt) {
  if (!isVisible()) return;
  const gx::GxSize arrow = m_arrow->getContentSize();
  const float aw = arrow.width * m_arrow->getScaleX();
  const float ah = arrow.height * m_arrow->getScaleY();
  const gx::GxPoint offset = getAttachOffset();
  const gx::GxPoint p{getPositionX() + offset.x, getPositionY() + offset.y};
  gx::GxNode* parent = getParent();
  auto toWorld = [parent](const gx::GxPoint& point) { return parent ? parent->convertToWorldSpace(point) : point; };
  m_container->setVisible(m_visibleRect.containsPoint(toWorld({p.x - 0.3f * aw, p.y})) &&
                          m_visibleRect.containsPoint(toWorld({p.x, p.y + 1.5f * ah})));
}

void MapMarker::startFadeInAnimation(bool fromBelow) {
  m_arrow->stopAllActions();
  gx::GxActionInterval* bob = gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.7f, {0, 10})),
                                           gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.7f, {0, 0}))));
  if (!fromBelow) {
    m_arrow->runAction(bob);
    return;
  }
  m_arrow->setPosition({0, m_arrow->getContentSize().height / 2});
  m_arrow->setOpacity(0);
  m_arrow->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxSpawn::create(gx::GxEaseSineOut::create(gx::GxMoveTo::create(0.5f, {0, 0})),
                          gx::GxEaseSineOut::create(gx::GxFadeTo::create(0.5f, 255)), nullptr),
      bob));
}

void MapMarker::startFadeOutAnimation() {
  m_arrow->stopAllActions();
  m_arrow->runAction(gx::GxSpawn::create(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(0.5f, {0, m_arrow->getContentSize().height / 2})),
      gx::GxEaseSineOut::create(gx::GxFadeTo::create(0.5f, 0)), nullptr));
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.5f), zqutil::GxActionSuicide::create()));
}

gx::GxPoint MapMarker::getAttachOffset() { return gx::GxPointApplyAffineTransform({0, 0}, m_attachTransform); }

bool MapMarker::isShownOnMap() const { return isVisible() && m_container->isVisible(); }

}  // namespace vorrak
