/*
 * Drives callbacks once per frame: per-target updates from the negative, zero and positive
 * priority lists, then selector timers target by target, then script timers. Hash tables keyed by
 * the target's address find a target's list entry or timers, and each hash element holds a
 * reference to its target. Callbacks may schedule and unschedule while update walks these
 * structures, so removal is deferred where the walk still needs the memory. Update entries are
 * marked and swept at the end of the frame, the running timer is retained, and the element being
 * walked is freed only after its last timer.
 */
#include "scheduling/GxScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <cstdlib>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "script/GxScriptSupport.h"

namespace gx {

// Node of one of the three priority lists; the utlist macros need the names prev and next. A
// marked entry stays linked but is no longer called.
struct gxUpdateEntry {
  gxUpdateEntry* prev;
  gxUpdateEntry* next;
  GxObject* target;  // borrowed; the element holds the reference
  int priority;
  bool paused;
  bool markedForDeletion;
};

// Finds a target's list node without walking a list, and remembers which list head to unlink it
// from.
struct gxUpdateElement {
  gxUpdateEntry** list;
  gxUpdateEntry* entry;
  GxObject* target;  // retained
  UT_hash_handle hh;
};

// All selector timers of one target. The index, current timer and salvaged flag are loop state of
// GxScheduler::update, kept here so that the unschedule methods can adjust it from inside a
// callback.
struct gxTimerElement {
  gxArray* timers;
  GxObject* target;  // retained
  unsigned int timerIndex;
  GxTimer* currentTimer;
  bool currentTimerSalvaged;
  bool paused;
  UT_hash_handle hh;
};

// ---- GxTimer

GxTimer* GxTimer::timerWithScriptHandler(int handler, float seconds) {
  auto* timer = new GxTimer();
  timer->initWithScriptHandler(handler, seconds);
  return gxAutorelease(timer);
}

bool GxTimer::initWithScriptHandler(int handler, float seconds) {
  m_scriptHandler = handler;
  // -1 means not started: the first update only arms the timer.
  m_elapsed = -1;
  m_interval = seconds;
  return true;
}

bool GxTimer::initWithTarget(GxScheduler* scheduler, GxObject* target, SEL_SCHEDULE selector, float seconds,
                             unsigned int repeat, float delay) {
  m_scheduler = scheduler;
  m_target = target;
  m_selector = selector;
  m_elapsed = -1;
  m_interval = seconds;
  m_delay = delay;
  m_useDelay = delay > 0.0f;
  // Counts the calls after the first one, so 0 fires once and 2 fires three times.
  m_repeat = repeat;
  m_runForever = repeat == kGxSchedulerRepeatForever;
  return true;
}

// Passes on the time really elapsed, not the nominal interval, so callers must reset m_elapsed
// only afterwards. Handler 0 means no script handler, and without a script engine the call is
// silently dropped.
void GxTimer::fire() {
  if (m_target && m_selector) (m_target->*m_selector)(m_elapsed);
  if (m_scriptHandler != 0) {
    if (GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
      engine->executeSchedule(m_scriptHandler, m_elapsed);
    }
  }
}

// The first call starts the clock and discards its dt. With interval 0.5 and dt 0.2, the calls
// after it reach 0.2, 0.4 and 0.6; the third fires with 0.6 and the clock restarts from 0, so the
// surplus is not carried over.
void GxTimer::update(float dt) {
  if (m_elapsed == -1) {
    m_elapsed = 0;
    m_timesExecuted = 0;
    return;
  }
  m_elapsed += dt;
  if (m_runForever && !m_useDelay) {
    if (m_elapsed >= m_interval) {
      fire();
      m_elapsed = 0;
    }
    return;
  }
  // The delay replaces the interval for the first call only. Here the surplus is kept: with a
  // delay of 1.0 and 1.25 elapsed, the first interval starts at 0.25. An endless timer takes the
  // branch above from then on.
  if (m_useDelay) {
    if (m_elapsed >= m_delay) {
      fire();
      m_elapsed -= m_delay;
      ++m_timesExecuted;
      m_useDelay = false;
    }
  } else if (m_elapsed >= m_interval) {
    fire();
    m_elapsed = 0;
    ++m_timesExecuted;
  }
  // Script timers have no target; the scheduler drops them through their entry instead.
  if (!m_runForever && m_timesExecuted > m_repeat && m_scheduler) {
    // This drops the timer from its array while it is still executing; unscheduleSelector retains
    // it so that it survives until update returns.
    m_scheduler->unscheduleSelector(m_selector, m_target);
  }
}

// ---- GxScheduler

GxScheduler::~GxScheduler() {
  unscheduleAllWithMinPriority(kGxSchedulerPrioritySystem);
  GX_SAFE_RELEASE(m_scriptHandlerEntries);
}

void GxScheduler::scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, bool paused) {
  scheduleSelector(selector, target, interval, kGxSchedulerRepeatForever, 0.0f, paused);
}

