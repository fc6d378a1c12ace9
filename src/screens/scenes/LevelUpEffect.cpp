/*
 * Builds a node that runs by itself once init has returned: each part gets its own action
 * sequence, and only matching delays keep the parts in step. The fire starts at once, the window
 * opens after 0.8 s, and its glow begins to fade at 1.1 s. The node's own sequence holds, fades,
 * makes the callback and removes the node, which takes the window and label with it. No sequence
 * waits for another, so changing one duration means adjusting the rest by hand.
 */
#include "scenes/LevelUpEffect.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "labels/GxLabelTTF.h"
#include "scenes/LevelEndScene.h"
#include "scenes/RewardEffectParts.h"
#include "scenes/UiSound.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

constexpr float kLevelUpUnfoldDelay = 0.8f;
constexpr float kLevelUpUnfoldSeconds = 0.3f;
// Has to stay the sum of the two values above: 0.8 + 0.3 = 1.1.
constexpr float kLevelUpGlowDelay = 1.1f;  // when the window has unfolded
constexpr float kLevelUpGlowFadeSeconds = 1.0f;
// Counted from the start of the effect, so the open window stands for 3.5 - 1.1 = 2.4 s.
constexpr float kLevelUpHoldSeconds = 3.5f;
constexpr float kLevelUpFadeSeconds = 0.6f;
constexpr float kLevelUpTextMargin = 10;

}  // namespace

LevelUpEffect* LevelUpEffect::createForLevel(int level, gx::GxObject* target, gx::SEL_CallFunc selector) {
  const std::string number = GameAnalytics::intToString(level);
  return create(getLocalizedTextWithParams("T_GAME_LEVELEND_LEVELUP", "LEVEL", number.c_str(), nullptr), target,
                selector);
}

LevelUpEffect* LevelUpEffect::create(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc selector) {
  auto* effect = new LevelUpEffect();
  return gx::gxCreated(effect, effect->init(text, target, selector));
}

bool LevelUpEffect::init(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc selector) {
  if (!GxNodeRGBA::init()) return false;
  addFire();

  m_window = createRewardEffectSprite("window-gfx");
  const gx::GxSize windowSize = m_window->getContentSize();
  // Unfolds upwards from its bottom edge, around the effect's origin.
  m_window->setAnchorPoint(gx::GxPoint(0.5f, 0));
  // With the anchor on the bottom edge, half the height down centres the open window: one 200 high
  // spans -100 to 100.
  m_window->setPosition(gx::GxPoint(0, -windowSize.height / 2));
  m_window->setScaleY(0);
  m_window->setVisible(false);
  m_window->runAction(gx::GxSequence::create(gx::GxDelayTime::create(kLevelUpUnfoldDelay), gx::GxShow::create(),
                                             gx::GxScaleTo::create(kLevelUpUnfoldSeconds, 1.0f), nullptr));

  const gx::GxPoint middle(windowSize.width / 2, windowSize.height / 2);
  // The height of 0 sets no limit, so a long text wraps within the width and grows in height.
  m_label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(2)),
                                   gx::GxSize(windowSize.width - kLevelUpTextMargin, 0), gx::kGxTextAlignmentCenter,
                                   gx::kGxVerticalTextAlignmentCenter);
  if (m_label) {
    m_label->setColor(gx::gxColor3B{0, 0, 0});
    m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_label->setPosition(middle);
    m_window->addChild(m_label);
  }
  gx::GxSprite* glow = createRewardEffectSprite("window_glow");
  glow->setPosition(middle);
  // As a child of the hidden window the glow first shows at 0.8 s, and it is gone at 1.1 + 1.0 =
  // 2.1 s.
  glow->runAction(gx::GxSequence::create(gx::GxDelayTime::create(kLevelUpGlowDelay),
                                         gx::GxFadeOut::create(kLevelUpGlowFadeSeconds),
                                         zqutil::GxActionSuicide::create(), nullptr));
  m_window->addChild(glow);
  addChild(m_window, 0);
  LevelEndScene::addSparkles(m_window, gx::GxRect(0, 0, windowSize.width, windowSize.height), -1, kLevelUpGlowDelay);

  // The closing fade changes this node's opacity only; cascading is what carries it to the
  // children.
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // A null action would end the sequence's argument list early and the effect would never remove
  // itself, so an empty delay fills the place.
  gx::GxFiniteTimeAction* callBack = target && selector
                                         ? static_cast<gx::GxFiniteTimeAction*>(gx::GxCallFunc::create(target, selector))
                                         : gx::GxDelayTime::create(0);
  runAction(gx::GxSequence::create(
      solvane::LambdaAction::create([] { playUiSound("menu/sfx_rewscreen_animation_levelup"); }),
      gx::GxDelayTime::create(kLevelUpHoldSeconds), gx::GxFadeOut::create(kLevelUpFadeSeconds), callBack,
      zqutil::GxActionSuicide::create(), nullptr));
  return true;
}

void LevelUpEffect::addFire() {
  struct Burst {
    const char* firstFrame;
    gx::GxPoint anchor;
    const char* baseName;
  };
  static const Burst bursts[] = {
      {"fire_l_0.00", gx::GxPoint(1, 0.5f), "fire_l_0"},  // burns to the left
      {"fire_r_0.00", gx::GxPoint(0, 0.5f), "fire_r_0"},  // burns to the right
      {"fire_center_0.00", gx::GxPoint(0.5f, 0.5f), "fire_center_0"},
  };
  for (const Burst& burst : bursts) {
    gx::GxSprite* fire = createRewardEffectSprite(burst.firstFrame);
    fire->setAnchorPoint(burst.anchor);
    fire->runAction(gx::GxSequence::createWithTwoActions(
        playRewardEffectAnimation(createRewardEffectAnimation(burst.baseName)), zqutil::GxActionSuicide::create()));
    // Order 2 draws the fire above the window at 0, although the fire is added first.
    addChild(fire, 2);
  }
}

}  // namespace vorrak
