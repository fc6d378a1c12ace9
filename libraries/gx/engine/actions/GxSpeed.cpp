#include "actions/GxSpeed.h"

#include "base/GxLog.h"

namespace gx {

GxSpeed::~GxSpeed() { GX_SAFE_RELEASE(m_pInnerAction); }

GxSpeed* GxSpeed::create(GxFiniteTimeAction* action, float speed) {
  auto* result = new GxSpeed();
  result->initWithAction(action, speed);
  return gxAutorelease(result);
}

bool GxSpeed::initWithAction(GxFiniteTimeAction* action, float speed) {
  GX_ASSERT(action, "");
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_pInnerAction);
  m_pInnerAction = action;
  m_fSpeed = speed;
  return true;
}

GxObject* GxSpeed::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxSpeed*>(static_cast<GxObject*>(zone)) : new GxSpeed();
  GxAction::copyWithZone(static_cast<GxObject*>(copy));
  GxFiniteTimeAction* inner =
      m_pInnerAction ? gxAutorelease(static_cast<GxFiniteTimeAction*>(m_pInnerAction->copy())) : nullptr;
  copy->initWithAction(inner, m_fSpeed);
  return copy;
}

void GxSpeed::startWithTarget(GxNode* target) {
  GxAction::startWithTarget(target);
  if (m_pInnerAction) m_pInnerAction->startWithTarget(target);
}

void GxSpeed::stop() {
  if (m_pInnerAction) m_pInnerAction->stop();
  GxAction::stop();
}

void GxSpeed::step(float dt) {
  if (m_pInnerAction) m_pInnerAction->step(dt * m_fSpeed);
}

bool GxSpeed::isDone() { return !m_pInnerAction || m_pInnerAction->isDone(); }

GxSpeed* GxSpeed::reverse() { return m_pInnerAction ? GxSpeed::create(m_pInnerAction->reverse(), m_fSpeed) : nullptr; }

}  // namespace gx