// Pausing applies to the whole target, so a new timer joins the state its element already has.
// Repeat and delay are used only for a selector that is not scheduled yet.
void GxScheduler::scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, unsigned int repeat,
                                   float delay, bool paused) {
  GX_ASSERT(selector, "Argument selector must be non-NULL");
  GX_ASSERT(target, "Argument target must be non-NULL");
  if (!selector || !target) return;

  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_hashForTimers, &target, element);
  if (!element) {
    // The zeroed memory stands for no timers, no current timer and not salvaged. The target must
    // be set before HASH_ADD_PTR, which takes its key from that field.
    element = static_cast<gxTimerElement*>(calloc(1, sizeof(gxTimerElement)));
    element->target = target;
    target->retain();
    HASH_ADD_PTR(m_hashForTimers, target, element);
    element->paused = paused;
  } else {
    GX_ASSERT(element->paused == paused, "");
  }

  if (!element->timers) {
    element->timers = gxArrayNew(10);
  } else {
    for (unsigned int i = 0; i < element->timers->num; ++i) {
      auto* timer = static_cast<GxTimer*>(element->timers->arr[i]);
      if (timer->getSelector() == selector) {
        engineLog(
            "GxScheduler#scheduleSelector. Selector already scheduled. Updating interval from: "
            "%.4f to %.4f",
            timer->getInterval(), interval);
        timer->setInterval(interval);
        return;
      }
    }
    gxArrayEnsureExtraCapacity(element->timers, 1);
  }

  auto* timer = new GxTimer();
  timer->initWithTarget(this, target, selector, interval, repeat, delay);
  gxArrayAppendObject(element->timers, timer);
  // Gives up the creation reference; the array keeps the timer alive from here.
  timer->release();
}

// The target is released last, because that may destroy it and its destructor may call back into
// the scheduler, which by then no longer knows the element.
void GxScheduler::removeTimerElement(gxTimerElement* element) {
  gxArrayFree(element->timers);
  GxObject* target = element->target;
  HASH_DEL(m_hashForTimers, element);
  free(element);
  target->release();
}

void GxScheduler::unscheduleSelector(SEL_SCHEDULE selector, GxObject* target) {
  if (!target || !selector) return;
  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_hashForTimers, &target, element);
  if (!element || !element->timers) return;

  for (unsigned int i = 0; i < element->timers->num; ++i) {
    auto* timer = static_cast<GxTimer*>(element->timers->arr[i]);
    if (timer->getSelector() != selector) continue;
    // The timer is in the middle of its own update. The extra reference keeps it alive after
    // leaving the array, and the flag tells the loop in update to release it.
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
      element->currentTimer->retain();
      element->currentTimerSalvaged = true;
    }
    gxArrayRemoveObjectAtIndex(element->timers, i, true);
    // Keeps the running loop from skipping the timer that moved into slot i.
    if (element->timerIndex >= i) --element->timerIndex;
    if (element->timers->num == 0) {
      // The loop in update still reads this element, so it is only flagged here and freed there.
      if (m_currentTarget == element) {
        m_currentTargetSalvaged = true;
      } else {
        removeTimerElement(element);
      }
    }
    return;
  }
}

void GxScheduler::insertUpdateIn(gxUpdateEntry** list, GxObject* target, int priority, bool paused) {
  auto* entry = static_cast<gxUpdateEntry*>(calloc(1, sizeof(gxUpdateEntry)));
  entry->target = target;
  entry->priority = priority;
  entry->paused = paused;

  // The zero-priority list holds one priority only: appending keeps it O(1).
  gxUpdateEntry* before = nullptr;
  // The strict comparison puts a new entry behind its equals: priority 3 going into 1, 3, 5 lands
  // just before the 5.
  if (priority != 0) {
    for (gxUpdateEntry* e = *list; e; e = e->next) {
      if (priority < e->priority) {
        before = e;
        break;
      }
    }
  }
  if (before) {
    DL_PREPEND_ELEM(*list, before, entry);
  } else {
    DL_APPEND(*list, entry);
  }

  auto* element = static_cast<gxUpdateElement*>(calloc(1, sizeof(gxUpdateElement)));
  element->target = target;
  target->retain();
  element->list = list;
  element->entry = entry;
  HASH_ADD_PTR(m_hashForUpdates, target, element);
}

