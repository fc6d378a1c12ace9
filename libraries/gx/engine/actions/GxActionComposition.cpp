/*
 * Combines finite actions into one: in sequence, side by side, repeated, backwards, or on another
 * node. Except in GxRepeatForever, which forwards step, the parent turns its own progress t into
 * progress for the actions it holds and passes that to their update. startWithTarget has to run
 * before update, because it hands over the target and, for sequences and repeats, computes the
 * boundaries that update compares t with. Copies run the init methods again on duplicated
 * children, so a copy shares no child action with its source.
 */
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
  // Returns before reading args, so a null first argument needs no terminator after it.
  if (!first) return nullptr;
  GxFiniteTimeAction* next = va_arg(args, GxFiniteTimeAction*);
  if (!next) return pair(first, ExtraAction::create());
  GxFiniteTimeAction* prev = first;
  // Nests to the left: A, B, C become pair(pair(A, B), C), and the depth grows with the list. Only
  // a null pointer ends the loop, so the caller has to pass one last.
  while (next) {
    prev = pair(prev, next);
    next = va_arg(args, GxFiniteTimeAction*);
  }
  // The loop ran at least once, so prev came out of `pair` and the downcast to T holds.
  return static_cast<T*>(prev);
}

// Folds an array in the same order as the argument list. Elements are cast unchecked, so the array
// may hold nothing but finite-time actions.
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

// The autorelease pool takes over the new copy's reference, so the composite that retains it in
// its init method becomes its lasting owner.
template <typename T>
T* autoreleasedCopy(T* action) {
  return gxAutorelease(static_cast<T*>(action->copy()));
}

}  // namespace

GxSequence::~GxSequence() {
  GX_SAFE_RELEASE(m_actions[0]);
  GX_SAFE_RELEASE(m_actions[1]);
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
  // Leaves before any member changes, so a failed call keeps the parts held so far.
  if (!one || !two) return false;
  initWithDuration(one->getDuration() + two->getDuration());
  // Retaining before releasing keeps an action alive when it is passed in again while already held
  // here.
  one->retain();
  two->retain();
  GX_SAFE_RELEASE(m_actions[0]);
  GX_SAFE_RELEASE(m_actions[1]);
  m_actions[0] = one;
  m_actions[1] = two;
  return true;
}

GxObject* GxSequence::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSequence>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // m_split and m_last are not carried over: the copy is unplayed, and startWithTarget sets both.
  copy->initWithTwoActions(autoreleasedCopy(m_actions[0]), autoreleasedCopy(m_actions[1]));
  return copy;
}

void GxSequence::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  // The first part's share of the whole time: parts of 1 s and 3 s give 1 / 4 = 0.25.
  m_split = m_actions[0]->getDuration() / m_duration;
  m_last = -1;
}

void GxSequence::stop() {
  // Only the part that ran last still needs stopping, since update stops a part when it crosses to
  // the other.
  if (m_last != -1) m_actions[m_last]->stop();
  GxActionInterval::stop();
}

void GxSequence::update(float t) {
  int found;
  float localT;
  // With a split of 0.25, t = 0.1 gives the first part 0.1 / 0.25 = 0.4, and t = 0.5 gives the
  // second 0.25 / 0.75 = 0.333. A t equal to the split already belongs to the second part.
  if (t < m_split) {
    found = 0;
    // A split of 0 gets here only with a negative t, which an easing that dips below 0 can send;
    // the test avoids dividing by it.
    localT = m_split != 0 ? t / m_split : 1;
    if (m_last == 1) {
      // Time went back over the boundary: rewind and stop the second part.
      m_actions[1]->update(0);
      m_actions[1]->stop();
    }
  } else {
    found = 1;
    // A split of 1 leaves the second part no time, so it goes straight to its end instead of
    // dividing by 0.
    localT = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    // A long frame or a first part without duration can land here at once; running that part to
    // its end keeps its effect before the second one starts.
    if (m_last == -1) {
      // The first part never ran: the first update already lies beyond it.
      m_actions[0]->startWithTarget(m_target);
      m_actions[0]->update(1);
      m_actions[0]->stop();
    } else if (m_last == 0) {
      m_actions[0]->update(1);
      m_actions[0]->stop();
    }
  }
  GxFiniteTimeAction* part = m_actions[found];
  // A part that reports itself done gets no more updates; a GxRepeat that reached its count, for
  // instance, has already stopped its inner action.
  if (found == m_last && part->isDone()) return;
  if (found != m_last) part->startWithTarget(m_target);
  part->update(localT);
  m_last = found;
}

