/*
 * Keeps a mutex-guarded list of work and a table of timers, which drain runs on the main thread.
 * Each drain takes the whole work list first, then fires the timers that are due at a single
 * reading of the clock. Work and timer callbacks run with the mutex released, so they may queue
 * work and schedule or cancel timers themselves.
 */
#include "framework/core/MainDispatchQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/linux/GxDirectorCaller.h"

namespace zqplatform {

namespace {

// A run-loop timer cannot fire more often than this.
constexpr double kMinimumInterval = 0.0001;

struct Timer {
  double fireAt;
  double interval;
  bool repeats;
  MainDispatchQueue::Work fire;
};

struct QueueState {
  std::mutex mutex;
  std::vector<MainDispatchQueue::Work> pending;
  std::map<int, Timer> timers;
  int lastTimerId = 0;
  MainDispatchQueue::Clock clock;
};

QueueState& state() {
  // Outlives every static destructor: singletons purged at exit still queue their last work.
  static auto* queue = new QueueState();
  return *queue;
}

double wallClock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The due timers' ids, the earliest first.
std::vector<int> dueTimers(double now) {
  std::lock_guard<std::mutex> lock(state().mutex);
  std::vector<std::pair<double, int>> due;
  for (const auto& [id, timer] : state().timers)
    if (timer.fireAt <= now) due.emplace_back(timer.fireAt, id);
  // Pairs sort by time and then by id, so timers due at the same moment fire in the order they
  // were scheduled.
  std::sort(due.begin(), due.end());
  std::vector<int> ids;
  for (const auto& entry : due) ids.push_back(entry.second);
  return ids;
}

}  // namespace

void MainDispatchQueue::async(Work work) {
  if (!work) return;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().pending.push_back(std::move(work));
}

int MainDispatchQueue::scheduleTimer(double interval, bool repeats, Work fire) {
  // This also keeps the interval above zero, since drain divides by it for repeating timers.
  interval = std::max(interval, kMinimumInterval);
  // Read before locking: now() takes the same mutex, which is not recursive.
  const double fireAt = now() + interval;
  std::lock_guard<std::mutex> lock(state().mutex);
  const int id = ++state().lastTimerId;
  state().timers[id] = Timer{fireAt, interval, repeats, std::move(fire)};
  return id;
}

void MainDispatchQueue::cancelTimer(int timerId) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().timers.erase(timerId);
}

void MainDispatchQueue::drain() {
  std::vector<Work> batch;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The swap leaves the pending list empty, so work queued by this batch waits for the next
    // drain.
    batch.swap(state().pending);
  }
  for (Work& work : batch) work();
  // Frees whatever the finished work captured before the timers fire.
  batch.clear();

  const double current = now();
  // One at a time, so a timer cancelled by an earlier one in this drain does not fire.
  for (int id : dueTimers(current)) {
    Work fire;
    {
      std::lock_guard<std::mutex> lock(state().mutex);
      auto found = state().timers.find(id);
      if (found == state().timers.end()) continue;
      Timer& timer = found->second;
      // A copy, because the entry may be erased below or by the callback itself.
      fire = timer.fire;
      if (timer.repeats) {
        // Skips missed periods but keeps the rhythm: with fireAt 10, interval 2 and current 15,
        // missed is 2 and the next firing is at 16.
        const double missed = std::floor((current - timer.fireAt) / timer.interval);
        timer.fireAt += (missed + 1) * timer.interval;
      } else {
        state().timers.erase(found);
      }
    }
    if (fire) fire();
  }
}

void MainDispatchQueue::attachToFrameDriver() {
  gx::GxDirectorCaller::sharedDirectorCaller()->setMainQueueFunc(&MainDispatchQueue::drain);
}

void MainDispatchQueue::setClock(Clock clock) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().clock = std::move(clock);
}

double MainDispatchQueue::now() {
  Clock clock;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    clock = state().clock;
  }
  return clock ? clock() : wallClock();
}

size_t MainDispatchQueue::pendingCount() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().pending.size();
}

}  // namespace zqplatform
