#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/core/GxOutlineLabelTTF.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/MoneyBox.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LevelEndXpBar.h"
#include "scenes/UiSound.h"
#include "services/GameAnalytics.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/ScissorNode.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/ShelfNode.h"

namespace vorrak {

namespace {

constexpr float kRewardTextMaxHeight = 32;
constexpr float kCardMoveSeconds = 0.25f;
/// A flying number is drawn this many times larger than its source and scaled down to it, so
/// that it stays sharp when it grows.
constexpr float kFlightFontFactor = 5;

/// The frame's sprite; an empty one when the frame is missing, so the panel still builds.
gx::GxSprite* rewardPanelSprite(const char* frame) {
  if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)) {
    return gx::GxSprite::createWithSpriteFrameName(frame);
  }
  return gx::GxSprite::create();
}

gx::GxSize untrimmedFrameSize(const char* frame) {
  gx::GxSpriteFrame* found = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
  return found ? found->getOriginalSize() : gx::GxSize();
}

gx::GxLabelTTF* rewardPanelLabel(const char* text, int textStyle, int sizeStyle) {
  return gx::GxLabelTTF::create(text, getFontForStyle(textStyle), static_cast<float>(getFontSize(sizeStyle)));
}

std::string plusAmount(int64_t value) {
  return "+ " + Utility::formatNumber(value, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"));
}

}  // namespace

