/*
 * Changes the pacing of an interval action by wrapping it: the wrapper lasts as long as the inner
 * action, but its update passes on a curve's value in place of t. GxActionEase does the shared
 * work of owning, starting, stopping and copying the inner action, and subclasses add a rate or
 * period, a curve and a matching reverse. startWithTarget has to come before update, so that the
 * inner action has its target. Curve values are not clamped here, so an inner action can receive
 * progress below 0 or above 1. Reversing reverses the inner action too and wraps it in a
 * counterpart curve.
 */
#include "actions/GxActionEase.h"

#include "actions/GxEaseCurves.h"
#include "base/GxLog.h"

namespace gx {

namespace {

// initWithAction is looked up on T at compile time: classes with a rate or period take their
// two-argument version, the others the one in GxActionEase.
template <typename T, typename... Args>
T* makeEase(GxActionInterval* action, Args... args) {
  auto* ease = new T();
  return gxCreated(ease, ease->initWithAction(action, args...));
}

}  // namespace

GxActionEase::~GxActionEase() { GX_SAFE_RELEASE(m_inner); }

GxActionEase* GxActionEase::create(GxActionInterval* action) { return makeEase<GxActionEase>(action); }

bool GxActionEase::initWithAction(GxActionInterval* action) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  // Equal durations let the wrapper's t stand for the inner action's progress before the curve is
  // applied.
  initWithDuration(action->getDuration());
  // Retained before the old one is released, so passing the action already held does not destroy
  // it.
  action->retain();
  GX_SAFE_RELEASE(m_inner);
  m_inner = action;
  return true;
}

// Also serves the subclasses: they create an object of their own type and pass it up, and
// gxZoneCopy picks it up here to be filled in. The init called below is the one-argument version,
// so a subclass has to copy its own rate or period.
GxObject* GxActionEase::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxActionEase>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAction(gxAutorelease(static_cast<GxActionInterval*>(m_inner->copy())));
  return copy;
}

void GxActionEase::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  // The wrapper and the inner action share one target; the inner action is the one that changes
  // it.
  m_inner->startWithTarget(target);
}

void GxActionEase::stop() {
  m_inner->stop();
  GxActionInterval::stop();
}

void GxActionEase::update(float t) { m_inner->update(t); }

// `create` means GxActionEase::create here, so a subclass with a curve has to override reverse or
// its reversal would lose that curve.
GxActionInterval* GxActionEase::reverse() { return create(m_inner->reverse()); }

GxEaseRateAction* GxEaseRateAction::create(GxActionInterval* action, float rate) {
  return makeEase<GxEaseRateAction>(action, rate);
}

bool GxEaseRateAction::initWithAction(GxActionInterval* action, float rate) {
  // A null action fails before the rate is stored.
  if (!GxActionEase::initWithAction(action)) return false;
  m_rate = rate;
  return true;
}

GxObject* GxEaseRateAction::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxEaseRateAction>(zone);
  GxActionEase::copyWithZone(static_cast<GxObject*>(copy));
  // The base copy knows nothing of the rate; without this line the copy would keep the initial 0.
  copy->m_rate = m_rate;
  return copy;
}

// The rate must not be 0, as its reciprocal is taken here.
GxActionInterval* GxEaseRateAction::reverse() { return create(m_inner->reverse(), 1 / m_rate); }

GxEaseIn* GxEaseIn::create(GxActionInterval* action, float rate) { return makeEase<GxEaseIn>(action, rate); }

// Creating a GxEaseIn keeps the curve in the copy; GxEaseRateAction then fills in the inner action
// and the rate.
GxObject* GxEaseIn::copyWithZone(GxZone* zone) {
  return GxEaseRateAction::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseIn>(zone)));
}

// With rate 2, half the time gives 0.5^2 = 0.25 of the way: a slow start and a fast finish. Rate 1
// leaves t unchanged.
void GxEaseIn::update(float t) { m_inner->update(gxEaseIn(t, m_rate)); }

