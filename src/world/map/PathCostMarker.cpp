#include "map/PathCostMarker.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

PathCostMarker* PathCostMarker::create(const std::string& frameName) {
  auto* marker = new PathCostMarker();
  return gx::gxCreated(marker, marker->init(nullptr, frameName));
}

PathCostMarker::~PathCostMarker() { GX_SAFE_RELEASE(m_sprite); }

bool PathCostMarker::init(Context* context, const std::string& frameName) {
  if (!GameObject::init(context)) return false;
  m_sprite = gx::GxSprite::createWithSpriteFrameName(frameName.c_str());
  if (!m_sprite) return false;
  m_sprite->retain();
  m_sprite->setCascadeColorEnabled(true);
  m_sprite->setCascadeOpacityEnabled(true);
  m_sprite->setAnchorPoint(gx::GxPoint(0, 0));
  m_sprite->setPosition(gx::GxPoint(0, 0));
  addChild(m_sprite);
  setContentSize(m_sprite->getContentSize());
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// Fades to a target rather than from one end, so a marker caught half-way goes on from there.
void PathCostMarker::showAnimated(float duration) {
  stopAllActions();
  runAction(gx::GxSequence::createWithTwoActions(gx::GxShow::create(), gx::GxFadeTo::create(duration, 255)));
}

void PathCostMarker::hideAnimated(float duration) {
  stopAllActions();
  // Off the map nothing shows the fade, and an action on a node that is not running waits
  // for it forever, holding the node and its action manager.
  if (!isRunning()) {
    setOpacity(0);
    setVisible(false);
    return;
  }
  runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(duration, 0), gx::GxHide::create()));
}

}  // namespace vorrak
