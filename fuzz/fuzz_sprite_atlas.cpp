// Text-atlas bytes to sprite frames in a cache of their own.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/GxAutoreleasePool.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/SpriteSheetParser_LibGDX.h"
#include "textures/GxTexture2D.h"

namespace {
// A texture object without GL behind it: the frames only hold it, so no page image is looked for.
gx::GxTexture2D* s_texture = nullptr;
}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_texture = new gx::GxTexture2D();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  solvane::BitmapFontSpriteFrameCache* cache = solvane::BitmapFontSpriteFrameCache::create();
  {
    solvane::SpriteSheetParser_LibGDX parser;
    if (parser.openData("fuzz/sheet.atlas", reinterpret_cast<const char*>(data), size)) parser.parse(cache, s_texture);
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
