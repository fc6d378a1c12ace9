/*
 * Supplies the frame loop's time, either from the system or from a process-wide microsecond
 * counter that moves only when told to.
 */
#include "platform/linux/GxFrameClock.h"

#include <atomic>
#include <cmath>

namespace gx {

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<long long> g_fixedMicros{0};
constexpr long long kFixedStart = 1000LL * 1000000LL;
}  // namespace

void gxFrameClockNow(struct timeval* now) {
  if (!now) return;
  if (!g_fixed.load()) {
    gettimeofday(now, nullptr);
    return;
  }
  const long long micros = g_fixedMicros.load();
  now->tv_sec = static_cast<time_t>(micros / 1000000LL);
  now->tv_usec = static_cast<suseconds_t>(micros % 1000000LL);
}

void gxSetFixedStepClock(bool on) {
  // Switching on again while already on keeps the time reached so far.
  if (on && !g_fixed.load()) g_fixedMicros = kFixedStart;
  g_fixed = on;
}

bool gxIsFixedStepClock() { return g_fixed.load(); }

void gxAdvanceFixedStepClock(double seconds) {
  if (!g_fixed.load()) return;
  // Rounds to whole microseconds, so 1/60 s adds 16667; a step back stops at zero.
  long long next = g_fixedMicros.load() + std::llround(seconds * 1e6);
  g_fixedMicros = next < 0 ? 0 : next;
}

}  // namespace gx
