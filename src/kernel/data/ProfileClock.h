#ifndef VORRAK_DATA_PROFILECLOCK_H
#define VORRAK_DATA_PROFILECLOCK_H

#include <time.h>

#include <chrono>
#include <cstdint>

namespace vorrak {

/// System-clock microseconds since 1970.
inline int64_t systemMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

/// System-clock seconds since 1970.
inline int64_t systemSeconds() { return systemMicroseconds() / 1000000; }

/// Days from 1970 to the start of the local day of a system-clock time in seconds.
inline int32_t localDayNumber(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm local;
  localtime_r(&time, &local);
  const int64_t localSeconds = seconds + local.tm_gmtoff;
  return static_cast<int32_t>((localSeconds >= 0 ? localSeconds : localSeconds - 86399) / 86400);
}

}  // namespace vorrak

#endif
