/*
 * Two HUD buttons that turn taps into battle messages and react to messages arriving through the
 * same dispatcher. The end-turn button listens for unit, ability and turn events, asks the player
 * concerned whether a unit can still act, and picks its lit or plain state from the answer. A tap
 * locks it and the start of a human player's turn unlocks it, so onButtonClicked and handleEvent
 * work as a pair around the clickable flag. The pause button keeps no such state. Messages that a
 * button does not handle itself go to handleTutorialMessage with that button's own element id.
 */
#include "ui/EndTurnButton.h"

#include "abilities/AbilityMessages.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionTransform.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "quests/HudElement.h"
#include "sprite_nodes/GxSprite.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

template <typename Button>
Button* createButton() {
  auto* button = new Button();
  // init runs while the arguments are evaluated, so gxCreated receives a button that has already
  // succeeded or failed.
  return gx::gxCreated(button, button->init());
}

/// Tells the battle scene that a marked HUD element was used.
void reportElementUsed(HudElement element) {
  CustomValueMessage<HudElement> used(kMsgHudElementUsed, element);
  GameEventDispatcher::getInstance()->dispatch(&used);
}

}  // namespace

EndTurnButton* EndTurnButton::create() { return createButton<EndTurnButton>(); }

EndTurnButton::EndTurnButton()
    : KTZButton("hud_button_nextturn_out", "hud_button_nextturn_in", 1, nullptr, nullptr, 0, "") {}

EndTurnButton::~EndTurnButton() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // The action manager would otherwise keep the ring alive.
  if (m_hint) m_hint->stopAllActions();
  GX_SAFE_RELEASE(m_hint);
}

bool EndTurnButton::init() {
  if (!KTZButton::init()) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // A type that handleEvent is to react to has to be listed here as well, since the button
  // subscribes to nothing else.
  for (int type : {141, 126, 44, 224, 67, 259, 208}) bus->addReceiver(this, type, 0);
  m_hint = gx::GxSprite::createWithSpriteFrameName("HUD_ingame_selector_longpress");
  // The empty sprite keeps m_hint non-null, which showEndTurnHint and hideEndTurnHint rely on:
  // they use it unchecked.
  if (!m_hint) m_hint = gx::GxSprite::create();
  m_hint->retain();
  m_hint->setScale(0.8f);
  const gx::GxSize size = m_hint->getContentSize();
  m_hint->setPosition({size.width * 0.8f, size.height * 0.8f + 1});
  m_hint->setVisible(false);
  // Starting from 0 lets the first fade raise the ring gradually instead of popping it in.
  m_hint->setOpacity(0);
  addChild(m_hint, 2);
  return true;
}

void EndTurnButton::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgMovementEnded:
    case kMsgUnitRevived:
    case kMsgUnitOwnerChanged:
      if (const auto* unitMessage = dynamic_cast<const UnitMessage*>(&message)) {
        if (Unit* unit = unitMessage->getUnit()) refreshForHuman(unit->getPlayer());
      }
      break;
    case kMsgAbilityEnded:
      // A cast of a map object or a script has no unit and no player to refresh.
      if (const auto* cast = dynamic_cast<const AbilityMessage*>(&message)) {
        if (Unit* caster = cast->getCasterUnit()) refreshForHuman(caster->getPlayer());
      }
      break;
    case kMsgTurnStartComplete:
      if (const auto* turn = dynamic_cast<const PlayerMessage*>(&message)) {
        Player* player = turn->getPlayer();
        // A computer player's turn leaves the clickable flag alone, so a button locked by a tap
        // stays locked through it.
        if (!player || player->isAi()) break;
        if (!m_suppressed) getButton()->setClickable(true);
        refresh(player);
      }
      break;
    default:
      handleTutorialMessage(message, kHudButtonNext);
      break;
  }
}

void EndTurnButton::refreshForHuman(Player* player) {
  if (player && !player->isAi()) refresh(player);
}

void EndTurnButton::refresh(Player* player) {
  // Checked here rather than in the handlers, so suppression also covers refreshes caused by unit
  // and ability events.
  if (m_suppressed || !player) return;
  const bool noneCanAct = !player->hasUnitThatCanAct();
  getButton()->setButtonState(noneCanAct ? MenuButton::Highlighted : MenuButton::Normal);
  if (noneCanAct) showEndTurnHint();
}

void EndTurnButton::showEndTurnHint() {
  // Visibility doubles as the "already running" flag. Without this check each refresh would add
  // another pair of endless actions to the ring.
  if (m_hint->isVisible()) return;
  m_hint->setVisible(true);
  // 10 degrees every 0.2 s make 50 degrees a second, a full turn in 7.2 s. The opacity runs
  // independently, swinging between 204 and 102 with 0.75 s each way.
  m_hint->runAction(gx::GxRepeatForever::create(gx::GxRotateBy::create(0.2f, 10)));
  m_hint->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.75f, 204), gx::GxFadeTo::create(0.75f, 102))));
}

void EndTurnButton::hideEndTurnHint() {
  if (!m_hint->isVisible()) return;
  m_hint->setVisible(false);
  m_hint->stopAllActions();
}

void EndTurnButton::onButtonClicked(MenuButton* button) {
  // The flag is cleared before anything is dispatched, so a second tap that arrives while
  // receivers still handle the first one ends at this check.
  if (!getButton()->isClickable()) return;
  getButton()->setClickable(false);
  removeMarker();
  hideEndTurnHint();
  Message endTurn(kMsgEndTurnPressed);
  GameEventDispatcher::getInstance()->dispatch(&endTurn);
  reportElementUsed(kHudButtonNext);
}

PauseMenuButton* PauseMenuButton::create() { return createButton<PauseMenuButton>(); }

PauseMenuButton::PauseMenuButton()
    : KTZButton("hud_ingame_menu_button_out", "hud_ingame_menu_button_in", 0, nullptr, nullptr, 0, "") {}

PauseMenuButton::~PauseMenuButton() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool PauseMenuButton::init() {
  if (!KTZButton::init()) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {259, 208}) bus->addReceiver(this, type, 0);
  return true;
}

void PauseMenuButton::handleEvent(const Message& message) { handleTutorialMessage(message, kHudButtonMenu); }

void PauseMenuButton::onButtonClicked(MenuButton* button) {
  // Unlike the end-turn button there is no clickable check, so repeated taps each send the
  // message.
  removeMarker();
  Message back(kMsgBattleBackKey);
  GameEventDispatcher::getInstance()->dispatch(&back);
  reportElementUsed(kHudButtonMenu);
}

}  // namespace vorrak
