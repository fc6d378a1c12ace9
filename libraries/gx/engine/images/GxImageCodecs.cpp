/*
 * Checks picture sizes against the supported limits and multiplies RGBA colours by their alpha in
 * place.
 */
#include "images/GxImageCodecs.h"

#include "base/GxLog.h"

namespace gx {

bool gxCheckImageSize(long long width, long long height, const char* what) {
  // The sides are tested first, so the product is formed only from limited values.
  if (width <= 0 || height <= 0 || width > kGxMaxImageSide || height > kGxMaxImageSide ||
      width * height > kGxMaxImagePixels) {
    engineLog("gx: %s image size %lldx%lld is not supported", what, width, height);
    return false;
  }
  return true;
}

void gxPremultiplyAlpha(unsigned char* rgba, size_t count) {
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const unsigned a = rgba[3];
    if (a == 255) continue;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
    rgba[0] = static_cast<unsigned char>((rgba[0] * a + 127) / 255);
    rgba[1] = static_cast<unsigned char>((rgba[1] * a + 127) / 255);
    rgba[2] = static_cast<unsigned char>((rgba[2] * a + 127) / 255);
  }
}

}  // namespace gx
