// PVR reader on arbitrary bytes; the first byte picks the GPU's capabilities. Every level it
// accepts must lie inside the data and hold at least what its upload reads.
#include <cstdio>
#include <cstdlib>

#include "textures/GxPVRContainer.h"

namespace {

struct FuzzGpu : gx::GxTextureFormatSupport {
  unsigned bits = 0;
  bool supportsNPOT() const override { return bits & 1; }
  bool supportsPVRTC() const override { return bits & 2; }
  bool supportsBGRA8888() const override { return bits & 4; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  FuzzGpu gpu;
  gpu.bits = data[0];
  gx::GxPVRContents contents;
  if (!gx::gxReadPVR(data + 1, size - 1, gpu, contents)) return 0;
  if (contents.numberOfMipmaps > gx::kGxPVRMipmapMax) std::abort();
  unsigned width = contents.width;
  unsigned height = contents.height;
  for (unsigned i = 0; i < contents.numberOfMipmaps; ++i) {
    const gx::GxPVRMipmap& level = contents.mipmaps[i];
    if (level.address < data + 1 || level.address + level.length > data + size) std::abort();
    if (!contents.formatInfo->compressed &&
        level.length < static_cast<unsigned long long>(width) * height * contents.formatInfo->bpp / 8) {
      std::abort();
    }
    volatile unsigned sum = 0;
    for (unsigned k = 0; k < level.length; ++k) sum = sum + level.address[k];
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return 0;
}
