#ifndef VORRAK_UNITS_UNIT_H
#define VORRAK_UNITS_UNIT_H

#include <cstdint>

#include "core/ActorObject.h"
#include "core/GameObject.h"

namespace vorrak {

class UnitData;

/// A unit on the battle map: a game object with an actor id. So far its bases and the state the
/// sight range reads.
class Unit : public GameObject, public ActorObject {
 public:
  /// 1 alive, 0 dead.
  int32_t getLifeState() const { return m_lifeState; }
  /// Set when the unit has died for good.
  bool hasDied() const { return m_died; }
  /// The unit's definition, or null.
  const UnitData* getUnitData() const { return m_unitData; }

  /// True for a placed unit that is alive, or whose definition keeps its body on the map until
  /// it has died for good.
  static bool isPresentOnMap(Unit* unit);

 protected:
  int32_t m_lifeState = 1;
  bool m_died = false;
  const UnitData* m_unitData = nullptr;
};

}  // namespace vorrak

#endif
