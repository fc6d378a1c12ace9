#ifndef VORRAK_UNITS_UNITSERVICES_H
#define VORRAK_UNITS_UNITSERVICES_H

#include <string>

namespace vorrak {

class AbilityData;
class AbilityFormula;
class AbilityProgress;
class MapObject;
class Player;
class Unit;
class UnitCooldowns;
struct FactionData;

/// What units ask of the players, the ability formulas and the balance rules, which are built
/// apart. The default answers from the stored data alone (constant formulas, no owner lists);
/// a battle installs the full one, tests install doubles.
class UnitServices {
 public:
  virtual ~UnitServices() = default;

  /// The installed services; the default ones when none is installed.
  static UnitServices& get();
  /// Not owned; null restores the default.
  static void install(UnitServices* services);

  // The owning player.
  /// Null without faction.
  virtual const FactionData* getFactionData(Player* player);
  virtual std::string getFactionId(Player* player);
  /// True for the computer and the neutral player.
  virtual bool isAi(Player* player);
  /// The player's list of units; adds when absent and retains.
  virtual void addUnit(Player* player, Unit* unit);
  /// The player's list of map objects (dead units among them); adds when absent and retains.
  virtual void addMapObject(Player* player, Unit* unit);
  /// Takes the unit out of both lists.
  virtual void removeUnit(Player* player, Unit* unit);

  // Ability numbers, evaluated for a unit and its progress of the ability.
  /// The ability's cost in one resource (0 health, 1 action points, 2 mana).
  virtual float getResourceCost(const AbilityData& ability, Unit& unit, const AbilityProgress& progress, int kind);
  virtual bool checkCastConditions(const AbilityData& ability, Unit& caster, const AbilityProgress& progress);
  /// A formula's value as a float; target may be null.
  virtual float getFloat(const AbilityFormula& formula, Unit& caster, Unit* target, const AbilityProgress& progress);
  /// A condition formula; an empty one is true.
  virtual bool getBool(const AbilityFormula& formula, Unit& caster, Unit* target, const AbilityProgress& progress);
  /// A new autoreleased cooldown handler for a unit; the default makes none.
  virtual UnitCooldowns* createCooldowns(Unit& unit);

  // Balance.
  virtual int computeRandomGoldValue(int minimum, int maximum, int level);
  virtual int computeGoldLoot(int base, int level);
  /// True while the battle's actions are recorded.
  virtual bool isRecordingActions() { return false; }
  /// The achievements hear of a revival.
  virtual void onUnitRevived(Unit& unit, int deathCount) {}
};

}  // namespace vorrak

#endif
