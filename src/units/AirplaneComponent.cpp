/*
 * Keeps an airplane's landed state and fuel, and gives the unit a higher priority in flight than
 * on the ground; a new component is landed with 1 fuel until initFuel copies the unit's action
 * points.
 */
#include "units/AirplaneComponent.h"

#include "units/Unit.h"

namespace vorrak {

AirplaneComponent* AirplaneComponent::create(Unit* unit) {
  auto* component = new AirplaneComponent();
  if (!component->init(unit)) {
    // Not yet autoreleased, so it is deleted directly.
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

bool AirplaneComponent::init(Unit* unit) {
  if (!Component::init(unit, 0, "airplane")) return false;
  m_unit = unit;
  return true;
}

void AirplaneComponent::initFuel() { m_fuel = getUnitActionPoints(); }

int AirplaneComponent::getUnitActionPoints() const { return m_unit ? m_unit->getAP() : 0; }

void AirplaneComponent::setLandedAtSpawn() {
  m_landed = true;
  if (m_unit) m_unit->setLayerAndPriority(7, 5);
}

void AirplaneComponent::setFlyingAtSpawn() {
  m_landed = false;
  if (m_unit) m_unit->setLayerAndPriority(7, 7);
}

}  // namespace vorrak
