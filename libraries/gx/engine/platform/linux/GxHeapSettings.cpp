#include "platform/linux/GxHeapSettings.h"

#include <malloc.h>

namespace gx {

namespace {

constexpr int kMiB = 1024 * 1024;
// Free memory at the top of a heap goes back to the system only past this much. With 50,000
// sprites on screen the driver frees and takes back 24 to 32 MiB each frame (a 24 MiB threshold
// still trims every frame, 32 MiB no longer does); twice that leaves room for busier scenes.
constexpr int kTrimThreshold = 64 * kMiB;
// Each time the heap grows it takes this much more than asked: the 50,000-sprite scene reaches
// its working set in 8 steps instead of about 600. Pages not yet touched cost no memory.
constexpr int kTopPad = 16 * kMiB;

}  // namespace

void gxConfigureHeap() {
  static bool configured = false;
  if (configured || kSanitizedAllocator) return;
  configured = true;
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_TOP_PAD, kTopPad);
}

}  // namespace gx