void LevelEndScene::buildRewardPanel() {
  const gx::GxRect& rect = m_rewardPanelRect;
  const float w = rect.size.width;
  const float h = rect.size.height;
  m_panelRoot = gx::GxNode::create();
  m_panelRoot->retain();
  m_panelRoot->setPosition(gx::GxPoint(-w / 2, rect.origin.y));

  gx::GxSpriteFrame* stone = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_stone_256x512");
  m_panelFrame = stone ? solvane::StretchBox::create(stone, rect.size) : nullptr;
  gx::GxNode* frameHolder = m_panelFrame ? static_cast<gx::GxNode*>(m_panelFrame) : m_panelRoot;
  if (m_panelFrame) {
    m_panelFrame->retain();
    m_panelFrame->setAnchorPoint(gx::GxPoint(0, 0));
    m_panelFrame->setPosition(gx::GxPoint(0, 0));
    m_panelFrame->setVisible(true);
    m_panelRoot->addChild(m_panelFrame, -1);
  }
  struct Corner {
    gx::GxPoint position;
    gx::GxPoint anchor;
    bool flipX;
    bool flipY;
  };
  for (const Corner& corner : {Corner{{0, 0}, {0, 0}, true, false}, Corner{{w, 0}, {1, 0}, false, false},
                               Corner{{0, h}, {0, 1}, true, true}, Corner{{w, h}, {1, 1}, false, true}}) {
    gx::GxSprite* sprite = rewardPanelSprite("corner_deko");
    sprite->setPosition(corner.position);
    sprite->setAnchorPoint(corner.anchor);
    sprite->setFlipX(corner.flipX);
    sprite->setFlipY(corner.flipY);
    frameHolder->addChild(sprite);
  }
  for (float fraction : {0.15f, 0.85f}) {
    gx::GxSprite* chain = rewardPanelSprite("chain");
    chain->setAnchorPoint(gx::GxPoint(0.5f, 0));
    chain->setPosition(gx::GxPoint(fraction * w, h - 2));
    frameHolder->addChild(chain, -1);
  }

  std::vector<gx::GxNode*> buttons;
  if (m_mode != 0 && !m_arena) {
    m_replayButton = createImageButton("hud_replay_out", "hud_replay_in", "hud_replay_in", this,
                                       static_cast<MenuButton::Selector>(&LevelEndScene::onReplayPressed));
    m_replayButton->retain();
    buttons.push_back(m_replayButton);
  }
  if (!m_showArenaRewardBox) {
    m_continueButton = createImageButton("hud_button_play_out", "hud_button_play_in", "hud_button_play_in", this,
                                         static_cast<MenuButton::Selector>(&LevelEndScene::onContinuePressed));
    m_continueButton->retain();
    buttons.push_back(m_continueButton);
  }
  for (MenuButton* button : {m_replayButton, m_continueButton}) {
    if (!button) continue;
    Utility::setRandomButtonFrame(button);
    button->setCascadeOpacityEnabled(true);
  }
  ShelfNode* shelf = ShelfNode::create(buttons, "worldmap_travelmenu_einfassung_l",
                                       "worldmap_travelmenu_einfassung_mid", "", 5);
  if (shelf) {
    shelf->setPosition(gx::GxPoint(w / 2, 0));
    shelf->setAnchorPoint(gx::GxPoint(0, 0));
    m_panelRoot->addChild(shelf);
  }

  m_xpBar = LevelEndXpBar::create();
  m_xpBar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_xpBar->setPosition(gx::GxPoint(w / 2, h - 75));
  m_panelRoot->addChild(m_xpBar);
  gx::GxSprite* barFrame = rewardPanelSprite("xp_bar_frame");
  const gx::GxSize frameSize = barFrame->getContentSize();
  barFrame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  barFrame->setPosition(gx::GxPoint(m_xpBar->getContentSize().width / 2, m_xpBar->getContentSize().height / 2));
  m_xpBar->addChild(barFrame, 1);

  gx::GxSprite* levelPlate = rewardPanelSprite("xp_bar_lvl_display");
  levelPlate->setAnchorPoint(gx::GxPoint(0.5f, 0));
  levelPlate->setPosition(gx::GxPoint(frameSize.width / 2, frameSize.height - 2));
  barFrame->addChild(levelPlate);
  m_levelLabel = rewardPanelLabel("", 2, 42);
  m_levelLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_levelLabel->setPosition(gx::GxPoint(0.5f * levelPlate->getContentSize().width,
                                        0.48f * levelPlate->getContentSize().height));
  m_levelLabel->setColor(getTextColor(5));
  levelPlate->addChild(m_levelLabel);

  gx::GxSprite* xpPlate = rewardPanelSprite("xp_display");
  xpPlate->setAnchorPoint(gx::GxPoint(0.5f, 1));
  xpPlate->setPosition(gx::GxPoint(frameSize.width / 2, 0));
  barFrame->addChild(xpPlate);
  m_xpLabel = rewardPanelLabel("0", 2, 43);
  m_nextLevelXpLabel = rewardPanelLabel("0", 2, 43);
  const gx::GxSize plate = xpPlate->getContentSize();
  m_xpLabel->setPosition(gx::GxPoint(0.3f * plate.width, 0.55f * plate.height));
  m_nextLevelXpLabel->setPosition(gx::GxPoint(0.7f * plate.width, 0.55f * plate.height));
  for (gx::GxLabelTTF* label : {m_xpLabel, m_nextLevelXpLabel}) {
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    label->setColor(getTextColor(5));
    xpPlate->addChild(label);
  }

  ResourceManager* resources = ResourceManager::getInstance();
  const struct {
    const char* file;
    float x;
  } banners[] = {{"reward_screen/red_banner.json", -10}, {"reward_screen/blue_banner.json", frameSize.width + 10}};
  for (const auto& banner : banners) {
    spine::GxSpineSkeletonData* data = resources->getSkeletonData(banner.file);
    spine::GxSpineSkeletonNode* node = data ? spine::GxSpineSkeletonNode::create(data) : nullptr;
    if (node) {
      node->setPosition(gx::GxPoint(banner.x, frameSize.height / 2));
      node->setScale(0.5f);
      barFrame->addChild(node);
      // Both drop, then wave, once the panel has come down.
      node->runAction(gx::GxSequence::createWithTwoActions(
          gx::GxDelayTime::create(0.4f), solvane::LambdaAction::create([node] {
            node->setAnimation("drop_down", false);
            node->addAnimation("loop", true, 0);
          })));
    }
    resources->releaseSkeletonData(banner.file);
  }

  buildRewardCard(barFrame);
  m_mainLayer->addChild(m_panelRoot, 3);
  refreshXpDisplay();
  GameAnalytics::enterRootScreen(PlayerProfile::getInstance()->getGameMode() == 1 ? "LevelEndRewardsArena"
                                                                                 : "LevelEndRewards");
}

