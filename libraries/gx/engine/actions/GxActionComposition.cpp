#include "actions/GxActionComposition.h"

#include <cmath>
#include <cstdarg>

#include "actions/GxActionInstant.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "nodes/GxNode.h"

namespace gx {

namespace {

// Folds a list from the left with `pair`; a single action is paired with an ExtraAction.
template <typename T, typename Pair>
T* foldActions(GxFiniteTimeAction* first, va_list args, Pair pair) {
  if (!first) return nullptr;
  GxFiniteTimeAction* next = va_arg(args, GxFiniteTimeAction*);
  if (!next) return pair(first, ExtraAction::create());
  GxFiniteTimeAction* prev = first;
  while (next) {
    prev = pair(prev, next);
    next = va_arg(args, GxFiniteTimeAction*);
  }
  return static_cast<T*>(prev);
}

template <typename T, typename Pair>
T* foldArray(GxArray* actions, Pair pair) {
  if (!actions || actions->count() == 0) return nullptr;
  auto* prev = static_cast<GxFiniteTimeAction*>(actions->objectAtIndex(0));
  if (actions->count() == 1) return pair(prev, ExtraAction::create());
  for (unsigned int i = 1; i < actions->count(); ++i) {
    prev = pair(prev, static_cast<GxFiniteTimeAction*>(actions->objectAtIndex(i)));
  }
  return static_cast<T*>(prev);
}

template <typename T>
T* autoreleasedCopy(T* action) {
  return gxAutorelease(static_cast<T*>(action->copy()));
}

}  // namespace

GxSequence::~GxSequence() {
  GX_SAFE_RELEASE(m_pActions[0]);
  GX_SAFE_RELEASE(m_pActions[1]);
}

GxSequence* GxSequence::createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two) {
  auto* sequence = new GxSequence();
  return gxCreated(sequence, sequence->initWithTwoActions(one, two));
}

GxSequence* GxSequence::create(GxFiniteTimeAction* action1, ...) {
  va_list args;
  va_start(args, action1);
  GxSequence* result = foldActions<GxSequence>(action1, args, createWithTwoActions);
  va_end(args);
  return result;
}

GxSequence* GxSequence::create(GxArray* actions) { return foldArray<GxSequence>(actions, createWithTwoActions); }

bool GxSequence::initWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two) {
  GX_ASSERT(one != nullptr, "");
  GX_ASSERT(two != nullptr, "");
  if (!one || !two) return false;
  initWithDuration(one->getDuration() + two->getDuration());
  one->retain();
  two->retain();
  GX_SAFE_RELEASE(m_pActions[0]);
  GX_SAFE_RELEASE(m_pActions[1]);
  m_pActions[0] = one;
  m_pActions[1] = two;
  return true;
}

GxObject* GxSequence::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSequence>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTwoActions(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
  return copy;
}

void GxSequence::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_split = m_pActions[0]->getDuration() / m_fDuration;
  m_last = -1;
}

void GxSequence::stop() {
  if (m_last != -1) m_pActions[m_last]->stop();
  GxActionInterval::stop();
}

void GxSequence::update(float t) {
  int found;
  float localT;
  if (t < m_split) {
    found = 0;
    localT = m_split != 0 ? t / m_split : 1;
    if (m_last == 1) {
      // Time went back over the boundary: rewind and stop the second part.
      m_pActions[1]->update(0);
      m_pActions[1]->stop();
    }
  } else {
    found = 1;
    localT = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    if (m_last == -1) {
      // The first part never ran: the first update already lies beyond it.
      m_pActions[0]->startWithTarget(m_pTarget);
      m_pActions[0]->update(1);
      m_pActions[0]->stop();
    } else if (m_last == 0) {
      m_pActions[0]->update(1);
      m_pActions[0]->stop();
    }
  }
  GxFiniteTimeAction* part = m_pActions[found];
  if (found == m_last && part->isDone()) return;
  if (found != m_last) part->startWithTarget(m_pTarget);
  part->update(localT);
  m_last = found;
}

GxSequence* GxSequence::reverse() { return createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse()); }

GxRepeat::~GxRepeat() { GX_SAFE_RELEASE(m_pInnerAction); }

