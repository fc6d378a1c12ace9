/*
 * Feeds a scheduler hand-picked time steps and checks which callbacks run, in what order, with
 * what elapsed time, and who still holds a reference afterwards. Recorder targets write each call
 * to a shared log and can run a hook inside the callback, which is how the tests change
 * subscriptions in the middle of an update. A timer's first update just starts its clock, so it
 * can fire from the second one on, while per-frame updates run from the first. The last test
 * replaces fixed scenarios with reproducible random changes and checks that reference counts still
 * balance.
 */
#include <functional>
#include <string>
#include <vector>

#include "GxRecordingScriptEngine.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxSet.h"
#include "scheduling/GxScheduler.h"

using gx::GxScheduler;
using gx::kGxSchedulerRepeatForever;

namespace {

using Log = std::vector<std::string>;

/// A target that logs its updates and timer calls; hooks let a test act inside a callback.
class Recorder : public gx::GxObject {
 public:
  Recorder(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void update(float dt) override {
    // The entry is written before the hook runs, so the call shows in the log even when the hook
    // unschedules this very target.
    m_log->push_back(m_name + " update " + fmt(dt));
    if (onUpdate) onUpdate();
  }
  void tick(float elapsed) {
    m_log->push_back(m_name + " tick " + fmt(elapsed));
    if (onTick) onTick();
  }
  void tock(float elapsed) {
    m_log->push_back(m_name + " tock " + fmt(elapsed));
    if (onTock) onTock();
  }
  // Empty hooks are skipped. The lambdas capture locals of the test body by reference, so no
  // callback may run once the body has returned; TearDown releases the scheduler without updating
  // it.
  std::function<void()> onUpdate, onTick, onTock;

 private:
  static std::string fmt(float v) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
  }
  Log* m_log;
  std::string m_name;
};

const auto kTick = GX_SCHEDULE_SELECTOR(Recorder::tick);
const auto kTock = GX_SCHEDULE_SELECTOR(Recorder::tock);

class GxSchedulerTest : public gxtest::GxPoolTest {
 protected:
  // Tests that release the scheduler themselves must put a new one here, since TearDown releases
  // whatever this points to.
  void SetUp() override { scheduler = new GxScheduler(); }
  void TearDown() override {
    scheduler->release();
    for (Recorder* r : recorders) r->release();
    GxPoolTest::TearDown();
  }
  // The fixture keeps the creation reference until TearDown. In the tests a retain count of 1
  // therefore means the scheduler has let go of the target, and 2 means it still holds it.
  Recorder* recorder(const std::string& name) {
    recorders.push_back(new Recorder(&log, name));
    return recorders.back();
  }
  void frames(int count, float dt) {
    for (int i = 0; i < count; ++i) scheduler->update(dt);
  }

