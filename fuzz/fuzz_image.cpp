// Image decoding on arbitrary bytes. The first byte picks the path: 0 WebP, 1 raw RGBA (four
// more bytes give the width and height, 16 bits each, big-endian), 2 a file read through the
// file utilities, anything else the decoders that recognise the format from the bytes.
#include <cstddef>
#include <cstdio>

#include "GxFuzzFiles.h"
#include "images/GxImage.h"

namespace {

gxfuzz::MemoryFile* s_file = nullptr;

// Reads a sample of the pixels, the last byte included, so the sanitizer checks the buffer is
// as long as the size claims; a few thousand reads, whatever the size.
void samplePixels(gx::GxImage* image) {
  const size_t bytes = size_t(image->getDataLen()) * 4;
  if (bytes == 0) return;
  const size_t step = bytes / 4096 + 1;
  volatile unsigned sum = 0;
  for (size_t i = 0; i < bytes; i += step) sum = sum + image->getData()[i];
  sum = sum + image->getData()[bytes - 1];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  s_file = new gxfuzz::MemoryFile("fuzz.image");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 5) return 0;
  auto* image = new gx::GxImage();
  bool ok = false;
  if (data[0] == 0) {
    ok = image->initWithImageData(data + 1, long(size - 1), gx::GxImage::kFmtWebp);
  } else if (data[0] == 1) {
    const int width = data[1] << 8 | data[2];
    const int height = data[3] << 8 | data[4];
    ok = image->initWithImageData(data + 5, long(size - 5), gx::GxImage::kFmtRawData, width, height, 8);
  } else if (data[0] == 2) {
    s_file->write(data + 1, size - 1);
    ok = image->initWithImageFile(s_file->path().c_str(), gx::GxImage::kFmtUnKnown);
  } else {
    ok = image->initWithImageData(data + 1, long(size - 1), gx::GxImage::kFmtUnKnown);
  }
  if (ok) samplePixels(image);
  image->release();
  return 0;
}
