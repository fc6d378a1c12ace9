#include "scheduling/GxScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <cstdlib>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "script/GxScriptSupport.h"

namespace gx {

struct gxUpdateEntry {
  gxUpdateEntry* prev;
  gxUpdateEntry* next;
  GxObject* target;  // borrowed; the element holds the reference
  int priority;
  bool paused;
  bool markedForDeletion;
};

struct gxUpdateElement {
  gxUpdateEntry** list;
  gxUpdateEntry* entry;
  GxObject* target;  // retained
  UT_hash_handle hh;
};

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
  m_nScriptHandler = handler;
  m_fElapsed = -1;
  m_fInterval = seconds;
  return true;
}

bool GxTimer::initWithTarget(GxScheduler* scheduler, GxObject* target, SEL_SCHEDULE selector, float seconds,
                             unsigned int repeat, float delay) {
  m_pScheduler = scheduler;
  m_pTarget = target;
  m_pfnSelector = selector;
  m_fElapsed = -1;
  m_fInterval = seconds;
  m_fDelay = delay;
  m_bUseDelay = delay > 0.0f;
  m_uRepeat = repeat;
  m_bRunForever = repeat == kGxSchedulerRepeatForever;
  return true;
}

void GxTimer::fire() {
  if (m_pTarget && m_pfnSelector) (m_pTarget->*m_pfnSelector)(m_fElapsed);
  if (m_nScriptHandler != 0) {
    if (GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
      engine->executeSchedule(m_nScriptHandler, m_fElapsed);
    }
  }
}

void GxTimer::update(float dt) {
  if (m_fElapsed == -1) {
    m_fElapsed = 0;
    m_uTimesExecuted = 0;
    return;
  }
  m_fElapsed += dt;
  if (m_bRunForever && !m_bUseDelay) {
    if (m_fElapsed >= m_fInterval) {
      fire();
      m_fElapsed = 0;
    }
    return;
  }
  if (m_bUseDelay) {
    if (m_fElapsed >= m_fDelay) {
      fire();
      m_fElapsed -= m_fDelay;
      ++m_uTimesExecuted;
      m_bUseDelay = false;
    }
  } else if (m_fElapsed >= m_fInterval) {
    fire();
    m_fElapsed = 0;
    ++m_uTimesExecuted;
  }
  // Script timers have no target; the scheduler drops them through their entry instead.
  if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler) {
    m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
  }
}

// ---- GxScheduler

GxScheduler::~GxScheduler() {
  unscheduleAllWithMinPriority(kGxSchedulerPrioritySystem);
  GX_SAFE_RELEASE(m_pScriptHandlerEntries);
}

void GxScheduler::scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, bool paused) {
  scheduleSelector(selector, target, interval, kGxSchedulerRepeatForever, 0.0f, paused);
}

void GxScheduler::scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, unsigned int repeat,
                                   float delay, bool paused) {
  GX_ASSERT(selector, "Argument selector must be non-NULL");
  GX_ASSERT(target, "Argument target must be non-NULL");
  if (!selector || !target) return;

  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForTimers, &target, element);
  if (!element) {
    element = static_cast<gxTimerElement*>(calloc(1, sizeof(gxTimerElement)));
    element->target = target;
    target->retain();
    HASH_ADD_PTR(m_pHashForTimers, target, element);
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
  timer->release();
}

void GxScheduler::removeTimerElement(gxTimerElement* element) {
  gxArrayFree(element->timers);
  GxObject* target = element->target;
  HASH_DEL(m_pHashForTimers, element);
  free(element);
  target->release();
}

void GxScheduler::unscheduleSelector(SEL_SCHEDULE selector, GxObject* target) {
  if (!target || !selector) return;
  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForTimers, &target, element);
  if (!element || !element->timers) return;

  for (unsigned int i = 0; i < element->timers->num; ++i) {
    auto* timer = static_cast<GxTimer*>(element->timers->arr[i]);
    if (timer->getSelector() != selector) continue;
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
      element->currentTimer->retain();
      element->currentTimerSalvaged = true;
    }
    gxArrayRemoveObjectAtIndex(element->timers, i, true);
    // Keeps the running loop from skipping the timer that moved into slot i.
    if (element->timerIndex >= i) --element->timerIndex;
    if (element->timers->num == 0) {
      if (m_pCurrentTarget == element) {
        m_bCurrentTargetSalvaged = true;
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
  HASH_ADD_PTR(m_pHashForUpdates, target, element);
}

void GxScheduler::scheduleUpdateForTarget(GxObject* target, int priority, bool paused) {
  if (!target) return;
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForUpdates, &target, element);
  if (element) {
    GX_ASSERT(element->entry->markedForDeletion, "");
    element->entry->paused = paused;
    element->entry->markedForDeletion = false;
    return;
  }
  gxUpdateEntry** list = priority == 0 ? &m_pUpdates0List : priority < 0 ? &m_pUpdatesNegList : &m_pUpdatesPosList;
  insertUpdateIn(list, target, priority, paused);
}

void GxScheduler::removeUpdateFromHash(gxUpdateEntry* entry) {
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForUpdates, &entry->target, element);
  if (!element) return;
  DL_DELETE(*element->list, element->entry);
  free(element->entry);
  GxObject* target = element->target;
  HASH_DEL(m_pHashForUpdates, element);
  free(element);
  target->release();
}

void GxScheduler::unscheduleUpdateForTarget(GxObject* target) {
  if (!target) return;
  gxUpdateElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForUpdates, &target, element);
  if (!element) return;
  if (m_bUpdateHashLocked) {
    element->entry->markedForDeletion = true;
  } else {
    removeUpdateFromHash(element->entry);
  }
}

