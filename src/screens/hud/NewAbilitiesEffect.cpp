/*
 * Builds a five-second animation from a small tree of nodes and one action sequence on the root.
 * init puts the button and the sparks into a content node above a clip that holds the banner, then
 * starts a timeline whose middle step is ActionNewAbilitiesEffectProgress. That action passes its
 * eased progress to layoutProgress and at the end calls finishUnrolling, which takes the banner
 * out of the clip. The node members are retained besides being children, so they survive a change
 * of parent and are released in the destructor.
 */
#include "hud/NewAbilitiesEffect.h"

#include <cstdint>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionTransform.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/FrameAnimation.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kSparkSecondsPerFrame = 0.1f;

/// A sprite of the frame with cascading on; an empty sprite when the frame is missing, so a
/// part without art shows nothing instead of breaking the effect.
gx::GxSprite* effectSprite(const char* frameName) {
  gx::GxSprite* sprite = nullptr;
  // The cache is asked first, so a sprite is created by name only for a frame that exists.
  if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName))
    sprite = gx::GxSprite::createWithSpriteFrameName(frameName);
  if (!sprite) sprite = gx::GxSprite::create();
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setCascadeColorEnabled(true);
  sprite->setCascadeOpacityEnabled(true);
  return sprite;
}

/// Plays the animation once; nothing when there is none.
gx::GxFiniteTimeAction* playOnce(gx::GxAnimation* animation) {
  // A zero-length delay keeps null actions out of the callers' sequences.
  if (!animation) return gx::GxDelayTime::create(0);
  return gx::GxAnimate::create(animation);
}

gx::GxFiniteTimeAction* playUiSound(const char* name) {
  // The lambda keeps only the pointer, so the name must outlive the action; the callers pass
  // string literals.
  return solvane::LambdaAction::create([name] {
    if (zqutil::AudioPlayer* player = zqutil::SoundEngine::getInstance()->createPlayer("ui", name)) player->play();
  });
}

}  // namespace

NewAbilitiesEffect* NewAbilitiesEffect::create(const std::vector<AbilityProgress>& abilities, gx::GxObject* target,
                                               gx::SEL_CallFunc callback) {
  auto* effect = new NewAbilitiesEffect();
  return gx::gxCreated(effect, effect->init(abilities, target, callback));
}

NewAbilitiesEffect::~NewAbilitiesEffect() {
  // init can stop before all of these are set, and finishUnrolling clears the clip, so the
  // releases have to accept null.
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_button);
  GX_SAFE_RELEASE(m_banner);
  GX_SAFE_RELEASE(m_glow);
  GX_SAFE_RELEASE(m_clip);
}

