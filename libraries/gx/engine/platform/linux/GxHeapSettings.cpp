#include "platform/linux/GxHeapSettings.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define GX_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GX_SANITIZED_HEAP 1
#endif
#endif

namespace gx {

namespace {

#ifdef GX_SANITIZED_HEAP
// The sanitizer brings its own allocator, which these settings do not reach.
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif

constexpr int kMiB = 1024 * 1024;
// Free memory at the top of a heap goes back to the system only past this much: over twice what
// the driver frees and takes back each frame with 50,000 sprites on screen (about 24 MiB).
constexpr int kTrimThreshold = 64 * kMiB;
// Each time a heap grows it takes this much more than asked, so that the first frames reach
// their working set in a few steps instead of hundreds.
constexpr int kTopPad = 16 * kMiB;

}  // namespace

void gxConfigureHeap() {
  static bool configured = false;
  if (configured || kSanitizedHeap) return;
  configured = true;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_TOP_PAD, kTopPad);
}

}  // namespace gx
