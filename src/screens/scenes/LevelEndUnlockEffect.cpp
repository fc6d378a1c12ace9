/*
 * Plays a timed announcement in which an icon appears, a text window slides out from behind it,
 * and everything then fades. The factory functions differ in the icon and text they prepare; they
 * all end in create(), whose init() builds the node tree and starts the actions, so nothing has to
 * be called afterwards. The slide is driven by a custom action that passes its eased time to
 * setProgress() and closes the slide with onProgressFinished(). Until then the window lives inside
 * a clip node, and a null m_scissor is the sign that the hand-over has happened.
 */
#include "scenes/LevelEndUnlockEffect.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/AbilityProgress.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionTransform.h"
#include "animation/GxAnimation.h"
#include "battle/Utility.h"
#include "party/Character.h"
#include "core/ILocationData.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "labels/GxLabelTTF.h"
#include "scenes/LevelEndScene.h"
#include "scenes/RewardEffectParts.h"
#include "scenes/UiSound.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "party/Group.h"

namespace vorrak {

namespace {

// These times depend on one another. The effect's own sequence is 1.2 s wait, 0.7 s slide, 2.0 s
// hold and 0.6 s fade, 4.5 s in all, while the icon delay runs beside it from the same start. The
// sparkle delay is the sum of slide delay and slide time, 1.2 + 0.7 = 1.9, so a change to either
// has to be carried over by hand.
constexpr float kUnlockIconDelay = 0.9f;
constexpr float kUnlockSlideDelay = 1.2f;
constexpr float kUnlockSlideSeconds = 0.7f;
constexpr float kUnlockHoldSeconds = 2.0f;
constexpr float kUnlockFadeSeconds = 0.6f;
constexpr float kUnlockSparkleDelay = 1.9f;  // when the window has slid out
constexpr float kUnlockRingFadeSeconds = 0.3f;
constexpr float kUnlockSkillIconScale = 1.35f;

// Pictures of an icon holder are centred on its origin; the holder takes the frame's size.
gx::GxNodeRGBA* createUnlockIconHolder() {
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  holder->setCascadeColorEnabled(true);
  holder->setCascadeOpacityEnabled(true);
  return holder;
}

gx::GxSprite* addUnlockStoneFrame(gx::GxNodeRGBA* holder, const char* frameName) {
  gx::GxSprite* frame = createRewardEffectSprite(frameName);
  holder->addChild(frame, 1);
  // init() reads this size as the icon size and derives the window's text margin and the slide's
  // centring from it, so a holder without a frame is laid out as if it had no width.
  holder->setContentSize(frame->getContentSize());
  return frame;
}

/// The skill frame around the ability's icon with the character's portrait behind it, and, with
/// a level, the badge that shows it.
gx::GxNodeRGBA* createUnlockSkillIcon(const AbilityData* ability, const Character* character, int shownLevel) {
  gx::GxNodeRGBA* holder = createUnlockIconHolder();
  gx::GxSprite* icon = createRewardEffectSprite(ability ? ability->iconFrame : std::string());
  icon->setScale(kUnlockSkillIconScale);
  holder->addChild(icon);
  gx::GxSprite* frame = addUnlockStoneFrame(holder, "new_char_round_stone_frame_skill");
  holder->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  if (character) {
    gx::GxSprite* portrait = createRewardEffectSprite(UnitData::getPortraitName(character->getDefinition()));
    portrait->setScale(0.55f);
    portrait->setPosition(gx::GxPoint(55, 18));
    // As a child of the frame the portrait is placed from the frame's lower left corner, and the
    // negative order draws it before the frame's own picture.
    frame->addChild(portrait, -1);
  }
  // A negative level means that no badge is wanted; 0 is a level like any other and gets one.
  if (shownLevel < 0) return holder;
  gx::GxSprite* badge = createRewardEffectSprite("available_abilities_bg_1");
  badge->setScale(1.5f);
  badge->setPosition(gx::GxPoint(62, 62));
  frame->addChild(badge);
  if (solvane::BitmapLabel* level = solvane::BitmapLabel::create(GameAnalytics::intToString(shownLevel),
                                                                 getNumberFont(), kNumberFontAvailableAbilities)) {
    level->setScale(1.5f);
    level->setPosition(gx::GxPoint(50.5f, 50));
    level->setCascadeColorEnabled(true);
    level->setCascadeOpacityEnabled(true);
    frame->addChild(level);
  }
  return holder;
}

}  // namespace

LevelEndUnlockEffect* LevelEndUnlockEffect::create(gx::GxNodeRGBA* icon, const std::string& text,
                                                   std::function<void()> onFinished) {
  auto* effect = new LevelEndUnlockEffect();
  return gx::gxCreated(effect, effect->init(icon, text, std::move(onFinished)));
}

LevelEndUnlockEffect* LevelEndUnlockEffect::createCharacterUnlock(const UnitData* unit,
                                                                  std::function<void()> onFinished) {
  gx::GxNodeRGBA* holder = createUnlockIconHolder();
  holder->addChild(createRewardEffectSprite(UnitData::getPortraitName(unit)));
  addUnlockStoneFrame(holder, "new_char_round_stone_frame");
  const std::string name = UnitData::getDisplayName(unit);
  return create(holder, getLocalizedTextWithParams("T_GAME_LEVELEND_NEWCHAR", "CHARACTER", name.c_str(), nullptr),
                std::move(onFinished));
}

LevelEndUnlockEffect* LevelEndUnlockEffect::createUpgradeUnlock(const AbilityProgress& progress,
                                                                const Character& character,
                                                                std::function<void()> onFinished) {
  // The badge shows one more than the stored level: a progress at level 2 is announced with a 3.
  gx::GxNodeRGBA* icon =
      createUnlockSkillIcon(AbilityData::getById(progress.getAbilityId()), &character, progress.getLevel() + 1);
  return create(icon, getLocalizedText("T_GAME_HINT_UNLOCK_UPGRADE_UNLOCKED"), std::move(onFinished));
}

LevelEndUnlockEffect* LevelEndUnlockEffect::createSkillUnlock(const AbilityData* ability, const Character* character,
                                                              std::function<void()> onFinished) {
  return create(createUnlockSkillIcon(ability, character, -1), getLocalizedText("T_GAME_HINT_UNLOCK_SKILL_UNLOCKED"),
                std::move(onFinished));
}

LevelEndUnlockEffect* LevelEndUnlockEffect::createSkillUnlock(const AbilityData* ability,
                                                              std::function<void()> onFinished) {
  const std::vector<Character*> owners = Group::getInstance()->getCharactersWithAbility(ability);
  // With no owner the icon is built without a portrait; with several, only the first one is shown.
  return createSkillUnlock(ability, owners.empty() ? nullptr : owners.front(), std::move(onFinished));
}

LevelEndUnlockEffect* LevelEndUnlockEffect::createArenaUnlock(const std::shared_ptr<ILocationData>& arena,
                                                              std::function<void()> onFinished) {
  gx::GxNodeRGBA* holder = createUnlockIconHolder();
  holder->addChild(createRewardEffectSprite("arena_unlock_icon"));
  addUnlockStoneFrame(holder, "new_char_round_stone_frame");
  // A null arena still gets its announcement, only with an empty title in the text.
  const std::string title = arena ? getLocalizedText(arena->getNameKey().c_str()) : std::string();
  return create(holder, getLocalizedTextWithParams("T_GAME_ARENA_UNLOCKED", "ARENA_NAME", title.c_str(), nullptr),
                std::move(onFinished));
}

// Balances the retains made in init(). Members may be null here, because init() can stop early and
// the clip is given up when the slide ends. The label is not released, since only the window holds
// it.
LevelEndUnlockEffect::~LevelEndUnlockEffect() {
  GX_SAFE_RELEASE(m_icon);
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_window);
  GX_SAFE_RELEASE(m_glow);
  GX_SAFE_RELEASE(m_scissor);
}