// The order is swapped as well: A then B becomes reversed B then reversed A.
GxSequence* GxSequence::reverse() { return createWithTwoActions(m_actions[1]->reverse(), m_actions[0]->reverse()); }

GxRepeat::~GxRepeat() { GX_SAFE_RELEASE(m_innerAction); }

GxRepeat* GxRepeat::create(GxFiniteTimeAction* action, unsigned int times) {
  auto* repeat = new GxRepeat();
  return gxCreated(repeat, repeat->initWithAction(action, times));
}

bool GxRepeat::initWithAction(GxFiniteTimeAction* action, unsigned int times) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  // An action of 2 s repeated 4 times lasts 8 s.
  initWithDuration(action->getDuration() * times);
  m_times = times;
  setInnerAction(action);
  m_actionInstant = dynamic_cast<GxActionInstant*>(action) != nullptr;
  m_total = 0;
  return true;
}

// Swaps only the held action: duration and m_actionInstant go on describing the earlier one until
// initWithAction runs again.
void GxRepeat::setInnerAction(GxFiniteTimeAction* action) {
  if (m_innerAction == action) return;
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_innerAction);
  m_innerAction = action;
}

GxObject* GxRepeat::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRepeat>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAction(autoreleasedCopy(m_innerAction), m_times);
  return copy;
}

void GxRepeat::startWithTarget(GxNode* target) {
  m_total = 0;
  // End of the first repetition, as a share of the whole: 0.25 for four repetitions.
  m_nextDt = m_innerAction->getDuration() / m_duration;
  GxActionInterval::startWithTarget(target);
  m_innerAction->startWithTarget(target);
}

void GxRepeat::stop() {
  m_innerAction->stop();
  GxActionInterval::stop();
}

void GxRepeat::update(float t) {
  const float share = m_innerAction->getDuration() / m_duration;
  // Equality belongs here: at t = 0.25 of four repetitions the inner action gets 1, where the
  // fmodf below would wrap to 0 and throw it back to its start.
  if (t >= m_nextDt || t >= 1) {
    // Catches up on every boundary passed since the last update. With four runs of 2 s, a first
    // jump to t = 0.6 completes two, leaving m_total at 2 and m_nextDt at 0.75. Each finished run
    // is stopped and restarted so that the next begins from a fresh start.
    while (t > m_nextDt && m_total < m_times) {
      m_innerAction->update(1);
      m_total++;
      m_innerAction->stop();
      m_innerAction->startWithTarget(m_target);
      m_nextDt += share;
    }
    // The end always finishes, even when the summed shares came out slightly above 1.
    if (t >= 1 && m_total < m_times) m_total++;
    // An instant action has no progress to set between repetitions; its effect comes from the
    // update(1) calls in the loop.
    if (m_actionInstant) return;
    if (m_total == m_times) {
      m_innerAction->update(1);
      m_innerAction->stop();
    } else {
      // Time since the current repetition began, as that repetition's own progress: (0.6 - 0.5) *
      // 8 / 2 = 0.4 in the example above.
      m_innerAction->update((t - (m_nextDt - share)) * m_duration / m_innerAction->getDuration());
    }
  } else {
    // No boundary was reached, so the fraction of t * m_times is enough: t = 0.65 of four gives
    // 2.6, hence 0.6.
    m_innerAction->update(fmodf(t * m_times, 1.0f));
  }
}

// Counts repetitions instead of comparing elapsed time; a count of 0 is done at once.
bool GxRepeat::isDone() { return m_total == m_times; }

GxRepeat* GxRepeat::reverse() { return create(m_innerAction->reverse(), m_times); }

GxRepeatForever::~GxRepeatForever() { GX_SAFE_RELEASE(m_innerAction); }

GxRepeatForever* GxRepeatForever::create(GxActionInterval* action) {
  auto* repeat = new GxRepeatForever();
  return gxCreated(repeat, repeat->initWithAction(action));
}

// Sets no duration, because an endless action has no length to derive from its inner one.
bool GxRepeatForever::initWithAction(GxActionInterval* action) {
  GX_ASSERT(action != nullptr, "");
  if (!action) return false;
  setInnerAction(action);
  return true;
}

void GxRepeatForever::setInnerAction(GxActionInterval* action) {
  if (m_innerAction == action) return;
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_innerAction);
  m_innerAction = action;
}

GxObject* GxRepeatForever::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRepeatForever>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->m_duration = 0;
  copy->initWithAction(autoreleasedCopy(m_innerAction));
  return copy;
}

void GxRepeatForever::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_innerAction->startWithTarget(target);
}

