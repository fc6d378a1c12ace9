/*
 * Accepts or refuses an event by comparing the UI clock with the last accepted time.
 */
#include "ui/TimeThrottle.h"

namespace vorrak {

bool TimeThrottle::check() {
  const UiTimePoint now = uiNow();
  // A refusal leaves m_lastAccepted alone, so refused calls do not prolong the wait.
  if (now - m_lastAccepted < m_interval) return false;
  m_lastAccepted = now;
  return true;
}

}  // namespace vorrak
