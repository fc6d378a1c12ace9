// Pixel file reader on arbitrary bytes: the pixels it accepts must fill the input exactly.
#include <cstdio>
#include <cstdlib>

#include "images/GxImage.h"
#include "images/GxPixelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  gx::GxPixelFileView view;
  if (!gx::gxReadPixelFile(data, size, view)) return 0;
  const size_t bytes = size_t(view.width) * size_t(view.height) * 4;
  if (view.pixels != data + gx::kGxPixelFileHeaderSize || view.pixels + bytes != data + size) std::abort();
  // The image takes the same bytes through its decoding path.
  auto* image = new gx::GxImage();
  if (!image->initWithImageData(data, long(size), gx::GxImage::kFmtPng) || image->getWidth() != view.width) std::abort();
  image->release();
  return 0;
}