  GxScheduler* scheduler = nullptr;
  std::vector<Recorder*> recorders;
  Log log;
};

TEST_F(GxSchedulerTest, TimerFiringTable) {
  struct Row {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    std::vector<float> dts;
    Log expected;
  };
  // In the second row 0.5 starts the clock, 0.75 and 0.75 add up to 1.50 and fire, and counting
  // restarts at 0, so 0.5 and 0.75 give 1.25. In the delay 0.5 row, 0.1 starts the clock and 0.75
  // fires; the 0.25 beyond the delay is kept, so the next 0.75 makes 1.00. Its repeat of 1 is then
  // used up and the step of 5 does nothing. Repeat counts the calls after the first one: repeat 2
  // fires three times.
  const std::vector<Row> rows = {
      {"interval 0 fires from the second update on",
       0,
       kGxSchedulerRepeatForever,
       0,
       {1, 1, 1},
       {"a tick 1.00", "a tick 1.00"}},
      {"excess over the interval is dropped",
       1,
       kGxSchedulerRepeatForever,
       0,
       {0.5f, 0.75f, 0.75f, 0.5f, 0.75f},
       {"a tick 1.50", "a tick 1.25"}},
      {"delay 3 then repeat 2 fires three times",
       1,
       2,
       3,
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {"a tick 3.00", "a tick 1.00", "a tick 1.00"}},
      {"delay excess carries over", 1, 1, 0.5f, {0.1f, 0.75f, 0.75f, 5}, {"a tick 0.75", "a tick 1.00"}},
      {"repeat 0 fires once", 0.5f, 0, 0, {0.5f, 0.5f, 0.5f, 0.5f}, {"a tick 0.50"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    Recorder* a = recorder("a");
    scheduler->scheduleSelector(kTick, a, row.interval, row.repeat, row.delay, false);
    for (float dt : row.dts) scheduler->update(dt);
    EXPECT_EQ(log, row.expected);
    // Timers that repeat forever would otherwise go on firing and add their ticks to the next
    // row's log.
    scheduler->unscheduleAllForTarget(a);
  }
}

TEST_F(GxSchedulerTest, FiniteTimerRemovesItselfAndReleasesTarget) {
  Recorder* a = recorder("a");
  // Of the three updates the first starts the clock, the second fires, and the third finds nothing
  // left to run.
  scheduler->scheduleSelector(kTick, a, 0, 0, 0, false);
  EXPECT_EQ(a->retainCount(), 2u);
  frames(3, 0.1f);
  EXPECT_EQ(log, Log{"a tick 0.10"});
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(GxSchedulerTest, UpdateOrderByPriority) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  Recorder* c = recorder("c");
  Recorder* z1 = recorder("z1");
  Recorder* z2 = recorder("z2");
  Recorder* p = recorder("p");
  Recorder* sys = recorder("sys");
  // The targets are scheduled out of order on purpose. Lower priorities run first, and equal ones
  // keep the order in which they were scheduled: a before b at -5, z1 before z2 at 0.
  scheduler->scheduleUpdateForTarget(p, 3, false);
  scheduler->scheduleUpdateForTarget(z1, 0, false);
  scheduler->scheduleUpdateForTarget(a, -5, false);
  scheduler->scheduleUpdateForTarget(b, -5, false);
  scheduler->scheduleUpdateForTarget(z2, 0, false);
  scheduler->scheduleUpdateForTarget(c, -10, false);
  scheduler->scheduleUpdateForTarget(sys, gx::kGxSchedulerPrioritySystem, false);
  scheduler->update(0.5f);
  EXPECT_EQ(log, (Log{"sys update 0.50", "c update 0.50", "a update 0.50", "b update 0.50", "z1 update 0.50",
                      "z2 update 0.50", "p update 0.50"}));
}

TEST_F(GxSchedulerTest, TimeScaleReachesUpdatesAndTimers) {
  Recorder* a = recorder("a");
  scheduler->setTimeScale(0.5f);
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleSelector(kTick, a, 0, false);
  // A step of 1.0 at scale 0.5 reaches the callbacks as 0.5. The single tick comes last because,
  // within a frame, updates run before timers.
  frames(2, 1.0f);
  EXPECT_EQ(log, (Log{"a update 0.50", "a update 0.50", "a tick 0.50"}));
}

TEST_F(GxSchedulerTest, TimerUnschedulingItselfLetsNextTimerRunSameFrame) {
  Recorder* a = recorder("a");
  scheduler->scheduleSelector(kTick, a, 0, false);
  scheduler->scheduleSelector(kTock, a, 0, false);
  // The timer removes itself while its target's timers are being walked. The walk must not skip
  // the one that moves up into its place: tock still has to fire in this second frame and again in
  // the third.
  a->onTick = [&] { scheduler->unscheduleSelector(kTick, a); };
  frames(3, 1.0f);
  EXPECT_EQ(log, (Log{"a tick 1.00", "a tock 1.00", "a tock 1.00"}));
}

TEST_F(GxSchedulerTest, TargetLosingLastTimerInOwnRunIsSalvaged) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  scheduler->scheduleSelector(kTick, a, 0, false);
  scheduler->scheduleSelector(kTick, b, 0, false);
  // a drops everything of its own and b's timer; b is removed at once, a at the end of its run.
  a->onTick = [&] {
    // The scheduler is still inside a's callback here, so a's entry has to last until that
    // callback returns. Since b's timer is gone before its turn, b never ticks although its clock
    // had started.
    scheduler->unscheduleAllForTarget(a);
    scheduler->unscheduleSelector(kTick, b);
  };
  frames(3, 1.0f);
  EXPECT_EQ(log, Log{"a tick 1.00"});
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(GxSchedulerTest, TimersScheduledDuringUpdateRunInSamePass) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  scheduler->scheduleSelector(kTick, a, 0, false);
  frames(1, 1.0f);  // starts a's clock
  bool done = false;
  a->onTick = [&] {
    // Without the flag the second tick would schedule both timers again, and a selector that is
    // already scheduled produces a log message.
    if (done) return;
    done = true;
    scheduler->scheduleSelector(kTock, a, 0, false);
    scheduler->scheduleSelector(kTick, b, 0, false);
  };
  frames(2, 1.0f);
  // The new timers are visited in the same pass, which only starts their clocks.
  EXPECT_EQ(log, (Log{"a tick 1.00", "a tick 1.00", "a tock 1.00", "b tick 1.00"}));
}

TEST_F(GxSchedulerTest, UnscheduleOwnUpdateIsDeferredAndRescheduleSurvives) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  scheduler->scheduleUpdateForTarget(a, -1, false);
  scheduler->scheduleUpdateForTarget(b, 0, false);
  // a runs first because of its lower priority, so b is dropped before its turn in the same frame
  // and has no entry in the log.
  a->onUpdate = [&] { scheduler->unscheduleUpdateForTarget(b); };
  frames(1, 1.0f);
  EXPECT_EQ(log, Log{"a update 1.00"});
  EXPECT_EQ(b->retainCount(), 1u);

  log.clear();
  a->onUpdate = [&] {
    scheduler->unscheduleUpdateForTarget(a);
    scheduler->scheduleUpdateForTarget(a, 7, true);  // keeps priority -1, takes the paused flag
  };
  scheduler->scheduleUpdateForTarget(b, 0, false);
  frames(1, 1.0f);
  // With the hook gone, the next frame does not pause a again. In that frame a still comes before
  // b, which shows that priority -1 was kept; with 7 it would follow b.
  a->onUpdate = nullptr;
  scheduler->resumeTarget(a);
  frames(1, 1.0f);
  EXPECT_EQ(log, (Log{"a update 1.00", "b update 1.00", "a update 1.00", "b update 1.00"}));
}

TEST_F(GxSchedulerTest, NewUpdateDirectlyAfterRunningOneStartsNextFrame) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  Recorder* c = recorder("c");
  Recorder* far = recorder("far");
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleUpdateForTarget(c, 5, false);
  bool done = false;
  a->onUpdate = [&] {
    if (done) return;
    done = true;
    scheduler->scheduleUpdateForTarget(b, 0, false);    // right after a: next frame
    scheduler->scheduleUpdateForTarget(far, 9, false);  // further on: this frame
  };
  // By priority the order is a and b at 0, c at 5, far at 9. b lands directly behind the running a
  // and misses this pass, while far stands behind c and is still reached.
  frames(1, 1.0f);
  EXPECT_EQ(log, (Log{"a update 1.00", "c update 1.00", "far update 1.00"}));
}

