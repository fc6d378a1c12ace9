#ifndef VORRAK_UNITS_UNITINFLUENCECOMPONENT_H
#define VORRAK_UNITS_UNITINFLUENCECOMPONENT_H

#include "core/Component.h"
#include "core/IGameEventReceiver.h"
#include "map/InfluenceMap.h"

namespace vorrak {

class DataChunk;
class EmpathyComponent;
class GameObject;
class HexMap;
class Unit;

/// How strongly the units a unit knows are felt on each tile ("influence"), for the computer
/// player: the ally grid weighs each unit by the unit's affinity share for it, the enemy grid by
/// its hostility share (its empathy). Both fade at each of its player's turn starts, take the
/// present positions at the end of its turns and after another player's replay, and are saved
/// with the unit as chunks 11 and 12.
class UnitInfluenceComponent : public Component, public IGameEventReceiver {
 public:
  static constexpr const char* kName = "influence";

  /// Autoreleased and enabled, with both grids on the unit's map; null when init fails.
  static UnitInfluenceComponent* create(Unit* unit, int id, const char* name);
  /// The object's "influence" component, or null.
  static UnitInfluenceComponent* getFrom(GameObject* object);
  explicit UnitInfluenceComponent(HexMap* map) : m_allyMap(map), m_enemyMap(map) {}
  ~UnitInfluenceComponent() override;

  /// False, disabled, without a unit; keeps the unit's empathy component and enables itself.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Messages 7, 11 and 3; tasks 4 and 5.
  void enable() override;
  void disable() override;
  void handleTask(const TaskData& task) override;
  void handleEvent(const Message& message) override;

  const InfluenceMap& getAllyMap() const { return m_allyMap; }
  const InfluenceMap& getEnemyMap() const { return m_enemyMap; }
  /// Spreads the present influence into either grid (null for none) and counts one update in
  /// each grid given.
  void refresh(InfluenceMap* allies, InfluenceMap* enemies) const;
  /// Copies with the present influence added.
  InfluenceMap getRefreshedAllyMap() const;
  InfluenceMap getRefreshedEnemyMap() const;
  /// A grid without history that holds only the present enemy influence.
  InfluenceMap getCurrentEnemyMap() const;
  /// The normalised product of the two refreshed copies.
  InfluenceMap getFrontMap() const;

  /// Appends the ally grid as chunk 11 and the enemy grid as chunk 12 to a unit's component chunk.
  void writeChunks(DataChunk* componentChunk) const;
  /// Reads each child 11 into the ally grid and each child 12 into the enemy grid. A grid of
  /// another size is passed over; a damaged one is refused with one log line and the grid kept.
  void readChunks(DataChunk* componentChunk);

 private:
  Unit* m_unit = nullptr;                 ///< not retained
  EmpathyComponent* m_empathy = nullptr;  ///< not retained; may be null
  InfluenceMap m_allyMap;
  InfluenceMap m_enemyMap;
};

}  // namespace vorrak

#endif