void GxRepeatForever::step(float dt) {
  m_innerAction->step(dt);
  if (m_innerAction->isDone()) {
    // Has to be read before the restart below, which begins a new run.
    float diff = m_innerAction->getElapsed() - m_innerAction->getDuration();
    m_innerAction->startWithTarget(m_target);
    m_innerAction->step(0);
    m_innerAction->step(diff);
  }
}

GxRepeatForever* GxRepeatForever::reverse() { return create(m_innerAction->reverse()); }

GxSpawn::~GxSpawn() {
  GX_SAFE_RELEASE(m_one);
  GX_SAFE_RELEASE(m_two);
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
    // Parts of 5 s and 2 s get a 3 s delay behind the shorter one. The new sequence retains the
    // original action, and the retain below then holds the sequence.
    two = GxSequence::createWithTwoActions(two, GxDelayTime::create(d1 - d2));
  } else if (d1 < d2) {
    one = GxSequence::createWithTwoActions(one, GxDelayTime::create(d2 - d1));
  }
  one->retain();
  two->retain();
  GX_SAFE_RELEASE(m_one);
  GX_SAFE_RELEASE(m_two);
  m_one = one;
  m_two = two;
  return true;
}

GxObject* GxSpawn::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSpawn>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The held parts were already padded, so they normally match in length and gain no second delay.
  copy->initWithTwoActions(autoreleasedCopy(m_one), autoreleasedCopy(m_two));
  return copy;
}

void GxSpawn::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_one->startWithTarget(target);
  m_two->startWithTarget(target);
}

void GxSpawn::stop() {
  m_one->stop();
  m_two->stop();
  GxActionInterval::stop();
}

void GxSpawn::update(float t) {
  // Both parts last as long as the spawn, so each takes t without rescaling.
  if (m_one) m_one->update(t);
  if (m_two) m_two->update(t);
}

// Reversing a padded part puts its delay first, so the shorter action still lines up with the same
// stretch of the longer one.
GxSpawn* GxSpawn::reverse() { return createWithTwoActions(m_one->reverse(), m_two->reverse()); }

GxReverseTime::~GxReverseTime() { GX_SAFE_RELEASE(m_other); }

GxReverseTime* GxReverseTime::create(GxActionInterval* action) {
  auto* reverse = new GxReverseTime();
  return gxCreated(reverse, reverse->initWithAction(action));
}

bool GxReverseTime::initWithAction(GxActionInterval* action) {
  GX_ASSERT(action != nullptr, "");
  GX_ASSERT(action != m_other, "");
  // The action already held is refused just like null, leaving the object as it was.
  if (!action || action == m_other) return false;
  initWithDuration(action->getDuration());
  action->retain();
  GX_SAFE_RELEASE(m_other);
  m_other = action;
  return true;
}

GxObject* GxReverseTime::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxReverseTime>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAction(autoreleasedCopy(m_other));
  return copy;
}

void GxReverseTime::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_other->startWithTarget(target);
}

void GxReverseTime::stop() {
  m_other->stop();
  GxActionInterval::stop();
}

void GxReverseTime::update(float t) {
  // t = 0 shows the held action's end and t = 1 its start, so that action must cope with falling
  // progress, as GxSequence does by rewinding its second part.
  if (m_other) m_other->update(1 - t);
}

// Backwards twice is forwards; handing out a copy keeps its running state apart from m_other.
GxActionInterval* GxReverseTime::reverse() { return autoreleasedCopy(m_other); }

GxTargetedAction::~GxTargetedAction() {
  GX_SAFE_RELEASE(m_forcedTarget);
  GX_SAFE_RELEASE(m_action);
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
  GX_SAFE_RELEASE(m_action);
  m_action = action;
  return true;
}

// The held action receives this node only in startWithTarget, so a change during a run waits for
// the next start.
void GxTargetedAction::setForcedTarget(GxNode* target) {
  if (m_forcedTarget == target) return;
  GX_SAFE_RETAIN(target);
  GX_SAFE_RELEASE(m_forcedTarget);
  m_forcedTarget = target;
}

GxObject* GxTargetedAction::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxTargetedAction>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The copy shares the node and retains it; only the action is duplicated.
  copy->initWithTarget(m_forcedTarget, autoreleasedCopy(m_action));
  return copy;
}

void GxTargetedAction::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  // The base class was given the node that runs this action, while the held action works on the
  // forced one.
  m_action->startWithTarget(m_forcedTarget);
}

void GxTargetedAction::stop() { m_action->stop(); }

void GxTargetedAction::update(float t) { m_action->update(t); }

}  // namespace gx
