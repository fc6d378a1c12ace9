// XML sheet bytes, polygons included, to sprite frames in a cache of their own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/GxAutoreleasePool.h"
#include "files/GxSAXParser.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/SpriteSheetParser_SimpleXml.h"
#include "textures/GxTexture2D.h"

namespace {
// A 64 × 32 texture as far as the polygon's texture coordinates ask: data only, no GL.
class SizedTexture : public gx::GxTexture2D {
 public:
  unsigned int getPixelsWide() const override { return 64; }
  unsigned int getPixelsHigh() const override { return 32; }
};
gx::GxTexture2D* s_texture = nullptr;
}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_texture = new SizedTexture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  solvane::BitmapFontSpriteFrameCache* cache = solvane::BitmapFontSpriteFrameCache::create();
  {
    solvane::SpriteSheetParser_SimpleXml delegator(cache, s_texture, size % 2 == 0, 2);
    gx::GxXmlSaxParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&delegator);
    parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