bool NewAbilitiesEffect::init(const std::vector<AbilityProgress>&, gx::GxObject* target, gx::SEL_CallFunc callback) {
  if (!GxNodeRGBA::init()) return false;
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  // The whole effect fades out at the end, the button and the sparks with it.
  m_content->setCascadeColorEnabled(true);
  m_content->setCascadeOpacityEnabled(true);
  // Above the clip, which is added at 0, so the button covers the spot where the banner comes out.
  addChild(m_content, 1);

  m_button = effectSprite("new_ability_green_button");
  m_button->retain();
  m_button->setVisible(false);
  m_button->setOpacity(0);
  // Visible from 1.0 s and opaque at 1.5 s, before the banner starts at 1.7 s.
  m_button->runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.0f), gx::GxShow::create(),
                                             gx::GxFadeIn::create(0.5f), nullptr));
  const gx::GxSize& buttonSize = m_button->getContentSize();
  gx::GxSprite* stone = effectSprite("new_char_round_stone_frame");
  stone->setPosition(gx::GxPoint(buttonSize.width / 2, buttonSize.height / 2));
  m_button->addChild(stone);
  m_content->addChild(m_button);
  // A copy taken now: the layout goes on using the first frame's size after the burst in addSparks
  // has swapped the button's frame.
  m_halfButtonSize = gx::GxSize(buttonSize.width / 2, buttonSize.height / 2);

  const gx::GxSize clipSize = Utility::getVisibleRect().size;
  m_clip = solvane::ScissorNode::create(clipSize);
  if (!m_clip) return false;
  m_clip->retain();
  m_clip->setAnchorPoint(gx::GxPoint(0, 0.5f));

  m_banner = effectSprite("window-gfx");
  m_banner->retain();
  m_banner->setAnchorPoint(gx::GxPoint(1, 0.5f));
  // Right-anchored at the clip's left edge, the whole banner lies outside the clip and is cut off
  // until layoutProgress moves it.
  m_banner->setPosition(gx::GxPoint(0, clipSize.height * 0.5f));
  const gx::GxSize& bannerSize = m_banner->getContentSize();
  m_glow = effectSprite("bg_glow");
  m_glow->retain();
  m_glow->setOpacity(0);
  m_glow->setPosition(gx::GxPoint(bannerSize.width * 0.5f - m_halfButtonSize.width / 8, bannerSize.height * 0.5f));
  m_banner->addChild(m_glow, -1);
  m_clip->addChild(m_banner);

  // Leaves a quarter of the button's width plus 5 free on the left and 5 on the right. With a
  // banner of 400 and a half button of 40 the title is 370 wide and runs from 25 to 395.
  const float titleWidth = bannerSize.width - m_halfButtonSize.width * 0.5f - 10;
  gx::GxLabelTTF* title = gx::GxLabelTTF::create(
      getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_NEW_UPGRADES"), getFontForStyle(0),
      static_cast<float>(getFontSize(2)), gx::GxSize(titleWidth, 0), gx::kGxTextAlignmentCenter,
      gx::kGxVerticalTextAlignmentCenter);
  if (title) {
    title->setColor(gx::gxColor3B{0, 0, 0});
    title->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    title->setPosition(gx::GxPoint(bannerSize.width - 5 - titleWidth * 0.5f, bannerSize.height * 0.5f));
    title->setCascadeColorEnabled(true);
    title->setCascadeOpacityEnabled(true);
    m_banner->addChild(title);
  }
  addChild(m_clip, 0);
  addSparks();

  // The closing fade runs on this node; by then finishUnrolling has made the banner a direct
  // child, so cascading reaches it.
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // Without a target or callback a zero delay fills the slot: a null would end the argument list
  // early and drop the self-removal after it.
  gx::GxFiniteTimeAction* callBack = target && callback ? static_cast<gx::GxFiniteTimeAction*>(gx::GxCallFunc::create(target, callback))
                                                        : gx::GxDelayTime::create(0);
  // Waits until 1.7 s, unrolls until 2.4 s, holds until 4.4 s and fades until 5.0 s. The callback
  // comes before the removal, so it runs while the effect still has its parent.
  runAction(gx::GxSequence::create(
      playUiSound("menu/sfx_rewscreen_animation_circle_newupgrades"), gx::GxDelayTime::create(1.7f),
      gx::GxEaseSineInOut::create(ActionNewAbilitiesEffectProgress::create(0.7f)), gx::GxDelayTime::create(2.0f),
      gx::GxFadeOut::create(0.6f), callBack, zqutil::GxActionSuicide::create(), nullptr));
  return true;
}

// Sparks a, b, d and e remove themselves when done; c only hides and stays a child of the content.
void NewAbilitiesEffect::addSparks() {
  gx::GxAnimation* ring = createAnimationFromFrameName("new_char_0", kSparkSecondsPerFrame);
  gx::GxAnimation* burst = createAnimationFromFrameName("new_ability_0", kSparkSecondsPerFrame);
  // The moment at which d takes over from the ring; 0 without the animation, so d then has no
  // wait.
  const float ringSeconds = ring ? ring->getDuration() : 0;

  gx::GxSprite* a = effectSprite("new_char_0.00");
  a->setFlipX(true);
  a->runAction(gx::GxSequence::createWithTwoActions(playOnce(ring), zqutil::GxActionSuicide::create()));

  gx::GxSprite* b = effectSprite("new_char_0.00");
  // The same picture as a, given half a turn. It needs its own animate action, because an action
  // drives one target at a time.
  b->setRotation(180);
  b->setFlipX(true);
  b->runAction(gx::GxSequence::createWithTwoActions(playOnce(ring), zqutil::GxActionSuicide::create()));

  gx::GxSprite* c = effectSprite("new_ability_0.08");
  c->setVisible(false);
  // The effect's own reference keeps the button alive while c, a child of the same content, runs
  // its action.
  gx::GxSprite* button = m_button;
  c->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.4f), gx::GxShow::create(), playOnce(burst), solvane::LambdaAction::create([button] {
        gx::GxSpriteFrame* upgraded =
            gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("new_ability_upgrade_button");
        if (upgraded) button->setDisplayFrame(upgraded);
      }),
      gx::GxHide::create(), nullptr));

  gx::GxSprite* d = effectSprite("new_char_0.07");
  d->setVisible(false);
  d->setFlipX(true);
  d->runAction(gx::GxSequence::create(gx::GxDelayTime::create(ringSeconds), gx::GxShow::create(),
                                      gx::GxDelayTime::create(0.5f), gx::GxFadeOut::create(0.3f),
                                      zqutil::GxActionSuicide::create(), nullptr));

  // The round glow starts hidden; it is shown as it fades in, so it does pop in at 0.6 s.
  gx::GxSprite* e = effectSprite("new_char_round_glow");
  e->setVisible(false);
  e->setOpacity(0);
  e->setScale(0);
  e->setFlipX(true);
  e->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.6f), gx::GxShow::create(),
      gx::GxSpawn::createWithTwoActions(gx::GxFadeIn::create(0.3f), gx::GxScaleTo::create(0.3f, 1.0f)),
      gx::GxFadeOut::create(0.3f), zqutil::GxActionSuicide::create(), nullptr));

  for (gx::GxSprite* spark : {a, b, d, e, c}) m_content->addChild(spark, 2);
}

