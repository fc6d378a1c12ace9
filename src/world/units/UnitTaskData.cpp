/*
 * Keeps units referenced for as long as a task that carries them exists: constructors retain,
 * destructors release the same pointers, and null units are passed over on both sides.
 */
#include "units/UnitTaskData.h"

#include "units/Unit.h"

namespace vorrak {

namespace {

void retainUnit(Unit* unit) {
  if (unit) unit->retain();
}

void releaseUnit(Unit* unit) {
  if (unit) unit->release();
}

}  // namespace

UnitTaskData::UnitTaskData(int type, Unit* unit, int firstValue, int secondValue)
    : TaskData(type, firstValue, secondValue), m_unit(unit) {
  retainUnit(m_unit);
}

UnitTaskData::~UnitTaskData() { releaseUnit(m_unit); }

UnitInteractionTaskData::UnitInteractionTaskData(int type, Unit* source, Unit* target)
    : TaskData(type), m_source(source), m_target(target) {
  // A unit that is both source and target is retained twice and released twice, so its count still
  // balances.
  retainUnit(m_source);
  retainUnit(m_target);
}

UnitInteractionTaskData::~UnitInteractionTaskData() {
  releaseUnit(m_target);
  releaseUnit(m_source);
}

}  // namespace vorrak