bool LevelEndUnlockEffect::init(gx::GxNodeRGBA* icon, std::string text, std::function<void()> onFinished) {
  if (!GxNodeRGBA::init()) return false;
  m_onFinished = std::move(onFinished);

  m_icon = icon ? icon : gx::GxNodeRGBA::create();
  m_icon->retain();
  m_icon->setCascadeColorEnabled(true);
  m_icon->setCascadeOpacityEnabled(true);
  m_icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize iconSize = m_icon->getContentSize();
  // The centred anchor moves the holder back by half its size and this position adds the half
  // again, so the holder's origin, where its pictures are centred, falls on the content's origin.
  // With a width of 100 that is 50 - 50 = 0.
  m_icon->setPosition(gx::GxPoint(iconSize.width / 2, iconSize.height / 2));
  m_icon->setVisible(false);
  m_icon->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kUnlockIconDelay), gx::GxShow::create()));

  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  m_content->setCascadeColorEnabled(true);
  m_content->setCascadeOpacityEnabled(true);
  addChild(m_content, 1);
  m_content->addChild(m_icon);
  m_content->setContentSize(iconSize);

  m_scissor = solvane::ScissorNode::create(Utility::getVisibleRect().size);
  if (!m_scissor) return false;
  m_scissor->retain();
  // The clip's left edge sits on the icon's centre line. Whatever part of the window lies left of
  // it is cut off, which makes the window seem to come out from behind the icon.
  m_scissor->setAnchorPoint(gx::GxPoint(0, 0.5f));
  m_scissor->setPosition(gx::GxPoint(0, 0));

  m_window = createRewardEffectSprite("window-gfx");
  // This own reference keeps the window alive when onProgressFinished() takes it out of the clip
  // and before the effect adopts it.
  m_window->retain();
  // Anchored by its right edge at x = 0, the window starts wholly left of the clip and is
  // therefore invisible until the slide moves it.
  m_window->setAnchorPoint(gx::GxPoint(1, 0.5f));
  m_window->setPosition(gx::GxPoint(0, m_scissor->getContentSize().height / 2));
  const gx::GxSize windowSize = m_window->getContentSize();

  m_glow = createRewardEffectSprite("bg_glow");
  m_glow->retain();
  m_glow->setOpacity(0);
  m_glow->setPosition(gx::GxPoint(windowSize.width / 2 - iconSize.width / 4, windowSize.height / 2));
  m_window->addChild(m_glow, -1);
  m_scissor->addChild(m_window);

  // The text lies right of the icon's half that overlaps the window.
  const float margin = std::max(iconSize.width / 2, 16.0f);
  // The area leaves 8 units beside the margin and 8 at the right edge. For an icon 100 wide and a
  // window 400 wide the margin is 50, so the text runs from 58 to 392, a width of 334.
  const gx::GxRect area(margin + 8, 14, windowSize.width - 16 - margin, windowSize.height - 28);
  m_label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(2)),
                                   gx::GxSize(area.size.width, 0), gx::kGxTextAlignmentCenter,
                                   gx::kGxVerticalTextAlignmentCenter);
  if (m_label) {
    m_label->setCascadeColorEnabled(true);
    m_label->setCascadeOpacityEnabled(true);
    m_label->setColor(gx::gxColor3B{0, 0, 0});
    m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_label->setPosition(gx::GxPoint(area.getMidX(), area.getMidY()));
    m_window->addChild(m_label);
    // Gives the largest scale, at most 1, at which a size fits the area in both directions. Empty
    // dimensions are skipped to avoid dividing by zero, and the final maximum turns the negative
    // scale of a window smaller than its margins into 0 instead of a mirrored text.
    auto fitting = [&area](const gx::GxSize& size) {
      float scale = 1;
      if (size.width > 0) scale = std::min(scale, area.size.width / size.width);
      if (size.height > 0) scale = std::min(scale, area.size.height / size.height);
      return std::max(scale, 0.0f);
    };
    float scale = fitting(m_label->getContentSize());
    // The window's paper may be one line high: a short text wrapped into two lines would shrink to
    // half its size, so it keeps one line when that shows it larger.
    const gx::GxLabelTTF* line = gx::GxLabelTTF::create(text.c_str(), m_label->getFontName(), m_label->getFontSize());
    const gx::GxSize lineSize = line ? line->getContentSize() : gx::GxSize();
    if (lineSize.width > area.size.width && fitting(lineSize) > scale) {
      m_label->setDimensions(gx::GxSize(lineSize.width, 0));
      scale = fitting(m_label->getContentSize());
    }
    m_label->setScale(scale);
  }
  addChild(m_scissor, 0);
  LevelEndScene::addSparkles(m_window, gx::GxRect(0, 0, windowSize.width, windowSize.height), -1,
                             kUnlockSparkleDelay);
  addRings();

  // The closing fade acts on the effect alone, so its opacity has to be passed down for the icon
  // and the window to fade with it.
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // The steps run strictly in turn: the callback comes after the fade, and the removal comes last
  // because it can end the effect's life. Capturing this is sound, as the sequence runs on the
  // effect itself.
  runAction(gx::GxSequence::create(
      solvane::LambdaAction::create([] { playUiSound("menu/sfx_rewscreen_animation_circle_newcharakter"); }),
      gx::GxDelayTime::create(kUnlockSlideDelay),
      gx::GxEaseSineInOut::create(ActionCharacterUnlockEffectProgress::create(kUnlockSlideSeconds)),
      gx::GxDelayTime::create(kUnlockHoldSeconds), gx::GxFadeOut::create(kUnlockFadeSeconds),
      solvane::LambdaAction::create([this] { finish(); }), zqutil::GxActionSuicide::create(), nullptr));
  return true;
}