TEST_F(GxSchedulerTest, UnscheduleAllWithMinPriorityZero) {
  Recorder* neg = recorder("neg");
  Recorder* negWithTimer = recorder("negWithTimer");
  Recorder* zero = recorder("zero");
  Recorder* pos = recorder("pos");
  scheduler->scheduleUpdateForTarget(neg, -3, false);
  scheduler->scheduleUpdateForTarget(negWithTimer, -4, false);
  scheduler->scheduleSelector(kTick, negWithTimer, 0, false);
  scheduler->scheduleUpdateForTarget(zero, 0, false);
  scheduler->scheduleUpdateForTarget(pos, 2, false);
  scheduler->scheduleScriptFunc(3, 0, false);
  // Timers have no priority and go whatever the limit is. negWithTimer also loses its update at
  // -4, although that lies below the limit, because it is removed as a whole target; neg has just
  // an update at -3 and stays.
  scheduler->unscheduleAllWithMinPriority(0);
  frames(2, 1.0f);
  EXPECT_EQ(log, (Log{"neg update 1.00", "neg update 1.00"}));
  EXPECT_EQ(negWithTimer->retainCount(), 1u);
  EXPECT_EQ(zero->retainCount(), 1u);
  EXPECT_EQ(pos->retainCount(), 1u);
}

TEST_F(GxSchedulerTest, PauseAndResumeTarget) {
  Recorder* a = recorder("a");
  scheduler->scheduleUpdateForTarget(a, 0, true);
  scheduler->scheduleSelector(kTick, a, 0, true);
  // A paused timer does not even start its clock. After the resume, two frames therefore give two
  // updates but one tick.
  frames(2, 1.0f);
  EXPECT_TRUE(log.empty());
  scheduler->resumeTarget(a);
  frames(2, 1.0f);
  EXPECT_EQ(log, (Log{"a update 1.00", "a update 1.00", "a tick 1.00"}));
  log.clear();
  scheduler->pauseTarget(a);
  frames(1, 1.0f);
  EXPECT_TRUE(log.empty());
}

