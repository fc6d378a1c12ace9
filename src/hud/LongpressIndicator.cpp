/*
 * Shows how long a press has lasted as a radial ring. Time accumulates in advance, which reveals
 * the ring after a short delay and fills it; isComplete reads the same time. dismiss fades the
 * ring and then removes the whole node, so advance should not be called afterwards: it would show
 * a faded ring again.
 */
#include "hud/LongpressIndicator.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "effects/GxProgressTimer.h"
#include "framework/core/GxActionSuicide.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kShowAfter = 0.2f;
constexpr float kFillTime = 0.3f;
constexpr float kCompleteAfter = kShowAfter + kFillTime;
constexpr float kFirstPercentage = 55.0f;
constexpr float kFadeOut = 0.3f;
// Longer than kFadeOut, so the fade ends before the node goes.
constexpr float kRemoveAfter = 0.35f;

}  // namespace

LongpressIndicator* LongpressIndicator::create() {
  auto* indicator = new LongpressIndicator();
  if (!indicator->init()) {
    delete indicator;
    return nullptr;
  }
  return gx::gxAutorelease(indicator);
}

LongpressIndicator::~LongpressIndicator() { GX_SAFE_RELEASE(m_ring); }

bool LongpressIndicator::init() {
  if (!gx::GxNodeRGBA::init()) return false;
  gx::GxSpriteFrame* frame =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("HUD_ingame_selector_longpress");
  m_ring = gx::GxProgressTimer::create(frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create());
  // This reference is separate from the parent's and is released in the destructor.
  m_ring->retain();
  m_ring->setAnchorPoint(gx::GxPoint(0, 0));
  m_ring->setType(gx::kGxProgressTimerTypeRadial);
  m_ring->setPercentage(kFirstPercentage);
  m_ring->setCascadeColorEnabled(true);
  m_ring->setCascadeOpacityEnabled(true);
  m_ring->setOpacity(0);
  addChild(m_ring);
  setContentSize(m_ring->getContentSize());
  return true;
}

void LongpressIndicator::advance(float dt) {
  m_pressedTime += dt;
  if (m_pressedTime < kShowAfter) return;
  // The timer keeps its picture's opacity, not its own.
  if (m_ring->getSpriteOpacity() == 0) {
    m_ring->stopAllActions();
    m_ring->setOpacity(255);
  }
  // At 0.35 s this gives (0.35 - 0.2) / 0.3, or 50 percent. The clamp holds the ring at 100 when
  // the press lasts beyond 0.5 s.
  m_ring->setPercentage(std::clamp((m_pressedTime - kShowAfter) / kFillTime, 0.0f, 1.0f) * 100.0f);
}

bool LongpressIndicator::isComplete() const { return m_pressedTime >= kCompleteAfter; }

void LongpressIndicator::dismiss() {
  // A ring that never appeared needs no fade, but the removal below still runs. It runs on the
  // indicator, so stopping the ring's actions does not cancel it.
  if (m_ring->getSpriteOpacity() > 0) {
    m_ring->stopAllActions();
    m_ring->runAction(gx::GxFadeOut::create(kFadeOut));
  }
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kRemoveAfter), zqutil::GxActionSuicide::create()));
}

}  // namespace vorrak
