#ifndef VORRAK_CORE_PLAYERUNITSERVICES_H
#define VORRAK_CORE_PLAYERUNITSERVICES_H

#include "units/UnitServices.h"

namespace vorrak {

/// The units' questions about their owners answered by the players themselves: faction, kind
/// and unit lists. A battle installs it, or its own services built on it; the ability and
/// balance answers stay the defaults.
class PlayerUnitServices : public UnitServices {
 public:
  const FactionData* getFactionData(Player* player) override;
  std::string getFactionId(Player* player) override;
  bool isAi(Player* player) override;
  /// Player::addUnit.
  void addUnit(Player* player, Unit* unit) override;
  /// A dead unit goes to the player's inactive units.
  void addMapObject(Player* player, Unit* unit) override;
  /// Out of the player's lists, released.
  void removeUnit(Player* player, Unit* unit) override;
};

}  // namespace vorrak

#endif
