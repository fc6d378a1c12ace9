// Image decoding on arbitrary bytes. The first byte picks the path: 0 WebP, 1 raw RGBA (two
// more bytes give width and height), anything else the decoders that recognise the format.
#include <cstdio>

#include "images/GxImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 3) return 0;
  gx::GxImage* image = new gx::GxImage();
  bool ok = false;
  if (data[0] == 0) {
    ok = image->initWithImageData(data + 1, long(size - 1), gx::GxImage::kFmtWebp);
  } else if (data[0] == 1) {
    ok = image->initWithImageData(data + 3, long(size - 3), gx::GxImage::kFmtRawData, data[1], data[2], 8);
  } else {
    ok = image->initWithImageData(data + 1, long(size - 1), gx::GxImage::kFmtUnKnown);
  }
  if (ok) {
    const size_t bytes = size_t(image->getDataLen()) * 4;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + image->getData()[i];
  }
  image->release();
  return 0;
}
