#ifndef VORRAK_UNITS_SUMMONLISTMESSAGE_H
#define VORRAK_UNITS_SUMMONLISTMESSAGE_H

#include <string>

#include "core/Coordinate.h"
#include "core/Message.h"
#include "data/AbilityProgress.h"

namespace vorrak {

class Unit;
struct UnitSpawnList;

/// Message 69: a summoning effect asks the map to spawn a list of units around a tile. Built
/// and dispatched by the effect; the map's spawn placement answers it.
class SummonListMessage : public Message {
 public:
  /// The summoner (null when the caster is not a unit) and the spawn list are not owned.
  SummonListMessage(int type, Unit* summoner, const UnitSpawnList* spawnList, const AbilityProgress& ability,
                    const Coordinate& tile, std::string name, int value, int formulaValue)
      : Message(type),
        m_summoner(summoner),
        m_spawnList(spawnList),
        m_tile(tile),
        m_ability(ability),
        m_name(std::move(name)),
        m_value(value),
        m_formulaValue(formulaValue) {}

  Unit* getSummoner() const { return m_summoner; }
  /// Null for a list the level does not have: an empty list.
  const UnitSpawnList* getSpawnList() const { return m_spawnList; }
  const Coordinate& getTile() const { return m_tile; }
  /// A copy of the summoning ability's progress; its level counts.
  const AbilityProgress& getAbility() const { return m_ability; }
  /// The caster's name followed by "_spawn".
  const std::string& getName() const { return m_name; }
  /// A number of the effect's definition.
  int getValue() const { return m_value; }
  /// The effect's formula evaluated for the caster.
  int getFormulaValue() const { return m_formulaValue; }

 private:
  Unit* m_summoner;
  const UnitSpawnList* m_spawnList;
  Coordinate m_tile;
  AbilityProgress m_ability;
  std::string m_name;
  int m_value;
  int m_formulaValue;
};

}  // namespace vorrak

#endif
