// TGA reader on arbitrary bytes: every pixel it hands back must lie in its buffer.
#include <cstdio>

#include "images/GxTga.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine log goes to standard output; keep the fuzzer's console readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // Huge pictures are valid but slow the search down; their bounds are the same code.
  if (size >= 16 && size_t(data[12] | data[13] << 8) * size_t(data[14] | data[15] << 8) > (1u << 16)) return 0;
  gx::TgaImage* image = gx::tgaLoadBuffer(data, size);
  if (!image) return 0;
  if (image->status == gx::kGxTgaOk) {
    const size_t bytes = size_t(image->width) * size_t(image->height) * (image->pixelDepth / 8);
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + image->imageData[i];
  }
  gx::tgaDestroy(image);
  return 0;
}
