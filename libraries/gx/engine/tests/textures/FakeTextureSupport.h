#ifndef GX_TESTS_TEXTURES_FAKETEXTURESUPPORT_H
#define GX_TESTS_TEXTURES_FAKETEXTURESUPPORT_H

#include "textures/GxTexturePixelFormat.h"

namespace gxtest {

/// A GPU whose capabilities the test sets; by default Mesa's: NPOT and BGRA, no PVRTC.
struct FakeTextureSupport : gx::GxTextureFormatSupport {
  bool npot = true;
  bool pvrtc = false;
  bool bgra = true;
  bool supportsNPOT() const override { return npot; }
  bool supportsPVRTC() const override { return pvrtc; }
  bool supportsBGRA8888() const override { return bgra; }
};

}  // namespace gxtest

#endif
