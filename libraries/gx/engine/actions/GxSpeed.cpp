/*
 * Wraps one action and forwards start, step and stop to it, scaling only the time step. Without an
 * inner action it counts as done and its steps do nothing.
 */
#include "actions/GxSpeed.h"

#include "base/GxLog.h"

namespace gx {

GxSpeed::~GxSpeed() { GX_SAFE_RELEASE(m_innerAction); }

GxSpeed* GxSpeed::create(GxFiniteTimeAction* action, float speed) {
  auto* result = new GxSpeed();
  result->initWithAction(action, speed);
  return gxAutorelease(result);
}

bool GxSpeed::initWithAction(GxFiniteTimeAction* action, float speed) {
  GX_ASSERT(action, "");
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_innerAction);
  m_innerAction = action;
  m_speed = speed;
  return true;
}

GxObject* GxSpeed::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxSpeed*>(static_cast<GxObject*>(zone)) : new GxSpeed();
  // The copy travels in the zone parameter, so the base method fills it instead of allocating
  // another.
  GxAction::copyWithZone(static_cast<GxObject*>(copy));
  GxFiniteTimeAction* inner =
      m_innerAction ? gxAutorelease(static_cast<GxFiniteTimeAction*>(m_innerAction->copy())) : nullptr;
  copy->initWithAction(inner, m_speed);
  return copy;
}

void GxSpeed::startWithTarget(GxNode* target) {
  GxAction::startWithTarget(target);
  if (m_innerAction) m_innerAction->startWithTarget(target);
}

void GxSpeed::stop() {
  // The inner action stops first, mirroring the start, where the base goes first.
  if (m_innerAction) m_innerAction->stop();
  GxAction::stop();
}

void GxSpeed::step(float dt) {
  // At speed 2 a step of 0.1 s advances the inner action by 0.2 s. The factor is read on each
  // step, so setSpeed acts from the next one.
  if (m_innerAction) m_innerAction->step(dt * m_speed);
}

bool GxSpeed::isDone() { return !m_innerAction || m_innerAction->isDone(); }

GxSpeed* GxSpeed::reverse() { return m_innerAction ? GxSpeed::create(m_innerAction->reverse(), m_speed) : nullptr; }

}  // namespace gx
