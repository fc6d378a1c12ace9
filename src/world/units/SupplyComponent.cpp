/*
 * Creates the supply and transport components, which both refuse an owner that is not a Unit, and
 * keeps a unit's supply within its definition's capacity.
 */
#include "units/SupplyComponent.h"

#include <algorithm>

#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

template <typename C>
C* createComponent(Unit* unit, int id, const char* name) {
  auto* component = new C();
  // A failed component is deleted directly, since it has not yet been handed to the autorelease
  // pool.
  if (!component->init(unit, id, name)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

}  // namespace

SupplyComponent* SupplyComponent::create(Unit* unit, int id, const char* name) {
  return createComponent<SupplyComponent>(unit, id, name);
}

bool SupplyComponent::init(GameObject* owner, int id, const char* name) {
  m_unit = dynamic_cast<Unit*>(owner);
  return m_unit && Component::init(owner, id, name);
}

int SupplyComponent::getCapacity() const {
  const UnitData* definition = m_unit ? m_unit->getUnitData() : nullptr;
  // Without a definition the capacity is 0, so setSupply then stores 0 whatever it is given.
  return definition ? definition->supplyCapacity : 0;
}

// With a capacity of 10, 14 is stored as 10 and -3 as 0.
void SupplyComponent::setSupply(int value) { m_supply = std::max(0, std::min(value, getCapacity())); }

TransportComponent* TransportComponent::create(Unit* unit, int id, const char* name) {
  return createComponent<TransportComponent>(unit, id, name);
}

bool TransportComponent::init(GameObject* owner, int id, const char* name) {
  m_unit = dynamic_cast<Unit*>(owner);
  return m_unit && Component::init(owner, id, name);
}

}  // namespace vorrak
