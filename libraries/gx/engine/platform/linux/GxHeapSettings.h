#ifndef GX_PLATFORM_LINUX_GXHEAPSETTINGS_H
#define GX_PLATFORM_LINUX_GXHEAPSETTINGS_H

namespace gx {

/// Keeps glibc's allocator from handing memory back to the system after each frame: the GL
/// driver allocates and frees large blocks every frame, and with the default trimming the heap
/// shrinks and regrows (page faults) every time. Set once, before the GL library loads; a
/// sanitizer build keeps its own allocator and skips it.
void gxConfigureHeap();

}  // namespace gx

#endif