void GxScheduler::scheduleUpdateForTarget(GxObject* target, int priority, bool paused) {
  if (!target) return;
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_hashForUpdates, &target, element);
  // An element can remain from an unschedule earlier in the same frame. Clearing the mark revives
  // it, in its old place and with its old priority.
  if (element) {
    GX_ASSERT(element->entry->markedForDeletion, "");
    element->entry->paused = paused;
    element->entry->markedForDeletion = false;
    return;
  }
  gxUpdateEntry** list = priority == 0 ? &m_updates0List : priority < 0 ? &m_updatesNegList : &m_updatesPosList;
  insertUpdateIn(list, target, priority, paused);
}

// Frees the list node and the hash element, then releases the target last, as that may run its
// destructor. It must not run on an entry that a walk over the lists still needs.
void GxScheduler::removeUpdateFromHash(gxUpdateEntry* entry) {
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_hashForUpdates, &entry->target, element);
  if (!element) return;
  DL_DELETE(*element->list, element->entry);
  free(element->entry);
  GxObject* target = element->target;
  HASH_DEL(m_hashForUpdates, element);
  free(element);
  target->release();
}

void GxScheduler::unscheduleUpdateForTarget(GxObject* target) {
  if (!target) return;
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_hashForUpdates, &target, element);
  if (!element) return;
  // During a frame the list walk may hold this entry as its current or next node, so it is marked
  // and left for the final sweep.
  if (m_updateHashLocked) {
    element->entry->markedForDeletion = true;
  } else {
    removeUpdateFromHash(element->entry);
  }
}

void GxScheduler::unscheduleAllForTarget(GxObject* target) {
  if (!target) return;
  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_hashForTimers, &target, element);
  if (element) {
    // The current timer is set only while this target's timers run. The membership test and the
    // flag prevent a second retain, which the single release in update would not balance.
    if (element->currentTimer && gxArrayContainsObject(element->timers, element->currentTimer) &&
        !element->currentTimerSalvaged) {
      element->currentTimer->retain();
      element->currentTimerSalvaged = true;
    }
    gxArrayRemoveAllObjects(element->timers);
    if (m_currentTarget == element) {
      m_currentTargetSalvaged = true;
    } else {
      removeTimerElement(element);
    }
  }
  unscheduleUpdateForTarget(target);
}

void GxScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kGxSchedulerPrioritySystem); }

void GxScheduler::unscheduleUpdatesOf(gxUpdateEntry* list, int minimum) {
  gxUpdateEntry* entry = nullptr;
  gxUpdateEntry* next = nullptr;
  // Outside a frame the entry is freed at once, so the next node is read beforehand.
  DL_FOREACH_SAFE(list, entry, next) {
    if (entry->priority >= minimum) unscheduleUpdateForTarget(entry->target);
  }
}

void GxScheduler::unscheduleAllWithMinPriority(int minimum) {
  gxTimerElement* element = m_hashForTimers;
  while (element) {
    // Read first, because the call below may free the element.
    gxTimerElement* next = static_cast<gxTimerElement*>(element->hh.next);
    unscheduleAllForTarget(element->target);
    element = next;
  }
  // The lists are split by sign, so some can be skipped whole: a minimum of 5 touches only the
  // positive list, while -10 filters the negative one and takes all of the other two.
  if (minimum < 0) unscheduleUpdatesOf(m_updatesNegList, minimum);
  if (minimum <= 0) unscheduleUpdatesOf(m_updates0List, minimum);
  unscheduleUpdatesOf(m_updatesPosList, minimum);
  if (m_scriptHandlerEntries) m_scriptHandlerEntries->removeAllObjects();
}

void GxScheduler::pauseTarget(GxObject* target) { setTargetPaused(target, true); }

void GxScheduler::resumeTarget(GxObject* target) { setTargetPaused(target, false); }

// Sets the flag on the target's timers and on its update alike; a target with neither is left as
// it is.
void GxScheduler::setTargetPaused(GxObject* target, bool paused) {
  GX_ASSERT(target, "");
  if (!target) return;
  gxTimerElement* timers = nullptr;
  HASH_FIND_PTR(m_hashForTimers, &target, timers);
  if (timers) timers->paused = paused;
  gxUpdateElement* update = nullptr;
  HASH_FIND_PTR(m_hashForUpdates, &target, update);
  if (update) update->entry->paused = paused;
}

GxSet* GxScheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(kGxSchedulerPrioritySystem); }

GxSet* GxScheduler::pauseAllTargetsWithMinPriority(int minimum) {
  GxSet* paused = gxAutorelease(new GxSet());
  // Timers have no priority, so their targets are paused whatever the minimum is. Script entries
  // are not touched.
  for (gxTimerElement* element = m_hashForTimers; element; element = static_cast<gxTimerElement*>(element->hh.next)) {
    element->paused = true;
    paused->addObject(element->target);
  }
  auto pauseList = [&](gxUpdateEntry* list) {
    for (gxUpdateEntry* entry = list; entry; entry = entry->next) {
      if (entry->priority < minimum) continue;
      entry->paused = true;
      paused->addObject(entry->target);
    }
  };
  if (minimum < 0) pauseList(m_updatesNegList);
  if (minimum <= 0) pauseList(m_updates0List);
  pauseList(m_updatesPosList);
  return paused;
}