void LevelEndScene::buildRewardCard(gx::GxNode* barFrame) {
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  holder->setPosition(gx::GxPoint(barFrame->getContentSize().width / 2, 0));
  barFrame->addChild(holder, -1);
  m_rewardPaper = rewardPanelSprite("reward_screen_paper");
  const gx::GxSize paper = m_rewardPaper->getContentSize();
  const float side = untrimmedFrameSize("lvl_frame").height / 2;
  gx::GxRect inner(side, side, paper.width - 2 * side, paper.height - 2 * side);

  m_xpFrame = rewardPanelSprite("lvl_frame");
  m_goldFrame = rewardPanelSprite("lvl_frame");
  const gx::GxSize box = m_xpFrame->getContentSize();
  const float rowWidth = 2 * box.width + 5;
  float x = (paper.width - rowWidth) / 2 + box.width / 2;
  const struct {
    gx::GxSprite* frame;
    const char* icon;
    gx::GxLabelTTF** label;
  } valueBoxes[] = {{m_xpFrame, "XP_gfx", &m_xpValueLabel}, {m_goldFrame, "hud_ingame_currency_small", &m_goldValueLabel}};
  for (const auto& valueBox : valueBoxes) {
    gx::GxSprite* icon = rewardPanelSprite(valueBox.icon);
    icon->setAnchorPoint(gx::GxPoint(1, 0.5f));
    icon->setPosition(gx::GxPoint(box.width - 2.5f, box.height / 2));
    valueBox.frame->addChild(icon);
    const float labelRight = box.width - 2.5f - icon->getContentSize().width - 5;
    gx::GxLabelTTF* label = gx::GxLabelTTF::create("0", getFontForStyle(2), static_cast<float>(getFontSize(20)),
                                                   gx::GxSize(std::max(0.0f, labelRight), 0), gx::kGxTextAlignmentRight);
    label->setAnchorPoint(gx::GxPoint(1, 0.5f));
    label->setPosition(gx::GxPoint(labelRight, box.height / 2));
    label->setColor(getTextColor(0));
    valueBox.frame->addChild(label);
    *valueBox.label = label;
    valueBox.frame->setPosition(gx::GxPoint(x, inner.origin.y + box.height / 2));
    m_rewardPaper->addChild(valueBox.frame);
    x += box.width + 5;
  }

  m_textYCentered = inner.getMidY();
  const float lineHeight = untrimmedFrameSize("lvl_frame").height;
  inner.origin.y += lineHeight;
  inner.size.height -= lineHeight;
  m_textYWithValues = inner.getMidY();

  m_checkFrame = rewardPanelSprite("quest_check_gfx");
  m_checkFrame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_checkFrame->setPosition(gx::GxPoint(inner.getMinX() + m_checkFrame->getContentSize().width / 2, inner.getMidY()));
  m_rewardPaper->addChild(m_checkFrame);
  m_checkDone = rewardPanelSprite("quest_done");
  m_checkMissed = rewardPanelSprite("quest_missed");
  for (gx::GxSprite* mark : {m_checkDone, m_checkMissed}) {
    mark->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    mark->setPosition(gx::GxPoint(m_checkFrame->getContentSize().width / 2, m_checkFrame->getContentSize().height / 2));
    mark->setVisible(false);
    m_checkFrame->addChild(mark);
  }

  const float cut = side + m_checkFrame->getContentSize().width;
  inner.origin.x += cut;
  inner.size.width -= cut;
  m_rewardTextLabel = gx::GxLabelTTF::create("---", getFontForStyle(0), static_cast<float>(getFontSize(1)),
                                             gx::GxSize(std::max(0.0f, inner.size.width), 0), gx::kGxTextAlignmentLeft,
                                             gx::kGxVerticalTextAlignmentCenter);
  m_rewardTextLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_rewardTextLabel->setPosition(gx::GxPoint(inner.getMidX(), inner.getMidY()));
  m_rewardTextLabel->setColor(getTextColor(0));
  m_rewardPaper->addChild(m_rewardTextLabel);

  solvane::ScissorNode* clip = solvane::ScissorNode::create(paper);
  clip->setAnchorPoint(gx::GxPoint(0.5f, 1));
  clip->setPosition(gx::GxPoint(0, 0));
  holder->addChild(clip);
  m_rewardPaper->setAnchorPoint(gx::GxPoint(0, 0));
  m_rewardPaper->setPosition(gx::GxPoint(0, paper.height));
  m_rewardPaper->setVisible(false);
  clip->addChild(m_rewardPaper);
}

void LevelEndScene::fitRewardText(gx::GxLabelTTF* label, const std::string& text) {
  const float normal = static_cast<float>(getFontSize(1));
  label->setFontSize(normal);
  label->setScale(1);
  label->setString(text.c_str());
  if (label->getContentSize().height <= kRewardTextMaxHeight) return;
  label->setFontSize(normal - 4);
  const float height = label->getContentSize().height;
  if (height > kRewardTextMaxHeight) label->setScale(std::min(kRewardTextMaxHeight / height, 1.0f));
}

