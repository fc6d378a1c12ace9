/*
 * Shows how long a press has lasted as a radial ring. The owner calls advance with each frame's
 * time, polls isComplete and finally calls dismiss; nothing here triggers the long-press action
 * itself. The pressed time only grows, so each press needs a new indicator.
 */
#include "ui/LongpressIndicator.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "effects/GxProgressTimer.h"
#include "framework/core/GxActionSuicide.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

LongpressIndicator* LongpressIndicator::create() {
  auto* indicator = new LongpressIndicator();
  return gx::gxCreated(indicator, indicator->init());
}

LongpressIndicator::~LongpressIndicator() { GX_SAFE_RELEASE(m_progress); }

bool LongpressIndicator::init() {
  if (!gx::GxNodeRGBA::init()) return false;
  m_progress = gx::GxProgressTimer::create(gx::GxSprite::createWithSpriteFrameName("HUD_ingame_selector_longpress"));
  if (!m_progress) return false;
  m_progress->retain();
  m_progress->setAnchorPoint({0, 0});
  m_progress->setType(gx::kGxProgressTimerTypeRadial);
  m_progress->setPercentage(55);
  m_progress->setCascadeColorEnabled(true);
  m_progress->setCascadeOpacityEnabled(true);
  // Starts hidden; advance takes opacity 0 as the sign that the ring has yet to be shown.
  m_progress->setOpacity(0);
  addChild(m_progress);
  setContentSize(m_progress->getContentSize());
  return true;
}

void LongpressIndicator::placeOver(gx::GxNode* node) {
  const float width = getContentSize().width;
  // The guard avoids dividing by zero. A ring 50 wide over a node 100 wide gets scale 2; the
  // node's own scale is not considered.
  if (width > 0) setScale(node->getContentSize().width / width);
  setAnchorPoint(node->getAnchorPoint());
  setPosition(node->getPosition());
}

void LongpressIndicator::advance(float dt) {
  m_pressedTime += dt;
  if (m_pressedTime < kShowDelay) return;
  // The ring's opacity lives on its sprite.
  if (m_progress->getSpriteOpacity() == 0) {
    m_progress->stopAllActions();
    m_progress->setOpacity(255);
  }
  // At 0.35 s the share is 0.15 / 0.3, a half-full ring. The clamp holds it at 100 percent once
  // the time passes 0.5 s.
  const float share = std::clamp((m_pressedTime - kShowDelay) / (kCompleteTime - kShowDelay), 0.0f, 1.0f);
  m_progress->setPercentage(share * 100);
}

void LongpressIndicator::dismiss() {
  if (m_progress->getSpriteOpacity() > 0) {
    m_progress->stopAllActions();
    m_progress->runAction(gx::GxFadeOut::create(0.3f));
  }
  // Runs even if the ring never appeared, and waits slightly longer than the 0.3 s fade so that
  // the fade can finish.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.35f), zqutil::GxActionSuicide::create()));
}

}  // namespace vorrak
