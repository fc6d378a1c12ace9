// Property-list sheet bytes to sprite frames in a cache of their own.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "files/GxPlist.h"
#include "solvane/gx/BitmapFont.h"
#include "textures/GxTexture2D.h"

namespace {
gx::GxTexture2D* s_texture = nullptr;
}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_texture = new gx::GxTexture2D();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  if (!dictionary) return 0;
  solvane::BitmapFontSpriteFrameCache* cache = solvane::BitmapFontSpriteFrameCache::create();
  cache->addSpriteFramesWithDictionary(dictionary, s_texture);
  dictionary->release();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