TEST_F(GxSchedulerTest, SchedulingTwiceOnlyChangesIntervalAndLogs) {
  Recorder* a = recorder("a");
  scheduler->scheduleSelector(kTick, a, 1.0f, 0, 0, false);
  // The second call takes over the interval alone. Of the four steps of 0.5, the first starts the
  // clock and the second fires; had repeat 5 been taken as well, three ticks would be logged.
  const std::string out = gxtest::captureStdout([&] { scheduler->scheduleSelector(kTick, a, 0.5f, 5, 0, false); });
  EXPECT_EQ(out,
            "Gx: GxScheduler#scheduleSelector. Selector already scheduled. Updating interval from: 1.0000 "
            "to 0.5000\n");
  frames(4, 0.5f);
  EXPECT_EQ(log, Log{"a tick 0.50"});  // repeat stayed 0
}

TEST_F(GxSchedulerTest, NullArgumentsAssertAndScheduleNothing) {
  Recorder* a = recorder("a");
  const std::string out = gxtest::captureStdout([&] {
    scheduler->scheduleSelector(nullptr, a, 0, false);
    scheduler->scheduleSelector(kTick, nullptr, 0, false);
  });
  EXPECT_EQ(out,
            "Gx: Assert failed: Argument selector must be non-NULL\nGx: Assert failed: Argument target must be "
            "non-NULL\n");
  // The call with the null selector had a valid target, so the unchanged count shows that the
  // scheduler rejects the call before retaining it.
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(GxSchedulerTest, ScriptEntriesFireThroughEngineAndCanBeUnscheduled) {
  gxtest::GxScopedScriptEngine engine;
  const int first = scheduler->scheduleScriptFunc(11, 0, false);
  const int second = scheduler->scheduleScriptFunc(12, 0, true);
  EXPECT_EQ(second, first + 1);
  scheduler->unscheduleScriptEntry(second + 100);  // unknown id: nothing changes
  // The first frame starts the clock and the second fires handler 11 with 0.250. Handler 12 was
  // scheduled paused and stays silent.
  frames(2, 0.25f);
  EXPECT_EQ(engine->events, Log{"schedule 11 0.250 -"});
  engine->events.clear();
  scheduler->unscheduleScriptEntry(first);
  frames(2, 0.25f);
  EXPECT_TRUE(engine->events.empty());
}

TEST_F(GxSchedulerTest, ScriptCallbackMayUnscheduleEverything) {
  gxtest::GxScopedScriptEngine engine;
  scheduler->scheduleScriptFunc(1, 0, false);
  scheduler->scheduleScriptFunc(2, 0, false);
  // Script entries are visited from the newest to the oldest, so handler 2 fires first. It empties
  // the list during the walk, and handler 1 must then not be called.
  engine->onSchedule = [&](int) { scheduler->unscheduleAll(); };
  frames(3, 1.0f);
  EXPECT_EQ(engine->events, Log{"schedule 2 1.000 -"});
}

TEST_F(GxSchedulerTest, DestructorReleasesEveryTarget) {
  Recorder* a = recorder("a");
  Recorder* b = recorder("b");
  scheduler->scheduleSelector(kTick, a, 0, false);
  scheduler->scheduleUpdateForTarget(b, 4, false);
  scheduler->release();
  // TearDown releases a scheduler, so the one destroyed above needs a successor.
  scheduler = new GxScheduler();
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
}

}  // namespace