// Starts four short-lived sprites at the effect's origin, each of which removes itself at the end
// of its own sequence. They are children of the effect rather than of the content, so they don't
// follow the slide.
void LevelEndUnlockEffect::addRings() {
  gx::GxAnimation* burst = createRewardEffectAnimation("new_char_0");
  // Without an animation the duration counts as 0, and the closing ring then shows at once.
  const float burstSeconds = burst ? burst->getDuration() : 0;

  gx::GxSprite* ringA = createRewardEffectSprite("new_char_0.00");
  ringA->runAction(gx::GxSequence::createWithTwoActions(playRewardEffectAnimation(burst), zqutil::GxActionSuicide::create()));

  gx::GxSprite* ringB = createRewardEffectSprite("new_char_0.00");
  // The same burst is played twice, the second time turned by half a circle, so that the two
  // complement each other around the icon.
  ringB->setRotation(180);
  ringB->runAction(gx::GxSequence::createWithTwoActions(playRewardEffectAnimation(burst), zqutil::GxActionSuicide::create()));

  gx::GxSprite* ringC = createRewardEffectSprite("new_char_0.07");
  ringC->setVisible(false);
  // Waits for exactly the length of the burst, then takes over from the two animated rings and
  // fades out.
  ringC->runAction(gx::GxSequence::create(gx::GxDelayTime::create(burstSeconds), gx::GxShow::create(),
                                          gx::GxFadeOut::create(kUnlockRingFadeSeconds),
                                          zqutil::GxActionSuicide::create(), nullptr));

  // Hidden until it starts to fade in: a glow that stayed hidden would never show.
  gx::GxSprite* glowRing = createRewardEffectSprite("new_char_round_glow");
  glowRing->setVisible(false);
  glowRing->setOpacity(0);
  glowRing->setScale(0);
  // The glow starts at 0.6 s, reaches full size and brightness at 0.9 s, just when the icon is
  // shown, and is gone at 1.2 s, when the slide begins. Changing the icon or slide delay means
  // adjusting these literals too.
  glowRing->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.6f), gx::GxShow::create(),
      gx::GxSpawn::createWithTwoActions(gx::GxFadeIn::create(0.3f), gx::GxScaleTo::create(0.3f, 1.0f)),
      gx::GxFadeOut::create(0.3f), zqutil::GxActionSuicide::create(), nullptr));

  for (gx::GxSprite* ring : {ringA, ringB, ringC, glowRing}) addChild(ring, 2);
}

