#include "units/UnitDeath.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxCallFunc.h"
#include "battle/GameMessages.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

void dispatchUnitDeath(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

UnitDeath* UnitDeath::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitDeath();
  return gx::gxCreated(component, component->init(owner, id, name));
}

UnitDeath::~UnitDeath() { dispose(); }

bool UnitDeath::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_unit = dynamic_cast<Unit*>(owner);
  GX_SAFE_RELEASE(m_map);
  m_map = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_map);
  if (!m_unit) return false;
  for (int type : {OBJECT_TASK_DEATH_STARTED.value, OBJECT_TASK_UNIT_DIED.value, OBJECT_TASK_ATTACK_FINISHED.value,
                   OBJECT_TASK_KILL.value, OBJECT_TASK_DEATH_FINISHED.value, OBJECT_TASK_ABILITY_APPLIED.value,
                   OBJECT_TASK_PERIODIC_EFFECTS_DONE.value}) {
    m_unit->registerTaskHandler(type, this);
  }
  return true;
}

void UnitDeath::dispose() {
  stopWait();
  // The map is let go with the unit's components, so that a battle's map ends with it.
  GX_SAFE_RELEASE_NULL(m_map);
  Component::dispose();
}

void UnitDeath::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_UNIT_DIED:
      m_unit->executeTask(TaskData(OBJECT_TASK_HIDE_WARNING));
      break;
    case OBJECT_TASK_KILL:
      startDeath();
      break;
    case OBJECT_TASK_DEATH_FINISHED:
      onDeathFinished();
      break;
    default:
      break;
  }
}

void UnitDeath::startDeath() {
  m_dying = true;
  dispatchUnitDeath(UnitMessage(kMsgUnitDying, m_unit));
  const bool wasAlive = m_unit->isAlive();
  const int deaths = m_unit->getDeathCount();
  // Health 0 runs the death check, and with it the unit's one death (task 18 and all it
  // brings). A proc may keep the unit alive, or put its death off to the end of a cast: then
  // there is no death to play here.
  m_unit->setHealth(0);
  if (m_unit->isAlive()) {
    m_dying = false;
    return;
  }
  m_unit->executeTask(TaskData(OBJECT_TASK_DEATH_STARTED));
  // A unit killed again after its death still has its components told, once.
  if (!wasAlive && m_unit->getDeathCount() == deaths)
    m_unit->executeTask(CombatTaskData(OBJECT_TASK_UNIT_DIED, m_unit, m_unit, false));
  const float delay = m_unit->isHidden() ? 0.0f
                                         : Utility::getBlackboard()->getFloat(kKeyAnimationSpeed) *
                                               m_unit->getContext()->getFloat(kKeyImpactDuration);
  // The wait runs on the map: a representation without remains leaves the map while it plays its
  // death, and its actions would stop with it.
  gx::GxNode* host = m_map ? static_cast<gx::GxNode*>(m_map) : m_unit->getMapRepresentation();
  if (!host) {
    finishDeath();
    return;
  }
  stopWait();
  m_wait = gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(delay),
      gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&UnitDeath::finishDeath)));
  m_wait->setTag(kDeathActionTag);
  m_wait->retain();
  m_waitHost = host;
  host->runAction(m_wait);
}

void UnitDeath::stopWait() {
  if (!m_wait) return;
  gx::GxAction* wait = m_wait;
  m_wait = nullptr;
  if (!wait->isDone()) m_waitHost->stopAction(wait);
  wait->release();
}

void UnitDeath::finishDeath() {
  m_unit->retain();
  m_unit->executeTask(TaskData(OBJECT_TASK_DEATH_FINISHED));
  dispatchUnitDeath(UnitMessage(kMsgUnitDied, m_unit));
  m_unit->release();
}

void UnitDeath::onDeathFinished() {
  // The representation plays its own dying and leaving as actions: only the death's wait stops.
  stopWait();
  if (Unit::isActiveSelection(m_unit)) m_unit->executeTask(TaskData(OBJECT_TASK_TAP));
  // Remains keep their tiles, as after a load: a body stands where the unit fell.
  UnitMapRepresentation* representation = m_unit->getMapRepresentation();
  if (m_map && !(representation && representation->leavesRemains())) m_map->vacateTiles(m_unit);
  m_dying = false;
}

}  // namespace vorrak