GxRepeat* GxRepeat::create(GxFiniteTimeAction* action, unsigned int times) {
  auto* repeat = new GxRepeat();
  return gxCreated(repeat, repeat->initWithAction(action, times));
}

bool GxRepeat::initWithAction(GxFiniteTimeAction* action, unsigned int times) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  initWithDuration(action->getDuration() * times);
  m_uTimes = times;
  setInnerAction(action);
  m_bActionInstant = dynamic_cast<GxActionInstant*>(action) != nullptr;
  // An instant action runs once fewer; a count of 0 stays 0 instead of wrapping around.
  if (m_bActionInstant && m_uTimes > 0) m_uTimes -= 1;
  m_uTotal = 0;
  return true;
}

void GxRepeat::setInnerAction(GxFiniteTimeAction* action) {
  if (m_pInnerAction == action) return;
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_pInnerAction);
  m_pInnerAction = action;
}

GxObject* GxRepeat::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRepeat>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes);
  return copy;
}

void GxRepeat::startWithTarget(GxNode* target) {
  m_uTotal = 0;
  m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
  GxActionInterval::startWithTarget(target);
  m_pInnerAction->startWithTarget(target);
}

void GxRepeat::stop() {
  m_pInnerAction->stop();
  GxActionInterval::stop();
}

void GxRepeat::update(float t) {
  const float share = m_pInnerAction->getDuration() / m_fDuration;
  if (t >= m_fNextDt || t >= 1) {
    while (t > m_fNextDt && m_uTotal < m_uTimes) {
      m_pInnerAction->update(1);
      m_uTotal++;
      m_pInnerAction->stop();
      m_pInnerAction->startWithTarget(m_pTarget);
      m_fNextDt += share;
    }
    // The end always finishes, even when the summed shares came out slightly above 1.
    if (t >= 1 && m_uTotal < m_uTimes) m_uTotal++;
    if (m_bActionInstant) return;
    if (m_uTotal == m_uTimes) {
      m_pInnerAction->update(1);
      m_pInnerAction->stop();
    } else {
      m_pInnerAction->update((t - (m_fNextDt - share)) * m_fDuration / m_pInnerAction->getDuration());
    }
  } else {
    m_pInnerAction->update(fmodf(t * m_uTimes, 1.0f));
  }
}

bool GxRepeat::isDone() { return m_uTotal == m_uTimes; }

GxRepeat* GxRepeat::reverse() { return create(m_pInnerAction->reverse(), m_uTimes); }

GxRepeatForever::~GxRepeatForever() { GX_SAFE_RELEASE(m_pInnerAction); }

GxRepeatForever* GxRepeatForever::create(GxActionInterval* action) {
  auto* repeat = new GxRepeatForever();
  return gxCreated(repeat, repeat->initWithAction(action));
}

bool GxRepeatForever::initWithAction(GxActionInterval* action) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  setInnerAction(action);
  return true;
}

void GxRepeatForever::setInnerAction(GxActionInterval* action) {
  if (m_pInnerAction == action) return;
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_pInnerAction);
  m_pInnerAction = action;
}

GxObject* GxRepeatForever::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRepeatForever>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->m_fDuration = 0;
  copy->initWithAction(autoreleasedCopy(m_pInnerAction));
  return copy;
}

void GxRepeatForever::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pInnerAction->startWithTarget(target);
}

void GxRepeatForever::step(float dt) {
  m_pInnerAction->step(dt);
  if (m_pInnerAction->isDone()) {
    float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
    m_pInnerAction->startWithTarget(m_pTarget);
    m_pInnerAction->step(0);
    m_pInnerAction->step(diff);
  }
}

GxRepeatForever* GxRepeatForever::reverse() { return create(m_pInnerAction->reverse()); }

GxSpawn::~GxSpawn() {
  GX_SAFE_RELEASE(m_pOne);
  GX_SAFE_RELEASE(m_pTwo);
}

GxSpawn* GxSpawn::createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two) {
  auto* spawn = new GxSpawn();
  return gxCreated(spawn, spawn->initWithTwoActions(one, two));
}