namespace {

TEST_F(GxSchedulerTest, PauseAllWithMinPriorityReturnsWhatItPaused) {
  Recorder* neg = recorder("neg");
  Recorder* zero = recorder("zero");
  Recorder* timer = recorder("timer");
  scheduler->scheduleUpdateForTarget(neg, -1, false);
  scheduler->scheduleUpdateForTarget(zero, 0, false);
  scheduler->scheduleSelector(kTick, timer, 0, false);
  // The set holds just the targets this call paused, so resuming from it leaves others alone. The
  // timer target is included because timers count as reached by any minimum priority, while neg at
  // -1 goes on updating.
  gx::GxSet* paused = scheduler->pauseAllTargetsWithMinPriority(0);
  EXPECT_EQ(paused->count(), 2u);
  EXPECT_TRUE(paused->containsObject(zero));
  EXPECT_TRUE(paused->containsObject(timer));
  frames(2, 1.0f);
  EXPECT_EQ(log, (Log{"neg update 1.00", "neg update 1.00"}));
  log.clear();
  scheduler->resumeTargets(paused);
  frames(1, 1.0f);
  EXPECT_EQ(log, (Log{"neg update 1.00", "zero update 1.00"}));  // the timer's clock starts now
  EXPECT_EQ(scheduler->pauseAllTargets()->count(), 3u);
}

}  // namespace

namespace {

/// A target whose callbacks change random subscriptions of random targets.
class Chaos : public gx::GxObject {
 public:
  void update(float) override { act(); }
  void tick(float) { act(); }
  void tock(float) { act(); }
  void act();

  GxScheduler* scheduler = nullptr;
  std::vector<Chaos*>* all = nullptr;
  // One generator state is shared by the targets of a run, so the whole sequence of changes
  // follows from the run's number and a failure can be repeated.
  unsigned int* seed = nullptr;
};

// A linear congruential generator: unsigned arithmetic wraps by definition, and bits 16 to 30 are
// returned because the low bits repeat after short periods. The result lies between 0 and 32767.
// Seed 1 becomes 1103527590 and returns 16838, so with 12 targets the first callback of run 1
// picks index 2.
unsigned int nextRandom(unsigned int* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return (*seed >> 16) & 0x7fff;
}

void Chaos::act() {
  // The pick can be this very target, so a callback may remove, pause or reschedule itself as well
  // as targets before or after it in the walk.
  Chaos* other = (*all)[nextRandom(seed) % all->size()];
  const auto tickSel = GX_SCHEDULE_SELECTOR(Chaos::tick);
  const auto tockSel = GX_SCHEDULE_SELECTOR(Chaos::tock);
  switch (nextRandom(seed) % 9) {
    case 0:
      scheduler->unscheduleSelector(tickSel, this);
      break;
    case 1:
      scheduler->unscheduleSelector(tockSel, other);
      break;
    case 2:
      scheduler->unscheduleAllForTarget(other);
      break;
    case 3:
      scheduler->scheduleSelector(tickSel, other, 0, false);
      break;
    case 4:
      scheduler->scheduleSelector(tockSel, other, 0.01f, 2, 0.02f, false);
      // A finite timer, which also removes itself after three calls if nothing else does so
      // earlier.
      break;
    case 5:
      // Priorities range from -2 to 2, so new updates can land among the negative, zero and
      // positive ones.
      scheduler->scheduleUpdateForTarget(other, static_cast<int>(nextRandom(seed) % 5) - 2, false);
      break;
    case 6:
      scheduler->unscheduleUpdateForTarget(other);
      break;
    case 7:
      scheduler->pauseTarget(other);
      break;
    default:
      scheduler->resumeTarget(other);
      break;
  }
}

TEST(GxSchedulerChaosTest, RandomChangesFromCallbacksKeepCountsBalanced) {
  for (unsigned int run = 1; run <= 20; ++run) {
    SCOPED_TRACE(run);
    unsigned int seed = run;
    auto* scheduler = new GxScheduler();
    std::vector<Chaos*> all;
    for (int i = 0; i < 12; ++i) {
      auto* target = new Chaos();
      target->scheduler = scheduler;
      target->all = &all;
      target->seed = &seed;
      all.push_back(target);
    }
    for (Chaos* target : all) {
      scheduler->scheduleSelector(GX_SCHEDULE_SELECTOR(Chaos::tick), target, 0, false);
      scheduler->scheduleUpdateForTarget(target, 0, false);
    }
    // Random scheduling often hits selectors that are already scheduled, and the capture keeps
    // those messages out of the test output.
    gxtest::captureStdout([&] {
      for (int frame = 0; frame < 200; ++frame) scheduler->update(0.01f);
    });
    scheduler->unscheduleAll();
    for (Chaos* target : all) {
      // After unscheduleAll the creation reference has to be the last one. A higher count would
      // mean that some change during an update retained a target without releasing it.
      EXPECT_EQ(target->retainCount(), 1u);
      target->release();
    }
    scheduler->release();
  }
}

}  // namespace
