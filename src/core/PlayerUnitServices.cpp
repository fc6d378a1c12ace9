/*
 * Passes the units' questions on to the owning player and keeps no copy of the answers. A null
 * player counts as no owner: queries give null, an empty id or false, and list changes do nothing.
 */
#include "core/PlayerUnitServices.h"

#include "core/Player.h"

namespace vorrak {

const FactionData* PlayerUnitServices::getFactionData(Player* player) {
  return player ? player->getFactionData() : nullptr;
}

std::string PlayerUnitServices::getFactionId(Player* player) { return player ? player->getFactionId() : std::string(); }

bool PlayerUnitServices::isAi(Player* player) { return player && player->isAi(); }

void PlayerUnitServices::addUnit(Player* player, Unit* unit) {
  if (player) player->addUnit(unit);
}

void PlayerUnitServices::addMapObject(Player* player, Unit* unit) {
  if (player) player->addInactiveUnit(unit);
}

void PlayerUnitServices::removeUnit(Player* player, Unit* unit) {
  if (player) player->removeUnit(unit, true);
}

}  // namespace vorrak
