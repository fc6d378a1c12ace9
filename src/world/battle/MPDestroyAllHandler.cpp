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
  for (int type : {kMsgUnsent59, kMsgUnsent49, kMsgUnsent55, kMsgUnsent97, int(kMsgUnitRemoved), kMsgUnsent63,
                   int(kMsgUnitMovement64)}) {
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
    case kMsgUnsent49:
      if (auto* interaction = dynamic_cast<const UnitInteractionMessage*>(&message)) {
        if (Unit* source = interaction->getSource()) checkPlayer(Player::getOpponent(source->getPlayer()));
      }
      return;
    case kMsgUnitRemoved:
    case kMsgUnsent55:
    case kMsgUnsent59:
    case kMsgUnsent63:
    case kMsgUnitMovement64:
    case kMsgUnsent97:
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