// The reciprocal rate gives the inverse curve: rate 2 maps 0.5 to 0.25, and its reversal with rate
// 0.5 maps 0.25 back to 0.5.
GxActionInterval* GxEaseIn::reverse() { return create(m_inner->reverse(), 1 / m_rate); }

GxEaseOut* GxEaseOut::create(GxActionInterval* action, float rate) { return makeEase<GxEaseOut>(action, rate); }

GxObject* GxEaseOut::copyWithZone(GxZone* zone) {
  return GxEaseRateAction::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseOut>(zone)));
}

// With rate 2, a quarter of the time already gives 0.25^(1/2) = 0.5 of the way.
void GxEaseOut::update(float t) { m_inner->update(gxEaseOut(t, m_rate)); }

// Rate 2 becomes 0.5, which turns the exponent from 1/2 into 2, so the reversed action starts
// slowly.
GxActionInterval* GxEaseOut::reverse() { return create(m_inner->reverse(), 1 / m_rate); }

GxEaseInOut* GxEaseInOut::create(GxActionInterval* action, float rate) { return makeEase<GxEaseInOut>(action, rate); }

GxObject* GxEaseInOut::copyWithZone(GxZone* zone) {
  return GxEaseRateAction::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseInOut>(zone)));
}

void GxEaseInOut::update(float t) { m_inner->update(gxEaseInOut(t, m_rate)); }

// Keeps the rate, unlike the in and out forms: the two halves mirror each other, so the same curve
// also fits the reversed action.
GxActionInterval* GxEaseInOut::reverse() { return create(m_inner->reverse(), m_rate); }

GxEaseElastic* GxEaseElastic::create(GxActionInterval* action, float period) {
  return makeEase<GxEaseElastic>(action, period);
}

// The period is stored only once the base has accepted the action.
bool GxEaseElastic::initWithAction(GxActionInterval* action, float period) {
  if (!GxActionEase::initWithAction(action)) return false;
  m_period = period;
  return true;
}

GxObject* GxEaseElastic::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxEaseElastic>(zone);
  GxActionEase::copyWithZone(static_cast<GxObject*>(copy));
  // Without this line a copy would fall back to the default period of 0.3.
  copy->m_period = m_period;
  return copy;
}

// This base has no in or out direction to swap, so a concrete subclass must supply the reversal.
// Where the assertion does not halt the program, the caller has to deal with the null.
GxActionInterval* GxEaseElastic::reverse() {
  GX_ASSERT(false, "Override me");
  return nullptr;
}

GxEaseElasticIn* GxEaseElasticIn::create(GxActionInterval* action, float period) {
  return makeEase<GxEaseElasticIn>(action, period);
}

GxObject* GxEaseElasticIn::copyWithZone(GxZone* zone) {
  // Goes through GxEaseElastic and not straight to GxActionEase, because that step carries the
  // period over.
  return GxEaseElastic::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseElasticIn>(zone)));
}

void GxEaseElasticIn::update(float t) { m_inner->update(gxEaseElasticIn(t, m_period)); }

// Playing f backwards over a reversed action needs 1 - f(1 - t), which moves a swing at the start
// to the end. Hence in and out swap while the period stays.
GxActionInterval* GxEaseElasticIn::reverse() { return GxEaseElasticOut::create(m_inner->reverse(), m_period); }

GxEaseElasticOut* GxEaseElasticOut::create(GxActionInterval* action, float period) {
  return makeEase<GxEaseElasticOut>(action, period);
}

GxObject* GxEaseElasticOut::copyWithZone(GxZone* zone) {
  return GxEaseElastic::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseElasticOut>(zone)));
}

void GxEaseElasticOut::update(float t) { m_inner->update(gxEaseElasticOut(t, m_period)); }

GxActionInterval* GxEaseElasticOut::reverse() { return GxEaseElasticIn::create(m_inner->reverse(), m_period); }

GxEaseElasticInOut* GxEaseElasticInOut::create(GxActionInterval* action, float period) {
  return makeEase<GxEaseElasticInOut>(action, period);
}

