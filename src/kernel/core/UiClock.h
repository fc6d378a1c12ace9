#ifndef VORRAK_UI_UICLOCK_H
#define VORRAK_UI_UICLOCK_H

#include <chrono>
#include <functional>

namespace vorrak {

/// The monotonic clock the UI measures intervals with (a button's minimum interval between
/// activations, the back-key throttle). Tests put a clock of their own in its place.
using UiTimePoint = std::chrono::steady_clock::time_point;

UiTimePoint uiNow();
/// An empty function restores the steady clock. Main thread only.
void setUiClock(std::function<UiTimePoint()> clock);

}  // namespace vorrak

#endif
