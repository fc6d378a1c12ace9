#ifndef VORRAK_UNITS_UNITFACTORY_H
#define VORRAK_UNITS_UNITFACTORY_H

#include <map>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "core/ServiceSlot.h"
#include "data/AbilityProgress.h"

namespace vorrak {

class Component;
class HexMap;
class Unit;
class UnitData;

/// Prebuilt units by definition index; each entry holds one reference to its unit. Nothing
/// fills it yet, so every spawn builds a new unit.
class UnitSpawnPool : public gx::GxObject {
 public:
  static UnitSpawnPool* create();
  /// Releases every pooled unit.
  ~UnitSpawnPool() override;

  /// A pooled unit of the definition that only the pool holds, or null.
  Unit* take(int definitionIndex);
  /// Adds a unit under its definition index; retained.
  void add(int definitionIndex, Unit* unit);

 private:
  std::map<int, std::vector<Unit*>> m_units;
};

/// Components of a battle unit that other parts of the game make: each has its place in the
/// order of a unit's components, and the factory adds it there when the installed makers give
/// one (a missing one is left out, as a component whose init fails). Makers file the
/// component's name themselves.
enum class UnitComponentSlot {
  kHud,      ///< "hud_component"
  kEffects,  ///< UnitEffectComponent
};

/// The makers of the components of UnitComponentSlot; a battle installs its own, the defaults
/// make none.
class UnitComponentMakers : public ServiceSlot<UnitComponentMakers> {
 public:
  virtual ~UnitComponentMakers() = default;
  /// Autoreleased: the slot's component for the unit, or null.
  virtual Component* make(UnitComponentSlot slot, Unit* unit) { return nullptr; }
};

/// The one place where units are made: display units for screens outside the battle, and
/// battle units placed on the current map with an owner, a visual and the fixed set of
/// components of a unit's behaviour. It also takes units out of the battle. A process-wide
/// singleton.
class UnitFactory : public gx::GxObject {
 public:
  static UnitFactory* getInstance();
  UnitFactory();
  /// Releases the pool and the battle's units still held.
  ~UnitFactory() override;

  /// A unit with the definition's stats and abilities (taken from `abilities` when the list has
  /// them, else at level 1), without map, visual or components; autoreleased, null when its init
  /// fails.
  Unit* createDisplayUnit(const UnitData& definition, const std::vector<AbilityProgress>& abilities);
  /// A battle unit on (column, row) of the current map, registered under `actorId` and owned by
  /// the player at `playerIndex` of "player.list" (-1: the first player of the faction, or of
  /// the definition's faction when `factionId` is empty; none: no owner). An empty skin is
  /// "standard" or one of the definition's skins. Announced with task 1 and message 25.
  /// Autoreleased; null when it cannot be built.
  Unit* spawnUnit(int actorId, int definitionIndex, const std::string& name, const std::string& factionId, int column,
                  int row, int playerIndex, const std::string& skin, int lifeState);
  /// Takes the unit out of the battle: registry, task 2, its tiles, message 26, touch dispatch
  /// back on. The factory lets go of the unit.
  void removeUnit(Unit* unit);
  /// The same, announced with message 28 (the replay's removal).
  void removeUnitFromReplay(Unit* unit);
  /// Lets go of the battle units the factory still holds on the map (of every one for null):
  /// the battle's end.
  void releaseBattleUnits(HexMap* map = nullptr);

  UnitSpawnPool* getPool() const { return m_pool; }
  /// The battle units the factory holds, in the order they were built.
  const std::vector<Unit*>& getBattleUnits() const { return m_battleUnits; }

 private:
  /// A new unit with its definition, abilities, visual and the components of every unit; null
  /// when its init fails.
  Unit* buildUnit(int definitionIndex, const std::string& skin);
  std::string chooseSkin(const UnitData& definition, const std::string& skin) const;
  void addComponentsOfBattle(Unit* unit, int column, int row);
  void addSupply(Unit* unit);
  void addMade(Unit* unit, UnitComponentSlot slot);
  void remove(Unit* unit, int messageType);

  UnitSpawnPool* m_pool = nullptr;   ///< retained
  std::vector<Unit*> m_battleUnits;  ///< the reference each build takes; retained
};

}  // namespace vorrak

#endif