void LevelEndScene::setRewardCardContent(const Reward& reward) {
  fitRewardText(m_rewardTextLabel, reward.text);
  m_goldValueLabel->setString(plusAmount(reward.gold).c_str());
  m_xpValueLabel->setString(plusAmount(reward.xp).c_str());
  const float textY = reward.applies ? m_textYWithValues : m_textYCentered;
  m_rewardTextLabel->setPositionY(textY);
  m_checkFrame->setPositionY(textY);
  m_goldFrame->setVisible(reward.applies);
  m_xpFrame->setVisible(reward.applies);
}

void LevelEndScene::startRewardMessageEvent(const Reward& reward) {
  const float paperHeight = m_rewardPaper->getContentSize().height;
  gx::GxArray* card = gx::GxArray::create();
  gx::GxArray* marks = gx::GxArray::create();
  if (m_rewardPaper->isVisible()) {
    card->addObject(solvane::LambdaAction::create([] { playUiSound("menu/sfx_rewscreen_card_up"); }));
    card->addObject(gx::GxEaseSineOut::create(gx::GxMoveTo::create(kCardMoveSeconds, gx::GxPoint(0, paperHeight))));
    card->addObject(gx::GxDelayTime::create(0.5f));
    marks->addObject(gx::GxDelayTime::create(0.25f));
    marks->addObject(gx::GxDelayTime::create(0.5f));
    marks->addObject(gx::GxHide::create());
  } else {
    m_rewardPaper->setVisible(true);
  }
  const Reward shown = reward;
  card->addObject(solvane::LambdaAction::create([this, shown] {
    setRewardCardContent(shown);
    playUiSound(shown.applies ? "menu/sfx_rewscreen_card_check_positive" : "menu/sfx_rewscreen_card_check_negative");
  }));
  card->addObject(gx::GxEaseSineOut::create(gx::GxMoveTo::create(kCardMoveSeconds, gx::GxPoint(0, 0))));
  card->addObject(gx::GxDelayTime::create(0.5f));
  card->addObject(gx::GxDelayTime::create(1.0f));
  card->addObject(solvane::LambdaAction::create([this] { onRewardEffectFinished(); }));
  m_rewardPaper->runAction(gx::GxSequence::create(card));

  gx::GxSprite* other = reward.applies ? m_checkMissed : m_checkDone;
  gx::GxSprite* own = reward.applies ? m_checkDone : m_checkMissed;
  if (marks->count() > 0) other->runAction(gx::GxSequence::create(marks));
  gx::GxArray* stamp = gx::GxArray::createWithArray(marks);
  stamp->addObject(gx::GxScaleTo::create(0, 5));
  stamp->addObject(gx::GxFadeOut::create(0));
  stamp->addObject(gx::GxShow::create());
  stamp->addObject(gx::GxDelayTime::create(0.25f));
  stamp->addObject(gx::GxEaseSineIn::create(gx::GxSpawn::createWithTwoActions(
      gx::GxFadeIn::create(0.4f), gx::GxEaseBackOut::create(gx::GxScaleTo::create(0.5f, 1.0f)))));
  own->runAction(gx::GxSequence::create(stamp));
}

