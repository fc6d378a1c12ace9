/*
 * Tells whether a placed unit still counts on the map, alive or as a body.
 */
#include "units/Unit.h"

#include "data/UnitData.h"

namespace vorrak {

bool Unit::isPresentOnMap(Unit* unit) {
  if (!unit || !unit->getMapObject()) return false;
  if (unit->m_lifeState == 1) return true;
  return unit->m_unitData && unit->m_unitData->keepsBody && !unit->m_died;
}

}  // namespace vorrak
