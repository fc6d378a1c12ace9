// A sprite sheet loaded by name as the loading scenes load it: the first input byte says which
// of the three sheet files (".atlas", ".xml", ".plist") holds the rest, the others being empty.
// The loader's answer must match what it did: a sheet it refused left no frame behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GxFuzzFiles.h"
#include "base/GxAutoreleasePool.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "textures/GxTexture2D.h"

namespace {
gx::GxTexture2D* s_texture = nullptr;
gxfuzz::MemoryFile* s_files[3] = {};
constexpr const char* kFrameNames[] = {"a", "b", "frame", "icon", "icon.png"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_texture = new gx::GxTexture2D();
  s_files[0] = new gxfuzz::MemoryFile("sheet.atlas");
  s_files[1] = new gxfuzz::MemoryFile("sheet.xml");
  s_files[2] = new gxfuzz::MemoryFile("sheet.plist");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int chosen = data[0] % 4;  // 3: no sheet file holds anything
  for (int i = 0; i < 3; ++i) s_files[i]->write(data + 1, i == chosen ? size - 1 : 0);
  solvane::BitmapFontSpriteFrameCache* cache = solvane::BitmapFontSpriteFrameCache::create();
  const bool loaded = solvane::loadSpriteSheet(gxfuzz::scratchFolder() + "sheet", s_texture, cache, data[0] & 4);
  if (!loaded) {
    for (const char* name : kFrameNames) {
      if (cache->spriteFrameByName(name)) __builtin_trap();
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
