/*
 * Runs an arena's three-card reward screen as a chain of timed animations, each starting the next
 * from its end callback. The box falls in, the cards mix and spread, and the rewards are drawn for
 * the player to choose from. Accepting leads out, by way of an unlock effect if there is one,
 * while a confirmed reroll goes back to the mixing. m_state decides what reacts to touches, and
 * setState brings buttons and cards in line with it. The cards belong to the panel as its
 * children; the other main nodes are retained by the box.
 */
#include "shop/ArenaRewardBox.h"

#include <array>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/ArenaRewardData.h"
#include "battle/RandomRewardListLoader.h"
#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "scenes/LevelEndUnlockEffect.h"
#include "scenes/UiSound.h"
#include "services/GameAnalytics.h"
#include "shop/ArenaRewardBoxCard.h"
#include "shop/ArenaRewardDraw.h"
#include "shop/PopupConfirmRerollPayment.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/MenuButton.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"

namespace vorrak {

namespace {

constexpr float kArenaBoxPanelWidth = 300;
constexpr float kArenaBoxPanelHeight = 215;
constexpr float kArenaBoxHolderScale = 0.8f;
constexpr float kArenaBoxMoveSeconds = 0.5f;
constexpr float kArenaBoxFallSeconds = 0.7f;
constexpr int kArenaBoxCardZ = 1;
constexpr int kArenaBoxEffectZ = 100;
constexpr float kArenaBoxEffectScale = 1.1f;
constexpr float kArenaBoxShrunkScale = 0.9f;
constexpr int kArenaBoxTitleFontStyle = 1;
constexpr int kArenaBoxTitleSizeStyle = 37;
constexpr int kArenaBoxTitleColour = 3;
constexpr int kArenaBoxActiveLabelColour = 4;
constexpr int kArenaBoxInactiveLabelColour = 5;

// A negative scale mirrors the sprite about its anchor, which stays at the given position. That is
// how one frame serves both the left and the right side of the panel.
gx::GxSprite* placedSprite(const char* frame, const gx::GxPoint& anchor, const gx::GxPoint& position, float scaleX,
                           float scaleY) {
  gx::GxSprite* sprite = spriteOrEmpty(frame);
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(position);
  sprite->setScaleX(scaleX);
  sprite->setScaleY(scaleY);
  return sprite;
}

gx::GxAction* sequenceThen(gx::GxFiniteTimeAction* action, std::function<void()> then) {
  return gx::GxSequence::createWithTwoActions(action, solvane::LambdaAction::create(std::move(then)));
}

}  // namespace

ArenaRewardBox::ArenaRewardBox(const std::string& rewardTable, bool endlessArena, int wavesDefeated)
    : m_rewardLoader(new ArenaRewardLoaderTableFile()) {
  m_draw = std::make_unique<ArenaRewardDraw>(m_rewardLoader->load(rewardTable), endlessArena, wavesDefeated,
                                             std::make_unique<RandomRewardListLoaderFromFile>());
}

ArenaRewardBox* ArenaRewardBox::create(const std::string& rewardTable, bool endlessArena, int wavesDefeated) {
  // The table is tested before init, so no nodes are built for a box that has nothing to offer.
  // The box is not in the autorelease pool yet at this point and is deleted directly.
  auto* box = new ArenaRewardBox(rewardTable, endlessArena, wavesDefeated);
  if (!box->m_draw->canDraw()) {
    gx::engineLog("Arena reward box: the reward table \"%s\" offers nothing to draw; no box", rewardTable.c_str());
    delete box;
    return nullptr;
  }
  return gx::gxCreated(box, box->init());
}

ArenaRewardBox* ArenaRewardBox::create(const std::string& rewardTable, bool endlessArena, int wavesDefeated,
                                       util::UiStack* uiStack, std::function<void()> onClosed) {
  ArenaRewardBox* box = create(rewardTable, endlessArena, wavesDefeated);
  if (!box) return nullptr;
  // Both are set after init has already started the fall-in. That is early enough, as they are
  // read on a reroll and after the box has moved out.
  box->setUiStack(uiStack);
  box->setOnClosed(std::move(onClosed));
  return box;
}

// Matches the retains made in init and createButton. The macro passes over null, which matters
// when init stopped halfway and some of these were not created.
ArenaRewardBox::~ArenaRewardBox() {
  GX_SAFE_RELEASE(m_root);
  GX_SAFE_RELEASE(m_panel);
  GX_SAFE_RELEASE(m_acceptButton);
  GX_SAFE_RELEASE(m_acceptButtonInactive);
  GX_SAFE_RELEASE(m_rerollButton);
  GX_SAFE_RELEASE(m_rerollButtonInactive);
  GX_SAFE_RELEASE(m_titleLabel);
}

// One known frame stands for each sheet: if it is present, the sheet is taken as loaded. This has
// to run before the panel and the buttons look up their frames.
void ArenaRewardBox::loadSheets() {
  loadSheetUnlessFramePresent("but_long_2_00", "gfx/reward_screen/arena_reward");
  loadSheetUnlessFramePresent("difficulty_skull",
                              "gfx/worldmap/worldmap_other_icons_graphics/worlmap_other_icons_graphics");
}

bool ArenaRewardBox::init() {
  if (!gx::GxNode::init()) return false;
  loadSheets();
  m_root = gx::GxNode::create();
  m_root->retain();
  addChild(m_root);
  m_panel = createPanel();
  if (!m_panel) return false;
  m_panel->retain();
  m_root->addChild(m_panel, -1);
  const gx::GxRect visible = Utility::getVisibleRect();
  m_panel->setPosition(gx::GxPoint(visible.getMidX(), visible.getMidY()));
  const gx::GxSize size = m_panel->getContentSize();
  const float w = size.width;
  const float h = size.height;

  // All three cards start on the same spot, (150, 107.5) in a panel of 300 by 215, and only the
  // middle one is shown. The fixed count matters, since the animations address the cards by the
  // indexes 0, 1 and 2.
  for (int i = 0; i < 3; ++i) {
    ArenaRewardBoxCard* card = ArenaRewardBoxCard::create(this);
    if (!card) return false;
    card->setPosition(gx::GxPoint(0.5f * w, 0.5f * h));
    m_panel->addChild(card, kArenaBoxCardZ);
    m_cards.push_back(card);
  }
  m_cards[0]->setVisible(false);
  m_cards[2]->setVisible(false);

  m_titleLabel = gx::GxLabelTTF::create(getLocalizedText("T_ARENA_REWARD_GET_REWARD"),
                                        getFontForStyle(kArenaBoxTitleFontStyle),
                                        static_cast<float>(getFontSize(kArenaBoxTitleSizeStyle)), gx::GxSize(0, 0), 1, 1);
  m_titleLabel->retain();
  m_titleLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_titleLabel->setPosition(gx::GxPoint(0.5f * w, 0.78f * h));
  m_titleLabel->setColor(getTextColor(kArenaBoxTitleColour));
  m_panel->addChild(m_titleLabel);

  m_acceptButton = createButton(true, true);
  m_acceptButtonInactive = createButton(true, false);
  m_rerollButton = createButton(false, true);
  m_rerollButtonInactive = createButton(false, false);
  gx::GxNode* rightHolder = createButtonHolder(m_acceptButton, true);
  rightHolder->setPosition(gx::GxPoint(w - 3, 3));
  m_panel->addChild(rightHolder);
  gx::GxNode* leftHolder = createButtonHolder(m_rerollButton, false);
  leftHolder->setPosition(gx::GxPoint(3, 3));
  m_panel->addChild(leftHolder);
  // The inactive looks cover the active buttons exactly.
  m_acceptButtonInactive->setPosition(rightHolder->getPosition() + m_acceptButton->getPosition());
  m_rerollButtonInactive->setPosition(leftHolder->getPosition() + m_rerollButton->getPosition());
  m_panel->addChild(m_acceptButtonInactive);
  m_panel->addChild(m_rerollButtonInactive);

  enableCascading(m_root);
  // Possible only now, because setState touches all four buttons and the cards without checking
  // for null.
  setState(kStateBusy);
  showScreenAnimation_startFallIn();
  return true;
}

solvane::StretchBox* ArenaRewardBox::createPanel() {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_stone_256x512");
  solvane::StretchBox* panel = solvane::StretchBox::create(frame, gx::GxSize(kArenaBoxPanelWidth, kArenaBoxPanelHeight));
  if (!panel) return nullptr;
  panel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const float w = kArenaBoxPanelWidth;
  const float h = kArenaBoxPanelHeight;
  // The two chains stand at x 24 and 276 and rise from the panel's upper edge. Each skull is
  // lowered by 1.05 of its height: one 20 high gets y 194, so its top ends at 214, just under the
  // edge at 215. Both are added at 2 and so lie over the cards at 1.
  for (const float x : {0.08f * w, 0.92f * w}) {
    panel->addChild(placedSprite("chain", gx::GxPoint(0.5f, 0), gx::GxPoint(x, h), 1, 1), 2);
    gx::GxSprite* skull = placedSprite("difficulty_skull", gx::GxPoint(0.5f, 0), gx::GxPoint(x, h), 1, 1);
    skull->setPositionY(h - 1.05f * skull->getContentSize().height);
    panel->addChild(skull, 2);
  }
  panel->addChild(placedSprite("hud_ingame_right_noholder", gx::GxPoint(1, 1), gx::GxPoint(w - 3, h - 3), 0.8f, 0.8f));
  panel->addChild(placedSprite("hud_ingame_right_noholder", gx::GxPoint(1, 1), gx::GxPoint(3, h - 3), -0.8f, 0.8f));
  panel->addChild(placedSprite("popup_deco_02", gx::GxPoint(0.5f, 0), gx::GxPoint(0.5f * w, h), 2, 1.5f));
  panel->addChild(placedSprite("devil_skull_00", gx::GxPoint(0.5f, 0.55f), gx::GxPoint(0.5f * w, h), 1, 1));
  panel->addChild(placedSprite("popup_deco_01", gx::GxPoint(0.5f, 1), gx::GxPoint(0.5f * w, 0), 1, 1));
  return panel;
}

// Makes all four looks from two flags. The button comes back retained, and the destructor releases
// it. An inactive one cannot be clicked and serves as the picture shown while its active twin is
// hidden.
MenuButton* ArenaRewardBox::createButton(bool accept, bool active) {
  const char* normal = accept ? "but_long_2_00" : "but_long_1_00";
  const char* pressed = accept ? "but_long_2_01" : "but_long_1_01";
  MenuButton* button = createMenuButton(normal, pressed, pressed, [this, accept](MenuButton* sender) {
    if (accept) {
      onButtonAccept(sender);
    } else {
      onButtonReroll(sender);
    }
  });
  button->retain();
  // The icon is centred on the button's anchor, so placing the button means placing its icon, and
  // the rest of the button reaches from there towards the panel's middle.
  const gx::GxPoint anchor(accept ? 0.82f : 0.18f, 0.5f);
  button->setAnchorPoint(anchor);
  const gx::GxSize size = button->getContentSize();
  const float bw = size.width;
  const float bh = size.height;
  const char* iconFrame = accept ? (active ? "but_check" : "but_check_bw") : (active ? "icon_rewind_00" : "icon_rewind_02");
  gx::GxSprite* icon = spriteOrEmpty(iconFrame);
  icon->setPosition(gx::GxPoint(bw * anchor.x, bh * anchor.y));
  button->addChild(icon, 1);
  if (!accept) {
    gx::GxSprite* coin = spriteOrEmpty(active ? "hud_rewind_gold_01" : "hud_rewind_gold_02");
    coin->setPosition(gx::GxPoint(bw - coin->getContentSize().width / 2 - 3, icon->getPositionY() + 2));
    button->addChild(coin, 2);
  }
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(getLocalizedText(accept ? "T_ARENA_REWARD_ACCEPT" : "T_ARENA_REWARD_REROLL"),
                                                 getFontForStyle(0), 10);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  label->setColor(getTextColor(active ? kArenaBoxActiveLabelColour : kArenaBoxInactiveLabelColour));
  // The width left for the text beside the icon, and for a reroll also beside the coin. With a
  // button 140 wide, accept has 100 centred at 60, thus 10 to 110; reroll has 83 centred at 71.5,
  // thus 30 to 113.
  const float room = accept ? bw - 40 : bw - 57;
  label->setPosition(gx::GxPoint(accept ? room / 2 + 10 : room / 2 + 30, bh / 2));
  const float labelWidth = label->getContentSize().width;
  // A long translation is shrunk to fit: 125 wide in a room of 100 gives the scale 0.8. Shorter
  // texts keep their size, and a button too small to leave any room does not produce a zero or
  // negative scale.
  if (labelWidth > room && room > 0) label->setScale(room / labelWidth);
  button->addChild(label, 3);
  if (!active) {
    button->setButtonState(MenuButton::Disabled);
    button->setClickable(false);
  }
  return button;
}

// The plate is flipped upwards from the panel's lower corner, and for the left side mirrored as
// well. The scale applies to the plate and the offset, not to the holder, so init can add the two
// positions: (297, 3) and (-20.4, 20.4) put the inactive accept button at (276.6, 23.4).
gx::GxNode* ArenaRewardBox::createButtonHolder(MenuButton* button, bool right) {
  const float s = kArenaBoxHolderScale;
  gx::GxNode* holder = gx::GxNode::create();
  holder->addChild(placedSprite("hud_ingame_right_buttonholder", gx::GxPoint(1, 1), gx::GxPoint(0, 0), right ? s : -s, -s));
  button->setPosition(gx::GxPoint(right ? -25.5f * s : 25.5f * s, 25.5f * s));
  holder->addChild(button);
  return holder;
}

// For each pair exactly one look is visible. After a choice with a forced unlock, accept is active
// while reroll stays grey; in the other states both are grey. The cards react in kStateChooseCard
// alone.
void ArenaRewardBox::setState(int state) {
  m_state = state;
  const bool chosen = state == kStateCardChosen;
  m_acceptButton->setVisible(chosen);
  m_acceptButton->setClickable(chosen);
  m_acceptButtonInactive->setVisible(!chosen);
  const bool reroll = chosen && !m_forcedUnlock;
  m_rerollButton->setVisible(reroll);
  m_rerollButton->setClickable(reroll);
  m_rerollButtonInactive->setVisible(!reroll);
  for (ArenaRewardBoxCard* card : m_cards) card->setClickable(state == kStateChooseCard);
}

// Deals the drawn rewards to the cards by index. The same cards are used again after a reroll, so
// each field is written every time, the upgrade included, or something from the previous draw
// would remain. m_forcedUnlock is refreshed as well, for setState to read once a card is chosen.
void ArenaRewardBox::generateRewards() {
  const std::array<ArenaCardReward, 3> rewards = m_draw->draw();
  m_forcedUnlock = m_draw->isForcedUnlock();
  for (size_t i = 0; i < m_cards.size() && i < rewards.size(); ++i) {
    m_cards[i]->setRewardType(rewards[i].kind);
    m_cards[i]->setRewardId(rewards[i].id);
    m_cards[i]->setAbilityUpgrade(rewards[i].upgrade, rewards[i].upgradeCharacter);
  }
}

// Locks all the cards at once, so a second one cannot be picked. Those not chosen shrink to 0.9,
// and mixingAnimation_start brings them back to 1 on a reroll.
void ArenaRewardBox::onCardSelected(ArenaRewardBoxCard* selected) {
  for (ArenaRewardBoxCard* card : m_cards) {
    card->setClickable(false);
    card->setBackgroundGlowEnabled(false);
    if (card != selected && !card->isFlipped()) card->runAction(gx::GxScaleTo::create(kArenaBoxMoveSeconds, kArenaBoxShrunkScale));
  }
}

// The effect gets an empty callback here, as in the three methods below, because
// processUnlockEffect sets the one that moves the box out.
void ArenaRewardBox::showCharacterUnlock(const UnitData* unit) {
  processUnlockEffect(LevelEndUnlockEffect::createCharacterUnlock(unit, {}));
}

void ArenaRewardBox::showSkillUnlock(const AbilityData* ability) {
  processUnlockEffect(LevelEndUnlockEffect::createSkillUnlock(ability, {}));
}

void ArenaRewardBox::showUpgradeUnlock(const AbilityProgress& progress, const Character& character) {
  processUnlockEffect(LevelEndUnlockEffect::createUpgradeUnlock(progress, character, {}));
}

void ArenaRewardBox::showUnlockEffect(gx::GxNodeRGBA* icon, const std::string& text) {
  processUnlockEffect(LevelEndUnlockEffect::create(icon, text, {}));
}

void ArenaRewardBox::processUnlockEffect(LevelEndUnlockEffect* effect) {
  if (!effect) {
    // Without the effect the box still leaves.
    hideScreenAnimation_startMoveOut();
    return;
  }
  m_panel->addChild(effect, kArenaBoxEffectZ);
  effect->setFinishedCallback([this] { hideScreenAnimation_startMoveOut(); });
  const gx::GxSize size = m_panel->getContentSize();
  effect->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  effect->setScale(kArenaBoxEffectScale);
}

void ArenaRewardBox::onButtonAccept(MenuButton*) {
  if (m_state != kStateCardChosen) return;
  // Done before the action runs, so another tap on accept finds the wrong state and the reward is
  // not taken twice.
  setState(kStateBusy);
  // Taken out of the member first, so the action can run just once. The explicit null is needed
  // because a moved-from std::function is left in an unspecified state.
  std::function<void()> accept = std::move(m_acceptAction);
  m_acceptAction = nullptr;
  if (accept) {
    accept();
  } else {
    hideScreenAnimation_startMoveOut();
  }
  playUiSound("menu/sfx_rewscreen_reward_accept_animation");
}

void ArenaRewardBox::onButtonReroll(MenuButton*) {
  // A forced unlock cannot be exchanged, and without a UI stack there is nowhere to show the
  // payment popup, so the tap has no effect.
  if (m_state != kStateCardChosen || m_forcedUnlock || !m_uiStack) return;
  PopupConfirmRerollPayment* popup = PopupConfirmRerollPayment::create();
  if (!popup) return;
  // Nothing changes until the payment is confirmed. If the player backs out, the chosen card and
  // its accept action are still there.
  popup->setOnConfirmed([this] { mixingAnimation_start(); });
  popup->setDelayedCallTarget(this);
  m_uiStack->pushState(popup);
}

// The target is read before the root is lifted, and lies 10 below where it stood. With the root at
// 0 and the visible top at 320 it falls from 320 to -10; at the start the panel's centre is at
// 480, so the whole panel is out of view.
void ArenaRewardBox::showScreenAnimation_startFallIn() {
  const gx::GxPoint target(m_root->getPosition().x, m_root->getPosition().y - 10);
  m_root->setPositionY(Utility::getVisibleRect().getMaxY());
  m_root->runAction(sequenceThen(gx::GxEaseBounceOut::create(gx::GxMoveTo::create(kArenaBoxFallSeconds, target)),
                                 [this] { mixingAnimation_startMixingAnimation(); }));
}

// Reached from the fall-in and from each reroll, both times with the three cards on one spot. The
// outer two are hidden, so the spinning card in the middle seems to be the whole pile.
void ArenaRewardBox::mixingAnimation_startMixingAnimation() {
  m_cards[0]->setVisible(false);
  m_cards[2]->setVisible(false);
  m_cards[1]->playMixAnimation([this] { mixingAnimation_moveCardsBackToPosition(); });
  playUiSound("menu/sfx_rewscreen_reward_card_spin");
}

// Spreads the pile: in a panel 300 wide the outer cards go to x 56.25 and 243.75, each 93.75 from
// the middle one, which does not move.
void ArenaRewardBox::mixingAnimation_moveCardsBackToPosition() {
  m_cards[0]->setVisible(true);
  m_cards[2]->setVisible(true);
  const float w = m_panel->getContentSize().width;
  const float y = m_cards[0]->getPositionY();
  m_cards[0]->runAction(gx::GxMoveTo::create(kArenaBoxMoveSeconds, gx::GxPoint(3.0f / 16 * w, y)));
  m_cards[2]->runAction(gx::GxMoveTo::create(kArenaBoxMoveSeconds, gx::GxPoint(13.0f / 16 * w, y)));
  // A single delay on the box, as long as the moves, stands for both cards, so this runs once. The
  // rewards are drawn before the cards become clickable, and no card can be turned without its
  // content.
  runAction(sequenceThen(gx::GxDelayTime::create(kArenaBoxMoveSeconds), [this] {
    generateRewards();
    for (ArenaRewardBoxCard* card : m_cards) {
      card->setClickable(true);
      card->setBackgroundGlowEnabled(true);
    }
    setState(kStateChooseCard);
  }));
}

// Expects exactly one card to be turned over, as is the case after a choice. That card's flip back
// carries the chain on; with none turned the mixing would not start, and with two it would start
// twice. The accept action of the rejected reward is dropped, so it cannot be granted later.
void ArenaRewardBox::mixingAnimation_start() {
  ++m_rerollCount;
  m_acceptAction = nullptr;
  for (ArenaRewardBoxCard* card : m_cards) {
    if (card->isFlipped()) {
      card->flipBack([this] { mixingAnimation_moveToMiddle(); });
    } else {
      card->runAction(gx::GxScaleTo::create(kArenaBoxMoveSeconds, 1.0f));
    }
  }
  setState(kStateBusy);
}

// The middle card stays in place throughout, so its position serves as the meeting point. The
// delay equals the length of the moves, so the mixing begins when the pile is complete.
void ArenaRewardBox::mixingAnimation_moveToMiddle() {
  const gx::GxPoint middle = m_cards[1]->getPosition();
  m_cards[0]->runAction(gx::GxMoveTo::create(kArenaBoxMoveSeconds, middle));
  m_cards[2]->runAction(gx::GxMoveTo::create(kArenaBoxMoveSeconds, middle));
  runAction(sequenceThen(gx::GxDelayTime::create(kArenaBoxMoveSeconds), [this] { mixingAnimation_startMixingAnimation(); }));
}

// Lifting the root to the visible top takes the panel fully off the screen, as at the start of the
// fall-in.
void ArenaRewardBox::hideScreenAnimation_startMoveOut() {
  const gx::GxPoint target(m_root->getPosition().x, Utility::getVisibleRect().getMaxY());
  m_root->runAction(sequenceThen(gx::GxMoveTo::create(kArenaBoxMoveSeconds, target), [this] { onMovedOut(); }));
}

// The reroll count is logged before the callback, because the box may no longer exist after it.
// For the same reason the callback runs from a local copy, and no member is touched afterwards.
void ArenaRewardBox::onMovedOut() {
  GameAnalytics::logArenaRewardScreenEnd(m_rerollCount);
  // Once: the owner usually drops the box from here.
  std::function<void()> onClosed = std::move(m_onClosed);
  m_onClosed = nullptr;
  if (onClosed) onClosed();
}

}  // namespace vorrak
