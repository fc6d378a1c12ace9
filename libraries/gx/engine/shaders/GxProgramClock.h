#ifndef GX_SHADERS_GXPROGRAMCLOCK_H
#define GX_SHADERS_GXPROGRAMCLOCK_H

namespace gx {

/// Seconds of animation time the time uniforms show: frames drawn × animation interval.
double gxProgramClockSeconds();
/// The director installs what it counts; without one the time is 0.
void gxSetProgramClock(double (*seconds)());

}  // namespace gx

#endif
