#include "actions/GxActionProgress.h"

#include "effects/GxProgressTimer.h"

namespace gx {

namespace {
// Looked up once per run: the updates reuse it every frame.
GxProgressTimer* timerOf(GxNode* node) { return dynamic_cast<GxProgressTimer*>(node); }
}  // namespace

GxProgressTo* GxProgressTo::create(float duration, float percent) {
  auto* action = new GxProgressTo();
  action->initWithDuration(duration, percent);
  return gxAutorelease(action);
}

bool GxProgressTo::initWithDuration(float duration, float percent) {
  GxActionInterval::initWithDuration(duration);
  m_fTo = percent;
  return true;
}

GxObject* GxProgressTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxProgressTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fTo);
  return copy;
}

void GxProgressTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pTimer = timerOf(target);
  m_fFrom = m_pTimer ? m_pTimer->getPercentage() : 0;
  // A full bar animates from empty.
  if (m_fFrom == 100) m_fFrom = 0;
}

void GxProgressTo::stop() {
  m_pTimer = nullptr;
  GxActionInterval::stop();
}

void GxProgressTo::update(float t) {
  if (m_pTimer) m_pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

GxProgressFromTo* GxProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  auto* action = new GxProgressFromTo();
  action->initWithDuration(duration, fromPercentage, toPercentage);
  return gxAutorelease(action);
}

bool GxProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
  GxActionInterval::initWithDuration(duration);
  m_fFrom = fromPercentage;
  m_fTo = toPercentage;
  return true;
}

GxObject* GxProgressFromTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxProgressFromTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
  return copy;
}

void GxProgressFromTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pTimer = timerOf(target);
}

void GxProgressFromTo::stop() {
  m_pTimer = nullptr;
  GxActionInterval::stop();
}

void GxProgressFromTo::update(float t) {
  if (m_pTimer) m_pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

GxActionInterval* GxProgressFromTo::reverse() { return create(m_fDuration, m_fTo, m_fFrom); }

}  // namespace gx
