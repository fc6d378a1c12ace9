/*
 * Looks after units without a player: a new one gets its context chained to the map's, a removed
 * one is taken off its parent. Units that have a player are left alone.
 */
#include "battle/NeutralHandler.h"

#include "battle/GameMessages.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "units/Unit.h"

namespace vorrak {

NeutralHandler* NeutralHandler::create() {
  auto* handler = new NeutralHandler();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(handler, kMsgUnitCreated, 0);
  bus->addReceiver(handler, kMsgUnitRemoved, 0);
  return gx::gxAutorelease(handler);
}

NeutralHandler::~NeutralHandler() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void NeutralHandler::handleEvent(const Message& message) {
  auto* unitMessage = dynamic_cast<const UnitMessage*>(&message);
  Unit* unit = unitMessage ? unitMessage->getUnit() : nullptr;
  if (!unit || unit->getPlayer()) return;
  if (message.getType() == kMsgUnitCreated) {
    // The unit's own map comes first, and the current map serves a unit that has none.
    HexMap* map = unit->getHexMap() ? unit->getHexMap() : HexMap::getCurrent();
    if (map && unit->getContext()) unit->getContext()->setParent(map->getContext());
  } else if (message.getType() == kMsgUnitRemoved) {
    // A unit without a parent is already detached and needs nothing more.
    if (unit->getParent()) unit->removeFromParentAndCleanup(true);
  }
}

}  // namespace vorrak
