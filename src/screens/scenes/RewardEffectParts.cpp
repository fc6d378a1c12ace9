/*
 * Makes the pieces of a reward effect: a sprite, an animation from numbered frames and the action
 * that plays it. The null that createRewardEffectAnimation gives without frames may go straight
 * into playRewardEffectAnimation.
 */
#include "scenes/RewardEffectParts.h"

#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "gxextensions/FrameAnimation.h"

namespace vorrak {

namespace {

constexpr float kRewardEffectSecondsPerFrame = 0.1f;

}  // namespace

gx::GxSprite* createRewardEffectSprite(const std::string& frameName) {
  gx::GxSprite* sprite = nullptr;
  if (gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str()))
    sprite = gx::GxSprite::createWithSpriteFrame(frame);
  // Catches both a missing frame and a failed creation from it, so the setters below have a sprite
  // to work on.
  if (!sprite) sprite = gx::GxSprite::create();
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setCascadeColorEnabled(true);
  sprite->setCascadeOpacityEnabled(true);
  return sprite;
}

gx::GxAnimation* createRewardEffectAnimation(const std::string& baseName) {
  return createAnimationFromFrameName(baseName, kRewardEffectSecondsPerFrame);
}

gx::GxFiniteTimeAction* playRewardEffectAnimation(gx::GxAnimation* animation) {
  // The zero-length delay lets a caller put the result into a sequence without a null test.
  if (!animation) return gx::GxDelayTime::create(0);
  return gx::GxAnimate::create(animation);
}

}  // namespace vorrak
