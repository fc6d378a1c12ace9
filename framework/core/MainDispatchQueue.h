#ifndef ZQPLATFORM_MAINDISPATCHQUEUE_H
#define ZQPLATFORM_MAINDISPATCHQUEUE_H

#include <functional>

namespace zqplatform {

/// The platform side's main queue: work handed over from any thread runs on the main thread,
/// in order, once per frame after the director's main loop; timers fire there too.
class MainDispatchQueue {
 public:
  using Work = std::function<void()>;
  /// Seconds on any monotonic scale.
  using Clock = std::function<double()>;

  /// Any thread. Runs at the next drain, after the work queued before it.
  static void async(Work work);
  /// Any thread. Fires `interval` seconds from now (and every `interval` after, when
  /// repeating; fires missed while no frame ran are skipped). Answers the timer's id (> 0).
  static int scheduleTimer(double interval, bool repeats, Work fire);
  /// Any thread; an unknown or fired one-shot id is ignored.
  static void cancelTimer(int timerId);

  /// Main thread. Runs the work queued before the call (work it queues waits for the next
  /// drain), then the timers that are due.
  static void drain();
  /// Makes the frame driver drain the queue after every frame.
  static void attachToFrameDriver();

  /// Replaces the monotonic wall clock; an empty clock restores it.
  static void setClock(Clock clock);
  static double now();
  /// Work waiting for the next drain.
  static size_t pendingCount();
};

}  // namespace zqplatform

#endif
