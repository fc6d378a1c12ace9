#ifndef GX_SHADERS_GXDRAWCOUNTER_H
#define GX_SHADERS_GXDRAWCOUNTER_H

namespace gx {

/// Draw calls made in the current frame; every draw adds one, the director's statistics show
/// it and reset it each frame. Main thread only.
extern unsigned int g_numberOfDraws;

}  // namespace gx

#endif
