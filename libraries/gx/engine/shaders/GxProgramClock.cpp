/*
 * Reads seconds through a replaceable callback, giving 0 while none is installed.
 */
#include "shaders/GxProgramClock.h"

namespace gx {

namespace {
double (*g_clock)() = nullptr;
}

double gxProgramClockSeconds() { return g_clock ? g_clock() : 0.0; }

void gxSetProgramClock(double (*seconds)()) { g_clock = seconds; }

}  // namespace gx