void GxScheduler::resumeTargets(GxSet* targets) {
  if (!targets) return;
  for (GxObject* target : *targets) resumeTarget(target);
}

int GxScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
  GxSchedulerScriptHandlerEntry* entry = GxSchedulerScriptHandlerEntry::create(handler, interval, paused);
  if (!m_scriptHandlerEntries) {
    m_scriptHandlerEntries = GxArray::createWithCapacity(20);
    // Balanced by the release in the destructor.
    m_scriptHandlerEntries->retain();
  }
  m_scriptHandlerEntries->addObject(entry);
  return entry->getEntryId();
}

void GxScheduler::unscheduleScriptEntry(int entryId) {
  if (!m_scriptHandlerEntries) return;
  for (int i = static_cast<int>(m_scriptHandlerEntries->count()) - 1; i >= 0; --i) {
    auto* entry = static_cast<GxSchedulerScriptHandlerEntry*>(m_scriptHandlerEntries->objectAtIndex(i));
    if (entry->getEntryId() == entryId) {
      // Removal is left to update, which may be walking the array now; a marked entry is not fired
      // again.
      entry->markedForDeletion();
      return;
    }
  }
}

void GxScheduler::update(float dt) {
  // From here to the end of the frame unscheduled update entries are only marked, which keeps the
  // saved next pointers below valid.
  m_updateHashLocked = true;
  if (m_timeScale != 1.0f) dt *= m_timeScale;

  gxUpdateEntry* entry = nullptr;
  gxUpdateEntry* next = nullptr;
  // Each head is read when its list starts: earlier callbacks may have added to it.
  for (gxUpdateEntry** list : {&m_updatesNegList, &m_updates0List, &m_updatesPosList}) {
    DL_FOREACH_SAFE(*list, entry, next) {
      if (!entry->paused && !entry->markedForDeletion) entry->target->update(dt);
    }
  }

  for (gxTimerElement* element = m_hashForTimers; element;) {
    m_currentTarget = element;
    m_currentTargetSalvaged = false;
    // Tested once per target: if a callback pauses its own target, the target's later timers still
    // run this frame.
    if (!element->paused) {
      // unscheduleSelector steps the index back when it removes a timer at or before it. Removing
      // the only timer at slot 0 wraps the unsigned index to its maximum, and the increment brings
      // it back to 0.
      for (element->timerIndex = 0; element->timerIndex < element->timers->num; ++element->timerIndex) {
        element->currentTimer = static_cast<GxTimer*>(element->timers->arr[element->timerIndex]);
        element->currentTimerSalvaged = false;
        element->currentTimer->update(dt);
        if (element->currentTimerSalvaged) element->currentTimer->release();
        element->currentTimer = nullptr;
      }
    }
    // Read only after the callbacks, since they may have freed the element that followed or added
    // a new one.
    gxTimerElement* following = static_cast<gxTimerElement*>(element->hh.next);
    // The count is checked again because a callback may have scheduled a new timer on the emptied
    // element.
    if (m_currentTargetSalvaged && element->timers->num == 0) removeTimerElement(element);
    element = following;
  }
  m_currentTarget = nullptr;

  if (m_scriptHandlerEntries) {
    // Walking backwards lets an entry be removed without shifting those still to be visited.
    for (int i = static_cast<int>(m_scriptHandlerEntries->count()) - 1; i >= 0; --i) {
      // A callback may empty the array (unscheduleAll), so the index is checked each round.
      if (i >= static_cast<int>(m_scriptHandlerEntries->count())) continue;
      auto* script = static_cast<GxSchedulerScriptHandlerEntry*>(m_scriptHandlerEntries->objectAtIndex(i));
      if (script->isMarkedForDeletion()) {
        m_scriptHandlerEntries->removeObjectAtIndex(i);
      } else if (!script->isPaused()) {
        script->retain();  // the callback may unschedule everything, this entry included
        script->getTimer()->update(dt);
        script->release();
      }
    }
  }

  // Runs with the lock still set: releasing a target may unschedule others from its destructor,
  // and they are then marked rather than freed under this loop. Marked entries already passed go
  // in the next frame's sweep.
  for (gxUpdateEntry** list : {&m_updatesNegList, &m_updates0List, &m_updatesPosList}) {
    DL_FOREACH_SAFE(*list, entry, next) {
      if (entry->markedForDeletion) removeUpdateFromHash(entry);
    }
  }

  m_updateHashLocked = false;
}

}  // namespace gx