void GxScheduler::unscheduleAllForTarget(GxObject* target) {
  if (!target) return;
  gxTimerElement* element = nullptr;
  HASH_FIND_PTR(m_pHashForTimers, &target, element);
  if (element) {
    if (element->currentTimer && gxArrayContainsObject(element->timers, element->currentTimer) &&
        !element->currentTimerSalvaged) {
      element->currentTimer->retain();
      element->currentTimerSalvaged = true;
    }
    gxArrayRemoveAllObjects(element->timers);
    if (m_pCurrentTarget == element) {
      m_bCurrentTargetSalvaged = true;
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
  DL_FOREACH_SAFE(list, entry, next) {
    if (entry->priority >= minimum) unscheduleUpdateForTarget(entry->target);
  }
}

void GxScheduler::unscheduleAllWithMinPriority(int minimum) {
  gxTimerElement* element = m_pHashForTimers;
  while (element) {
    gxTimerElement* next = static_cast<gxTimerElement*>(element->hh.next);
    unscheduleAllForTarget(element->target);
    element = next;
  }
  if (minimum < 0) unscheduleUpdatesOf(m_pUpdatesNegList, minimum);
  if (minimum <= 0) unscheduleUpdatesOf(m_pUpdates0List, minimum);
  unscheduleUpdatesOf(m_pUpdatesPosList, minimum);
  if (m_pScriptHandlerEntries) m_pScriptHandlerEntries->removeAllObjects();
}

void GxScheduler::pauseTarget(GxObject* target) { setTargetPaused(target, true); }

void GxScheduler::resumeTarget(GxObject* target) { setTargetPaused(target, false); }

void GxScheduler::setTargetPaused(GxObject* target, bool paused) {
  GX_ASSERT(target, "");
  if (!target) return;
  gxTimerElement* timers = nullptr;
  HASH_FIND_PTR(m_pHashForTimers, &target, timers);
  if (timers) timers->paused = paused;
  gxUpdateElement* update = nullptr;
  HASH_FIND_PTR(m_pHashForUpdates, &target, update);
  if (update) update->entry->paused = paused;
}

GxSet* GxScheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(kGxSchedulerPrioritySystem); }

GxSet* GxScheduler::pauseAllTargetsWithMinPriority(int minimum) {
  GxSet* paused = gxAutorelease(new GxSet());
  for (gxTimerElement* element = m_pHashForTimers; element; element = static_cast<gxTimerElement*>(element->hh.next)) {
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
  if (minimum < 0) pauseList(m_pUpdatesNegList);
  if (minimum <= 0) pauseList(m_pUpdates0List);
  pauseList(m_pUpdatesPosList);
  return paused;
}

void GxScheduler::resumeTargets(GxSet* targets) {
  if (!targets) return;
  for (GxObject* target : *targets) resumeTarget(target);
}

int GxScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
  GxSchedulerScriptHandlerEntry* entry = GxSchedulerScriptHandlerEntry::create(handler, interval, paused);
  if (!m_pScriptHandlerEntries) {
    m_pScriptHandlerEntries = GxArray::createWithCapacity(20);
    m_pScriptHandlerEntries->retain();
  }
  m_pScriptHandlerEntries->addObject(entry);
  return entry->getEntryId();
}

void GxScheduler::unscheduleScriptEntry(int entryId) {
  if (!m_pScriptHandlerEntries) return;
  for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i) {
    auto* entry = static_cast<GxSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
    if (entry->getEntryId() == entryId) {
      entry->markedForDeletion();
      return;
    }
  }
}

void GxScheduler::update(float dt) {
  m_bUpdateHashLocked = true;
  if (m_fTimeScale != 1.0f) dt *= m_fTimeScale;

  gxUpdateEntry* entry = nullptr;
  gxUpdateEntry* next = nullptr;
  // Each head is read when its list starts: earlier callbacks may have added to it.
  for (gxUpdateEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
    DL_FOREACH_SAFE(*list, entry, next) {
      if (!entry->paused && !entry->markedForDeletion) entry->target->update(dt);
    }
  }

  for (gxTimerElement* element = m_pHashForTimers; element;) {
    m_pCurrentTarget = element;
    m_bCurrentTargetSalvaged = false;
    if (!element->paused) {
      for (element->timerIndex = 0; element->timerIndex < element->timers->num; ++element->timerIndex) {
        element->currentTimer = static_cast<GxTimer*>(element->timers->arr[element->timerIndex]);
        element->currentTimerSalvaged = false;
        element->currentTimer->update(dt);
        if (element->currentTimerSalvaged) element->currentTimer->release();
        element->currentTimer = nullptr;
      }
    }
    gxTimerElement* following = static_cast<gxTimerElement*>(element->hh.next);
    if (m_bCurrentTargetSalvaged && element->timers->num == 0) removeTimerElement(element);
    element = following;
  }
  m_pCurrentTarget = nullptr;

  if (m_pScriptHandlerEntries) {
    for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i) {
      // A callback may empty the array (unscheduleAll), so the index is checked each round.
      if (i >= static_cast<int>(m_pScriptHandlerEntries->count())) continue;
      auto* script = static_cast<GxSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
      if (script->isMarkedForDeletion()) {
        m_pScriptHandlerEntries->removeObjectAtIndex(i);
      } else if (!script->isPaused()) {
        script->retain();  // the callback may unschedule everything, this entry included
        script->getTimer()->update(dt);
        script->release();
      }
    }
  }

  for (gxUpdateEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
    DL_FOREACH_SAFE(*list, entry, next) {
      if (entry->markedForDeletion) removeUpdateFromHash(entry);
    }
  }

  m_bUpdateHashLocked = false;
}

}  // namespace gx
