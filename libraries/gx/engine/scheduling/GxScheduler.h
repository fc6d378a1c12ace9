#ifndef GX_SCHEDULING_GXSCHEDULER_H
#define GX_SCHEDULING_GXSCHEDULER_H

#include <climits>

#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxSet;
class GxScheduler;
struct gxUpdateEntry;
struct gxUpdateElement;
struct gxTimerElement;

/// Priority of the action manager's update: before every other target.
constexpr int kGxSchedulerPrioritySystem = INT_MIN;
/// Repeat count meaning "fire until unscheduled".
constexpr unsigned int kGxSchedulerRepeatForever = UINT_MAX - 1;

/// A timer callback: a member function of the target taking the elapsed time.
using SEL_SCHEDULE = void (GxObject::*)(float);
#define GX_SCHEDULE_SELECTOR(selector) static_cast<::gx::SEL_SCHEDULE>(&selector)

/// One repeating or one-shot callback, either a target's selector or a script handler.
class GxTimer : public GxObject {
 public:
  GxTimer() = default;

  /// Autoreleased timer calling `handler` every `seconds`.
  static GxTimer* timerWithScriptHandler(int handler, float seconds);
  bool initWithScriptHandler(int handler, float seconds);
  /// Selector timer owned by `scheduler`, which it leaves once its repeats are spent.
  bool initWithTarget(GxScheduler* scheduler, GxObject* target, SEL_SCHEDULE selector, float seconds,
                      unsigned int repeat, float delay);

  float getInterval() const { return m_interval; }
  void setInterval(float interval) { m_interval = interval; }
  SEL_SCHEDULE getSelector() const { return m_selector; }
  int getScriptHandler() const { return m_scriptHandler; }

  void update(float dt) override;

 private:
  void fire();

  GxObject* m_target = nullptr;  ///< borrowed; the scheduler retains it
  float m_elapsed = -1;
  bool m_runForever = false;
  bool m_useDelay = false;
  unsigned int m_timesExecuted = 0;
  unsigned int m_repeat = 0;
  float m_delay = 0;
  float m_interval = 0;
  SEL_SCHEDULE m_selector = nullptr;
  int m_scriptHandler = 0;
  GxScheduler* m_scheduler = nullptr;  ///< borrowed; the scheduler that runs this timer
};

/// Runs per-frame updates by priority, selector timers and script timers; callbacks may change
/// any subscription while it runs.
class GxScheduler : public GxObject {
 public:
  GxScheduler() = default;
  ~GxScheduler() override;

  float getTimeScale() const { return m_timeScale; }
  /// Multiplies every delta time; 1 is real time.
  void setTimeScale(float timeScale) { m_timeScale = timeScale; }

  /// Retains the target while it has a timer; re-scheduling a selector only changes its interval.
  void scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, unsigned int repeat, float delay,
                        bool paused);
  void scheduleSelector(SEL_SCHEDULE selector, GxObject* target, float interval, bool paused);
  void unscheduleSelector(SEL_SCHEDULE selector, GxObject* target);

  /// Calls target->update(dt) every frame; lower priorities run first, equal ones in order.
  void scheduleUpdateForTarget(GxObject* target, int priority, bool paused);
  /// Deferred to the end of the frame while `update` runs.
  void unscheduleUpdateForTarget(GxObject* target);
  void unscheduleAllForTarget(GxObject* target);
  void unscheduleAll();
  /// Removes every timer, the updates with priority >= minimum, and all script entries.
  void unscheduleAllWithMinPriority(int minimum);

  void pauseTarget(GxObject* target);
  void resumeTarget(GxObject* target);
  /// Autoreleased set of the targets it paused.
  GxSet* pauseAllTargets();
  GxSet* pauseAllTargetsWithMinPriority(int minimum);
  void resumeTargets(GxSet* targets);

  /// Returns the entry id that unscheduleScriptEntry takes.
  int scheduleScriptFunc(int handler, float interval, bool paused);
  /// Marks the entry; the next update drops it.
  void unscheduleScriptEntry(int entryId);

  void update(float dt) override;

 private:
  void setTargetPaused(GxObject* target, bool paused);
  void removeUpdateFromHash(gxUpdateEntry* entry);
  void removeTimerElement(gxTimerElement* element);
  /// Adds the target's entry after those of lower or equal priority and retains the target.
  void insertUpdateIn(gxUpdateEntry** list, GxObject* target, int priority, bool paused);
  void unscheduleUpdatesOf(gxUpdateEntry* list, int minimum);

  float m_timeScale = 1.0f;
  gxUpdateEntry* m_updatesNegList = nullptr;
  gxUpdateEntry* m_updates0List = nullptr;
  gxUpdateEntry* m_updatesPosList = nullptr;
  gxUpdateElement* m_hashForUpdates = nullptr;
  gxTimerElement* m_hashForTimers = nullptr;
  gxTimerElement* m_currentTarget = nullptr;
  bool m_currentTargetSalvaged = false;
  bool m_updateHashLocked = false;
  GxArray* m_scriptHandlerEntries = nullptr;  ///< retained, created on first use
};

}  // namespace gx

#endif
