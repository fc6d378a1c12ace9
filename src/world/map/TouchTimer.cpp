/*
 * Times one touch at a time: arm starts the count, update adds frame times and sends the long
 * press once, and reset or forget ends it. Nothing advances until attachTo has scheduled the
 * update.
 */
#include "map/TouchTimer.h"

#include "GxDirector.h"
#include "core/GameObject.h"
#include "map/PlayerTouchInputComponent.h"
#include "units/TaskTypes.h"

namespace vorrak {

TouchTimer*& TouchTimer::instance() {
  // Returned by reference so that getInstance can fill it, while resetShared and forget can look
  // without creating a timer.
  static TouchTimer* timer = nullptr;
  return timer;
}

TouchTimer* TouchTimer::getInstance() {
  if (!instance()) {
    instance() = new TouchTimer();
    instance()->init();
  }
  return instance();
}

void TouchTimer::resetShared() {
  if (instance()) instance()->reset();
}

void TouchTimer::forget(PlayerTouchInputComponent* component) {
  if (instance() && instance()->m_component == component) instance()->reset();
}

void TouchTimer::reset() {
  m_component = nullptr;
  m_elapsed = 0;
  m_fired = false;
}

void TouchTimer::arm(PlayerTouchInputComponent* component) {
  m_component = component;
  m_elapsed = 0;
  m_fired = false;
}

void TouchTimer::attachTo(gx::GxNode* scene) {
  // The director may have been replaced since the timer was made.
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // A node can have only one parent, so it leaves the old scene first. With a null scene it stays
  // detached.
  removeFromParentAndCleanup(true);
  setScheduler(director->getScheduler());
  setActionManager(director->getActionManager());
  if (scene) scene->addChild(this);
  scheduleUpdate();
}

void TouchTimer::update(float dt) {
  if (!m_component || m_fired) return;
  m_elapsed += dt;
  if (m_elapsed < kLongPressTime) return;
  // Set before the task runs, so that a reset or arm made by its handler is not overwritten.
  m_fired = true;
  const gx::GxPoint start = m_component->getStartPoint();
  if (GameObject* owner = m_component->getOwner()) {
    const TaskData task(OBJECT_TASK_LONG_PRESS, TaskData::floatToValue(start.x), TaskData::floatToValue(start.y));
    owner->executeTask(task);
  }
}

}  // namespace vorrak
