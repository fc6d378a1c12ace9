/*
 * Schedules the end of a battle once a side has run out of units. Each message it acts on leads to
 * one player, whose active unit list is then checked; inactive units do not count there, so a side
 * left with only those loses too. The handler hears the dispatcher from init until its destructor
 * runs.
 */
#include "battle/MPDestroyAllHandler.h"

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "battle/TurnHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "units/Unit.h"

namespace vorrak {

MPDestroyAllHandler* MPDestroyAllHandler::create(GameScene* scene, gx::GxArray* players) {
  auto* handler = new MPDestroyAllHandler();
  if (!handler->init(scene, players)) {
    delete handler;
    return nullptr;
  }
  return gx::gxAutorelease(handler);
}

bool MPDestroyAllHandler::init(GameScene* scene, gx::GxArray* players) {
  setGameScene(scene);
  GX_SAFE_RETAIN(players);
  m_players = players;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {kMsgRecordedKind8Ends, kMsgRecordedKind3Ends, kMsgRecordedKind6Ends, kMsgRecordedKind12Or13,
                   int(kMsgUnitRemoved), kMsgSideMayBeEmpty, int(kMsgManaRunOutMoving)}) {
    bus->addReceiver(this, type, 1000);
  }
  return true;
}

MPDestroyAllHandler::~MPDestroyAllHandler() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE_NULL(m_players);
}

void MPDestroyAllHandler::handleEvent(const Message& message) {
  if (PlayerServices::get().hasReplay()) return;
  GameScene* scene = getGameScene();
  TurnHandler* turns = scene ? scene->getTurnHandler() : nullptr;
  if (!turns || turns->getRoundNumber() == 0) return;
  switch (message.getType()) {
    case kMsgRecordedKind3Ends:
      // The source's opponent is checked here, not the source's own side: when a unit of player A
      // is the source, B's list is examined, and if it is empty A wins as the opponent of B.
      if (auto* interaction = dynamic_cast<const UnitInteractionMessage*>(&message)) {
        if (Unit* source = interaction->getSource()) checkPlayer(Player::getOpponent(source->getPlayer()));
      }
      return;
    case kMsgUnitRemoved:
    case kMsgRecordedKind6Ends:
    case kMsgRecordedKind8Ends:
    case kMsgSideMayBeEmpty:
    case kMsgManaRunOutMoving:
    case kMsgRecordedKind12Or13:
      if (auto* unitMessage = dynamic_cast<const UnitMessage*>(&message)) {
        if (Unit* unit = unitMessage->getUnit()) checkPlayer(unit->getPlayer());
      }
      return;
    default:
      return;
  }
}

void MPDestroyAllHandler::checkPlayer(Player* player) {
  // No draw is offered: a side that still has units ends nothing.
  if (player && player->getUnitList().empty()) scheduleGameEnd(Player::getOpponent(player));
}

}  // namespace vorrak
