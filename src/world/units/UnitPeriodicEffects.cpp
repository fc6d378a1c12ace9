/*
 * Applies a unit's turn effects and then reports completion. A request normally waits as an action
 * on the unit's map; without a map it is carried out at once, and the finish task cuts the wait
 * short. Each route ends in applyAndComplete, which clears the running state before it tells the
 * unit's handlers and then the event bus.
 */
#include "units/UnitPeriodicEffects.h"

#include "actions/GxActionComposition.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

UnitPeriodicEffects* UnitPeriodicEffects::create(Unit* unit, int id, const char* name) {
  auto* component = new UnitPeriodicEffects();
  if (!component->init(unit, id, name)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

UnitPeriodicEffects::~UnitPeriodicEffects() {
  dropPendingAction();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

bool UnitPeriodicEffects::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_unit = dynamic_cast<Unit*>(owner);
  if (!m_unit) return false;
  m_unit->registerTaskHandler(OBJECT_TASK_FINISH_NOW, this);
  m_unit->registerTaskHandler(OBJECT_TASK_PERIODIC_EFFECTS, this);
  return true;
}

void UnitPeriodicEffects::handleTask(const TaskData& task) {
  if (!m_unit) return;
  if (task.getType() == OBJECT_TASK_PERIODIC_EFFECTS) {
    // In other life states nothing starts and no completion is reported.
    if (m_unit->getLifeState() != 1) return;
    m_running = true;
    HexMap* map = m_unit->getHexMap();
    if (!map) {
      applyAndComplete();
      return;
    }
    // A repeated request replaces the waiting one, so the effects are not applied twice.
    dropPendingAction();
    m_pendingAction = gx::GxSequence::create(solvane::LambdaAction::create([this] { applyAndComplete(); }), nullptr);
    m_pendingAction->retain();
    map->runAction(m_pendingAction);
  } else if (task.getType() == OBJECT_TASK_FINISH_NOW && m_running && m_pendingAction) {
    // The wait is cancelled first, or the map could run the effects a second time.
    dropPendingAction();
    applyAndComplete();
  }
}

void UnitPeriodicEffects::dispose() {
  dropPendingAction();
  m_running = false;
  Component::dispose();
}

void UnitPeriodicEffects::applyAndComplete() {
  Unit* unit = m_unit;
  // Held so that the unit outlives the effects and handlers, whichever references they drop.
  unit->retain();
  unit->applyTurnEffects();
  m_running = false;
  dropPendingAction();
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS_DONE));
  GameEventDispatcher::getInstance()->post(new UnitMessage(kMsgUnitTurnStartEnded, unit));
  unit->release();
}

void UnitPeriodicEffects::dropPendingAction() {
  if (!m_pendingAction) return;
  gx::GxAction* action = m_pendingAction;
  // Cleared before stopping, so a nested call finds nothing to release twice.
  m_pendingAction = nullptr;
  if (m_unit && m_unit->getHexMap()) m_unit->getHexMap()->stopAction(action);
  action->release();
}

}  // namespace vorrak