void LevelEndUnlockEffect::finish() {
  // A copy: the function may replace itself or drop the owner's last hold on the effect.
  if (std::function<void()> onFinished = m_onFinished) onFinished();
}

void LevelEndUnlockEffect::setProgress(float t) {
  const float contentWidth = m_content->getContentSize().width;
  const float shift = contentWidth * 0.25f * t;
  const float slid = m_window->getContentSize().width * t;
  // Keeps icon and window centred together on the origin. With an icon 100 wide, a window 400 wide
  // and t = 1, the shift is 25 and the group moves to 25 - 200 = -175. The icon then begins at
  // -225 and the window ends at -175 + 400 = 225.
  const gx::GxPoint groupPosition(shift - slid / 2, 0);
  m_content->setPosition(groupPosition);
  if (m_scissor) {
    m_scissor->setPosition(groupPosition);
    m_window->setPosition(gx::GxPoint(slid, m_scissor->getContentSize().height / 2));
  }
  // Expects t within 0..1: at 0.5 the opacity is 127, but 1.01 would give 257 and wrap round to 1.
  m_window->setOpacity(static_cast<uint8_t>(static_cast<int>(t * 255)));
}

void LevelEndUnlockEffect::onProgressFinished() {
  if (!m_scissor) return;
  // Removing without cleanup keeps the actions on the window and its children going while it
  // changes parents.
  m_window->removeFromParentAndCleanup(false);
  m_window->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // This is where the slide left the window, now expressed by its centre in the effect's
  // coordinates. In the example of setProgress() the centre is at -175 + 200 = 25, a quarter of
  // the icon's width, so the change of parent causes no jump.
  m_window->setPosition(gx::GxPoint(m_content->getContentSize().width / 4, 0));
  addChild(m_window, 0);
  m_scissor->removeAllChildrenWithCleanup(true);
  // The null member makes a second call return early and stops setProgress() from placing the
  // window by clip coordinates, which no longer apply.
  GX_SAFE_RELEASE_NULL(m_scissor);
  // The spawn lasts as long as its longer part, so the glow needs 0.5 + 2.0 = 2.5 s. Starting at
  // 1.9 s it ends at 4.4 s, shortly before the effect is removed.
  m_glow->runAction(gx::GxSequence::create(
      solvane::LambdaAction::create([] { playUiSound("menu/sfx_rewscreen_animation_circle_newupgrades"); }),
      gx::GxEaseSineIn::create(gx::GxFadeIn::create(0.5f)),
      gx::GxEaseSineOut::create(
          gx::GxSpawn::createWithTwoActions(gx::GxFadeOut::create(2.0f), gx::GxScaleTo::create(0.6f, 0.8f))),
      nullptr));
}

ActionCharacterUnlockEffectProgress* ActionCharacterUnlockEffectProgress::create(float duration) {
  auto* action = new ActionCharacterUnlockEffectProgress();
  action->initWithDuration(duration);
  return gx::gxAutorelease(action);
}

void ActionCharacterUnlockEffectProgress::startWithTarget(gx::GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_finished = false;
}

void ActionCharacterUnlockEffectProgress::update(float t) {
  auto* effect = dynamic_cast<LevelEndUnlockEffect*>(getTarget());
  if (!effect || m_finished) return;
  // The final position has to be set before the slide is closed, because the window is placed only
  // while the clip exists.
  effect->setProgress(t);
  if (t >= 1) {
    effect->onProgressFinished();
    m_finished = true;
  }
}

}  // namespace vorrak