void LevelEndScene::flyRewardNumber(gx::GxLabelTTF* source, gx::GxNode* target, const std::string& sound,
                                    gx::GxFiniteTimeAction* finalAction) {
  if (!source || !target) {
    if (finalAction) runAction(finalAction);
    return;
  }
  const gx::GxSize sourceSize = source->getContentSize();
  const gx::GxPoint from = m_mainLayer->convertToNodeSpace(
      source->convertToWorldSpace(gx::GxPoint(sourceSize.width / 2, sourceSize.height / 2)));
  const gx::GxSize targetSize = target->getContentSize();
  const gx::GxPoint to = m_mainLayer->convertToNodeSpace(
      target->convertToWorldSpace(gx::GxPoint(targetSize.width / 2, targetSize.height / 2)));
  const gx::GxPoint middle(0, m_rewardPanelRect.getMidY());

  const std::string text = std::string(" ") + source->getString() + " ";
  const float bigSize = source->getFontSize() * kFlightFontFactor;
  // The copy's box grows with its font, or its text would wrap into a column and come out
  // as large as the box is wide.
  const gx::GxSize bigBox = source->getDimensions() * kFlightFontFactor;
  gx::GxLabelTTF* copy = gx::GxLabelTTF::create(text.c_str(), source->getFontName(), bigSize, bigBox,
                                                source->getHorizontalAlignment(), source->getVerticalAlignment());
  const float copyWidth = copy->getContentSize().width;
  const float k = copyWidth > 0 ? sourceSize.width / copyWidth : 1;
  copy->setScale(k);
  copy->setColor(source->getColor());
  copy->setOpacity(164);
  copy->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  copy->setPosition(from);
  gx::GxArray* steps = gx::GxArray::create();
  if (!sound.empty()) steps->addObject(solvane::LambdaAction::create([sound] { playUiSound(sound); }));
  steps->addObject(gx::GxSpawn::create(gx::GxEaseSineOut::create(gx::GxMoveTo::create(0.6f, middle)),
                                       gx::GxEaseSineIn::create(gx::GxScaleTo::create(0.6f, 2 * k)),
                                       gx::GxTintTo::create(0.6f, 255, 251, 149), nullptr));
  steps->addObject(gx::GxDelayTime::create(1.5f));
  steps->addObject(gx::GxSpawn::create(gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.3f, to)),
                                       gx::GxEaseSineIn::create(gx::GxScaleTo::create(0.3f, k)),
                                       gx::GxFadeTo::create(0.3f, 0), nullptr));
  if (finalAction) steps->addObject(finalAction);
  steps->addObject(zqutil::GxActionSuicide::create());
  copy->runAction(gx::GxSequence::create(steps));

  zqutil::GxOutlineLabelTTF* glow = zqutil::GxOutlineLabelTTF::create(
      text.c_str(), bigBox, source->getHorizontalAlignment(), source->getFontName(), 4, bigSize);
  if (glow) {
    glow->setColor(gx::gxColor3B{255, 93, 20});
    glow->setOutlineColor(gx::gxColor3B{255, 93, 20});
    glow->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    glow->setPosition(gx::GxPoint(copy->getContentSize().width / 2, copy->getContentSize().height / 2));
    glow->setOpacity(0);
    if (gx::GxGLProgram* blur = ResourceManager::getInstance()->getShaderProgram("blur_alpha")) {
      const gx::GxSize pixels = glow->getContentSize() * gx::GxDirector::sharedDirector()->getContentScaleFactor();
      blur->use();
      blur->setUniformLocationWith2f(blur->getUniformLocationForName("texture_size"), pixels.width, pixels.height);
      for (gx::GxSprite* inner : {glow->getTextSprite(), glow->getOutlineSprite()}) {
        if (inner) inner->setShaderProgram(blur);
      }
    }
    glow->runAction(gx::GxSequence::create(gx::GxFadeIn::create(0.6f), gx::GxDelayTime::create(1.5f),
                                           gx::GxFadeOut::create(0.3f), nullptr));
    copy->addChild(glow, -2);
  }

  gx::GxSprite* light = rewardPanelSprite("reward_number_light");
  const float lightWidth = light->getContentSize().width;
  const float fit = lightWidth > 0 ? copyWidth / lightWidth : 1;
  light->setVisible(false);
  light->setScale(0.1f);
  light->setFlipX(true);
  light->setCascadeOpacityEnabled(true);
  light->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  light->setPosition(gx::GxPoint(copy->getContentSize().width / 2, copy->getContentSize().height / 2));
  light->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(0.6f), gx::GxShow::create(),
      gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.75f, 2.5f * fit)),
      gx::GxEaseSineIn::create(gx::GxSpawn::createWithTwoActions(gx::GxScaleTo::create(0.75f, fit),
                                                                 gx::GxFadeOut::create(1.5f))),
      nullptr));
  copy->addChild(light, -3);
  m_mainLayer->addChild(copy, 7);
}

void LevelEndScene::startRewardXpEventBegin() {
  flyRewardNumber(m_xpValueLabel, m_xpBar, "menu/sfx_rewscreen_plus_xp",
                  solvane::LambdaAction::create([this] { onRewardEffectFinished(); }));
}

void LevelEndScene::startRewardGoldEventBegin() {
  flyRewardNumber(m_goldValueLabel, m_moneyBox, "menu/sfx_rewscreen_plus_gold",
                  solvane::LambdaAction::create([this] { onRewardEffectFinished(); }));
}

}  // namespace vorrak
