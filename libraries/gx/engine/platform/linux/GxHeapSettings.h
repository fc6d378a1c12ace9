#ifndef GX_PLATFORM_LINUX_GXHEAPSETTINGS_H
#define GX_PLATFORM_LINUX_GXHEAPSETTINGS_H

// An AddressSanitizer build: the sanitizer brings its own allocator, which neither the heap
// settings nor an allocation counter reach.
#if defined(__SANITIZE_ADDRESS__)
#define GX_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GX_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace gx {

#ifdef GX_SANITIZED_ALLOCATOR
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif

/// Keeps glibc's allocator from handing memory back to the system after each frame: the GL
/// driver allocates and frees large blocks every frame, and with the default trimming the heap
/// shrinks and regrows (page faults) every time. Set once, before the GL library loads; a
/// sanitizer build keeps its own allocator and skips it.
void gxConfigureHeap();

}  // namespace gx

#endif