GxSpawn* GxSpawn::create(GxFiniteTimeAction* action1, ...) {
  va_list args;
  va_start(args, action1);
  GxSpawn* result = foldActions<GxSpawn>(action1, args, createWithTwoActions);
  va_end(args);
  return result;
}

GxSpawn* GxSpawn::create(GxArray* actions) { return foldArray<GxSpawn>(actions, createWithTwoActions); }

bool GxSpawn::initWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two) {
  GX_ASSERT(one != nullptr, "");
  GX_ASSERT(two != nullptr, "");
  if (!one || !two) return false;
  const float d1 = one->getDuration();
  const float d2 = two->getDuration();
  initWithDuration(d1 > d2 ? d1 : d2);
  if (d1 > d2) {
    two = GxSequence::createWithTwoActions(two, GxDelayTime::create(d1 - d2));
  } else if (d1 < d2) {
    one = GxSequence::createWithTwoActions(one, GxDelayTime::create(d2 - d1));
  }
  one->retain();
  two->retain();
  GX_SAFE_RELEASE(m_pOne);
  GX_SAFE_RELEASE(m_pTwo);
  m_pOne = one;
  m_pTwo = two;
  return true;
}

GxObject* GxSpawn::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSpawn>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTwoActions(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
  return copy;
}

void GxSpawn::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pOne->startWithTarget(target);
  m_pTwo->startWithTarget(target);
}

void GxSpawn::stop() {
  m_pOne->stop();
  m_pTwo->stop();
  GxActionInterval::stop();
}

void GxSpawn::update(float t) {
  if (m_pOne) m_pOne->update(t);
  if (m_pTwo) m_pTwo->update(t);
}

GxSpawn* GxSpawn::reverse() { return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse()); }

GxReverseTime::~GxReverseTime() { GX_SAFE_RELEASE(m_pOther); }

GxReverseTime* GxReverseTime::create(GxActionInterval* action) {
  auto* reverse = new GxReverseTime();
  return gxCreated(reverse, reverse->initWithAction(action));
}

bool GxReverseTime::initWithAction(GxActionInterval* action) {
  GX_ASSERT(action != nullptr, "");
  GX_ASSERT(action != m_pOther, "");
  if (!action || action == m_pOther) return false;
  initWithDuration(action->getDuration());
  action->retain();
  GX_SAFE_RELEASE(m_pOther);
  m_pOther = action;
  return true;
}

GxObject* GxReverseTime::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxReverseTime>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAction(autoreleasedCopy(m_pOther));
  return copy;
}

void GxReverseTime::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pOther->startWithTarget(target);
}

void GxReverseTime::stop() {
  m_pOther->stop();
  GxActionInterval::stop();
}

void GxReverseTime::update(float t) {
  if (m_pOther) m_pOther->update(1 - t);
}

GxActionInterval* GxReverseTime::reverse() { return autoreleasedCopy(m_pOther); }

GxTargetedAction::~GxTargetedAction() {
  GX_SAFE_RELEASE(m_pForcedTarget);
  GX_SAFE_RELEASE(m_pAction);
}

GxTargetedAction* GxTargetedAction::create(GxNode* target, GxFiniteTimeAction* action) {
  auto* targeted = new GxTargetedAction();
  return gxCreated(targeted, targeted->initWithTarget(target, action));
}

bool GxTargetedAction::initWithTarget(GxNode* target, GxFiniteTimeAction* action) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  initWithDuration(action->getDuration());
  setForcedTarget(target);
  action->retain();
  GX_SAFE_RELEASE(m_pAction);
  m_pAction = action;
  return true;
}

void GxTargetedAction::setForcedTarget(GxNode* target) {
  if (m_pForcedTarget == target) return;
  GX_SAFE_RETAIN(target);
  GX_SAFE_RELEASE(m_pForcedTarget);
  m_pForcedTarget = target;
}

GxObject* GxTargetedAction::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxTargetedAction>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTarget(m_pForcedTarget, autoreleasedCopy(m_pAction));
  return copy;
}

void GxTargetedAction::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_pAction->startWithTarget(m_pForcedTarget);
}

void GxTargetedAction::stop() { m_pAction->stop(); }

void GxTargetedAction::update(float t) { m_pAction->update(t); }

}  // namespace gx
