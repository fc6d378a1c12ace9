#ifndef GX_PLATFORM_LINUX_GXFRAMECLOCK_H
#define GX_PLATFORM_LINUX_GXFRAMECLOCK_H

#include <sys/time.h>

namespace gx {

/// The wall clock the frame loop measures with: gettimeofday, or a fixed-step clock for
/// deterministic frames, which moves only when the frame driver advances it.
void gxFrameClockNow(struct timeval* now);
/// Switches the fixed-step clock on or off; switching on starts it at 1000 s.
void gxSetFixedStepClock(bool on);
bool gxIsFixedStepClock();
/// Moves the fixed-step clock forward; negative steps move it back (for tests of a clock
/// that goes backwards). Nothing while the real clock is in use.
void gxAdvanceFixedStepClock(double seconds);

}  // namespace gx

#endif
