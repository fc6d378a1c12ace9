/*
 * Timing base for actions that run over a span of time, plus a plain delay and an empty filler
 * action. A start resets the clock, each step adds the frame time and hands update a progress
 * value, and isDone compares the clock with the duration.
 */
#include "actions/GxActionInterval.h"

#include <algorithm>
#include <cfloat>

#include "base/GxLog.h"

namespace gx {

// Only an exact 0 is replaced, which keeps the progress division defined.
float gxIntervalDuration(float duration) { return duration == 0 ? FLT_EPSILON : duration; }

GxActionInterval* GxActionInterval::create(float duration) {
  auto* action = new GxActionInterval();
  action->initWithDuration(duration);
  return gxAutorelease(action);
}

bool GxActionInterval::initWithDuration(float duration) {
  m_duration = gxIntervalDuration(duration);
  m_elapsed = 0;
  m_firstTick = true;
  return true;
}

GxObject* GxActionInterval::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxActionInterval>(zone);
  GxAction::copyWithZone(static_cast<GxObject*>(copy));
  // Runs the init again, so a copy taken in mid-run begins with a clean clock.
  copy->initWithDuration(m_duration);
  return copy;
}

// A zero-length action is not done after its first step, because elapsed 0 is still below
// FLT_EPSILON; the next normal frame finishes it.
bool GxActionInterval::isDone() { return m_elapsed >= m_duration; }

void GxActionInterval::startWithTarget(GxNode* target) {
  GxFiniteTimeAction::startWithTarget(target);
  m_elapsed = 0;
  m_firstTick = true;
}

void GxActionInterval::step(float dt) {
  if (m_firstTick) {
    // The first frame's delta belongs to the time before the start.
    m_firstTick = false;
    m_elapsed = 0;
  } else {
    m_elapsed += dt;
  }
  // With a duration of 2, an elapsed time of 0.5 gives 0.25, and 2.5 is clamped to 1, so a late
  // frame cannot overshoot.
  update(std::max(0.0f, std::min(1.0f, m_elapsed / std::max(m_duration, FLT_EPSILON))));
}

GxActionInterval* GxActionInterval::reverse() {
  GX_ASSERT(false, "GxIntervalAction: reverse not implemented.");
  return nullptr;
}

void GxActionInterval::setAmplitudeRate(float) { GX_ASSERT(false, ""); }

float GxActionInterval::getAmplitudeRate() {
  GX_ASSERT(false, "");
  return 0;
}

ExtraAction* ExtraAction::create() { return gxAutorelease(new ExtraAction()); }

GxObject* ExtraAction::copyWithZone(GxZone*) { return new ExtraAction(); }

ExtraAction* ExtraAction::reverse() { return create(); }

GxDelayTime* GxDelayTime::create(float duration) {
  auto* action = new GxDelayTime();
  action->initWithDuration(duration);
  return gxAutorelease(action);
}

GxObject* GxDelayTime::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxDelayTime>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

// Waiting is the same in both directions, so the reverse is a new delay of equal length.
GxDelayTime* GxDelayTime::reverse() { return create(m_duration); }

}  // namespace gx
