/*
 * Answers the UI's time from a replaceable function, kept in a function-local static so that it
 * exists at first use.
 */
#include "core/UiClock.h"

#include <utility>

namespace vorrak {

namespace {
std::function<UiTimePoint()>& clockOverride() {
  static std::function<UiTimePoint()> clock;
  return clock;
}
}  // namespace

UiTimePoint uiNow() {
  const auto& clock = clockOverride();
  return clock ? clock() : std::chrono::steady_clock::now();
}

void setUiClock(std::function<UiTimePoint()> clock) { clockOverride() = std::move(clock); }

}  // namespace vorrak