GxObject* GxEaseElasticInOut::copyWithZone(GxZone* zone) {
  return GxEaseElastic::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseElasticInOut>(zone)));
}

void GxEaseElasticInOut::update(float t) {
  // A zero period is corrected once, off the ends, and the correction stays.
  if (t != 0 && t != 1 && m_period == 0) m_period = 0.3f * 1.5f;
  m_inner->update(gxEaseElasticInOut(t, m_period));
}

GxActionInterval* GxEaseElasticInOut::reverse() { return GxEaseElasticInOut::create(m_inner->reverse(), m_period); }

GxEaseBounce* GxEaseBounce::create(GxActionInterval* action) { return makeEase<GxEaseBounce>(action); }

// The bounce classes below call their own curve functions in update and not this method, so
// changing it does not alter their motion.
float GxEaseBounce::bounceTime(float t) { return gxBounceTime(t); }

GxObject* GxEaseBounce::copyWithZone(GxZone* zone) {
  // Bounce easings add no fields, so the copy can go straight to GxActionEase.
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBounce>(zone)));
}

// Update is inherited unchanged from GxActionEase, so the reversal is a plain pass-through as
// well.
GxActionInterval* GxEaseBounce::reverse() { return create(m_inner->reverse()); }

GxEaseExponentialIn* GxEaseExponentialIn::create(GxActionInterval* action) {
  return makeEase<GxEaseExponentialIn>(action);
}

GxObject* GxEaseExponentialIn::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseExponentialIn>(zone)));
}

// At half time the value is 2^-5 - 0.001 = 0.03025, so nearly the whole movement falls in the
// second half.
void GxEaseExponentialIn::update(float t) { m_inner->update(gxEaseExponentialIn(t)); }

// The out curve gives 1 - 2^-5 = 0.96875 at half time, which mirrors the 0.03025 of this one to
// within 0.001.
GxActionInterval* GxEaseExponentialIn::reverse() { return GxEaseExponentialOut::create(m_inner->reverse()); }

GxEaseExponentialOut* GxEaseExponentialOut::create(GxActionInterval* action) {
  return makeEase<GxEaseExponentialOut>(action);
}

GxObject* GxEaseExponentialOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseExponentialOut>(zone)));
}

void GxEaseExponentialOut::update(float t) { m_inner->update(gxEaseExponentialOut(t)); }

GxActionInterval* GxEaseExponentialOut::reverse() { return GxEaseExponentialIn::create(m_inner->reverse()); }

GxEaseExponentialInOut* GxEaseExponentialInOut::create(GxActionInterval* action) {
  return makeEase<GxEaseExponentialInOut>(action);
}

GxObject* GxEaseExponentialInOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseExponentialInOut>(zone)));
}

void GxEaseExponentialInOut::update(float t) { m_inner->update(gxEaseExponentialInOut(t)); }

GxActionInterval* GxEaseExponentialInOut::reverse() { return GxEaseExponentialInOut::create(m_inner->reverse()); }

GxEaseSineIn* GxEaseSineIn::create(GxActionInterval* action) { return makeEase<GxEaseSineIn>(action); }

GxObject* GxEaseSineIn::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseSineIn>(zone)));
}

// A third of the time gives 1 - cos(30°) = 0.134.
void GxEaseSineIn::update(float t) { m_inner->update(gxEaseSineIn(t)); }

// The out curve at two thirds gives sin(60°) = 0.866, which is 1 - 0.134: the reversed action
// passes the same positions in the opposite order.
GxActionInterval* GxEaseSineIn::reverse() { return GxEaseSineOut::create(m_inner->reverse()); }

GxEaseSineOut* GxEaseSineOut::create(GxActionInterval* action) { return makeEase<GxEaseSineOut>(action); }

GxObject* GxEaseSineOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseSineOut>(zone)));
}

void GxEaseSineOut::update(float t) { m_inner->update(gxEaseSineOut(t)); }

