#ifndef VORRAK_UI_TIMETHROTTLE_H
#define VORRAK_UI_TIMETHROTTLE_H

#include <chrono>

#include "core/UiClock.h"

namespace vorrak {

/// Lets an event through at most once per interval, measured on the UI clock.
class TimeThrottle {
 public:
  explicit TimeThrottle(std::chrono::milliseconds interval) : m_interval(interval) {}

  /// True when the last accepted time lies at least the interval back; it then becomes now.
  bool check();

 private:
  std::chrono::milliseconds m_interval;
  UiTimePoint m_lastAccepted{};  ///< the clock's zero until the first accepted check
};

}  // namespace vorrak

#endif
