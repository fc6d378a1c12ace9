/*
 * Turns a unit's arrival on an object's area into an activation of that object, passing on which
 * way it was activated.
 */
#include "map/ActivationComponents.h"

#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

template <typename C>
C* createFor(InteractableObject* object) {
  auto* component = new C(object);
  return gx::gxCreated(component, component->init());
}

}  // namespace

MoveActivationComponent* MoveActivationComponent::create(InteractableObject* object) {
  return createFor<MoveActivationComponent>(object);
}

void MoveActivationComponent::onUnitMayUseChanged(Unit* unit) {
  // Only a computer player is turned away; a unit without a player still activates the object.
  if (!unit || (unit->getPlayer() && unit->getPlayer()->isAi())) return;
  getObject()->activate(unit, kActivationMove);
}

TrapActivationComponent* TrapActivationComponent::create(InteractableObject* object) {
  return createFor<TrapActivationComponent>(object);
}

void TrapActivationComponent::onUnitEntered(Unit* unit) {
  // Entering only stops the unit; the activation follows in onUnitMayUseChanged, with no test of
  // who owns the unit.
  if (unit) unit->executeTask(TaskData(OBJECT_TASK_STOP_MOVEMENT, 0, 0));
}

void TrapActivationComponent::onUnitMayUseChanged(Unit* unit) {
  if (unit) getObject()->activate(unit, kActivationTrap);
}

}  // namespace vorrak