GxActionInterval* GxEaseSineOut::reverse() { return GxEaseSineIn::create(m_inner->reverse()); }

GxEaseSineInOut* GxEaseSineInOut::create(GxActionInterval* action) { return makeEase<GxEaseSineInOut>(action); }

GxObject* GxEaseSineInOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseSineInOut>(zone)));
}

// A quarter of the time gives 0.146 and three quarters 0.854.
void GxEaseSineInOut::update(float t) { m_inner->update(gxEaseSineInOut(t)); }

// Those two values add up to 1, so the curve is its own mirror and the class stays the same.
GxActionInterval* GxEaseSineInOut::reverse() { return GxEaseSineInOut::create(m_inner->reverse()); }

GxEaseBounceIn* GxEaseBounceIn::create(GxActionInterval* action) { return makeEase<GxEaseBounceIn>(action); }

GxObject* GxEaseBounceIn::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBounceIn>(zone)));
}

// A bounce makes progress fall as well as rise, so an inner GxSequence may cross its boundary more
// than once and restart parts.
void GxEaseBounceIn::update(float t) { m_inner->update(gxEaseBounceIn(t)); }

// Bounces at the start of the forward run belong at the end of the reversed one.
GxActionInterval* GxEaseBounceIn::reverse() { return GxEaseBounceOut::create(m_inner->reverse()); }

GxEaseBounceOut* GxEaseBounceOut::create(GxActionInterval* action) { return makeEase<GxEaseBounceOut>(action); }

GxObject* GxEaseBounceOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBounceOut>(zone)));
}

void GxEaseBounceOut::update(float t) { m_inner->update(gxEaseBounceOut(t)); }

GxActionInterval* GxEaseBounceOut::reverse() { return GxEaseBounceIn::create(m_inner->reverse()); }

GxEaseBounceInOut* GxEaseBounceInOut::create(GxActionInterval* action) { return makeEase<GxEaseBounceInOut>(action); }

GxObject* GxEaseBounceInOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBounceInOut>(zone)));
}

void GxEaseBounceInOut::update(float t) { m_inner->update(gxEaseBounceInOut(t)); }

GxActionInterval* GxEaseBounceInOut::reverse() { return GxEaseBounceInOut::create(m_inner->reverse()); }

GxEaseBackIn* GxEaseBackIn::create(GxActionInterval* action) { return makeEase<GxEaseBackIn>(action); }

GxObject* GxEaseBackIn::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBackIn>(zone)));
}

// The dip below 0 reaches the inner action: a GxSequence split at 0.25 that is sent -0.05 gives
// its first part -0.05 / 0.25 = -0.2. An inner action therefore has to extrapolate before its
// start.
void GxEaseBackIn::update(float t) { m_inner->update(gxEaseBackIn(t)); }

GxActionInterval* GxEaseBackIn::reverse() { return GxEaseBackOut::create(m_inner->reverse()); }

GxEaseBackOut* GxEaseBackOut::create(GxActionInterval* action) { return makeEase<GxEaseBackOut>(action); }

GxObject* GxEaseBackOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBackOut>(zone)));
}

void GxEaseBackOut::update(float t) { m_inner->update(gxEaseBackOut(t)); }

// Overshooting the end becomes drawing back at the start once the inner action is reversed.
GxActionInterval* GxEaseBackOut::reverse() { return GxEaseBackIn::create(m_inner->reverse()); }

GxEaseBackInOut* GxEaseBackInOut::create(GxActionInterval* action) { return makeEase<GxEaseBackInOut>(action); }

GxObject* GxEaseBackInOut::copyWithZone(GxZone* zone) {
  return GxActionEase::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxEaseBackInOut>(zone)));
}

void GxEaseBackInOut::update(float t) { m_inner->update(gxEaseBackInOut(t)); }

// Drawing back and overshooting trade places under reversal, which gives this same shape again.
GxActionInterval* GxEaseBackInOut::reverse() { return GxEaseBackInOut::create(m_inner->reverse()); }

}  // namespace gx
