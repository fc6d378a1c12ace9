/*
 * Drives a progress timer's percentage in a straight line over the action's duration. Starting
 * casts the target to a timer and keeps the pointer, update writes the blended value, and stop
 * drops the pointer. One action reads its start value from the timer, the other is given both
 * ends. On any other kind of node they run their time without effect.
 */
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
  m_to = percent;
  return true;
}

GxObject* GxProgressTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxProgressTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The start value is not passed on, because the copy reads its own when it starts.
  copy->initWithDuration(m_duration, m_to);
  return copy;
}

void GxProgressTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_timer = timerOf(target);
  // Read at each start, so running the action again continues from what the timer shows then.
  m_from = m_timer ? m_timer->getPercentage() : 0;
  // A full bar animates from empty.
  if (m_from == 100) m_from = 0;
}

void GxProgressTo::stop() {
  // The pointer is not retained, so it is kept only while the action runs.
  m_timer = nullptr;
  GxActionInterval::stop();
}

void GxProgressTo::update(float t) {
  // Going from 20 to 80, t = 0.5 gives 50.
  if (m_timer) m_timer->setPercentage(m_from + (m_to - m_from) * t);
}

GxProgressFromTo* GxProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  auto* action = new GxProgressFromTo();
  action->initWithDuration(duration, fromPercentage, toPercentage);
  return gxAutorelease(action);
}

bool GxProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
  GxActionInterval::initWithDuration(duration);
  m_from = fromPercentage;
  m_to = toPercentage;
  return true;
}

GxObject* GxProgressFromTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxProgressFromTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_from, m_to);
  return copy;
}

void GxProgressFromTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_timer = timerOf(target);
}

void GxProgressFromTo::stop() {
  m_timer = nullptr;
  GxActionInterval::stop();
}

void GxProgressFromTo::update(float t) {
  // A start of 100 is kept here, so 100 to 0 really runs down and shows 75 at t = 0.25.
  if (m_timer) m_timer->setPercentage(m_from + (m_to - m_from) * t);
}

GxActionInterval* GxProgressFromTo::reverse() { return create(m_duration, m_to, m_from); }

}  // namespace gx