// With a banner of 400 and a half button of 40, t = 1 gives x = 10 - 200 = -190. The clip's left
// edge and the button's centre move there together, while the banner's right edge reaches 400
// inside the clip, so the banner spans -190 to 210 in the effect. At t = 0.5, x is -95 and half of
// the banner shows.
void NewAbilitiesEffect::layoutProgress(float t) {
  const float width = m_banner->getContentSize().width;
  const float x = t * m_halfButtonSize.width * 0.25f - t * width * 0.5f;
  m_content->setPosition(gx::GxPoint(x, 0));
  if (m_clip) {
    m_clip->setPosition(gx::GxPoint(x, 0));
    m_banner->setPosition(gx::GxPoint(t * width, m_clip->getContentSize().height * 0.5f));
  }
  // t has to stay within 0 and 1, since the cast does not clamp; the sine easing set in init does
  // not overshoot.
  m_banner->setOpacity(static_cast<uint8_t>(t * 255));
}

void NewAbilitiesEffect::finishUnrolling() {
  // A null clip means that the banner has already moved.
  if (!m_clip) return;
  // The reference taken in init keeps the banner alive between its two parents.
  m_banner->removeFromParentAndCleanup(false);
  m_banner->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // This is where layoutProgress(1) left the banner, so nothing jumps: in the example there it
  // spans -190 to 210, whose middle is 10, a quarter of 40.
  m_banner->setPosition(gx::GxPoint(m_halfButtonSize.width * 0.25f, 0));
  addChild(m_banner, 0);
  m_clip->removeAllChildrenWithCleanup(true);
  // Gives up only this reference; the emptied clip stays a child of the effect. From here on
  // layoutProgress skips the clip.
  GX_SAFE_RELEASE_NULL(m_clip);
  // Starting at 2.4 s, the glow is full at 2.9 s and gone at 4.9 s, just before the effect ends.
  m_glow->runAction(gx::GxSequence::create(
      playUiSound("menu/sfx_rewscreen_animation_sign_charakter_or_upgrades"),
      gx::GxEaseSineIn::create(gx::GxFadeIn::create(0.5f)),
      gx::GxEaseSineOut::create(
          gx::GxSpawn::createWithTwoActions(gx::GxFadeOut::create(2.0f), gx::GxScaleTo::create(0.6f, 0.8f))),
      nullptr));
}

ActionNewAbilitiesEffectProgress* ActionNewAbilitiesEffectProgress::create(float duration) {
  auto* action = new ActionNewAbilitiesEffectProgress();
  action->initWithDuration(duration);
  return gx::gxAutorelease(action);
}

void ActionNewAbilitiesEffectProgress::startWithTarget(gx::GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_finished = false;
}

void ActionNewAbilitiesEffectProgress::update(float t) {
  auto* effect = dynamic_cast<NewAbilitiesEffect*>(getTarget());
  // A target of another class is ignored, and the flag stops updates that come after the end.
  if (!effect || m_finished) return;
  effect->layoutProgress(t);
  if (t >= 1) {
    effect->finishUnrolling();
    m_finished = true;
  }
}

}  // namespace vorrak
