// A picture or texture container loaded through the texture cache, the way sprites load theirs,
// and uploaded to GL under a headless context: image files decoded and converted to the default
// pixel format, PVR files plain or wrapped in gzip or GXZ, DDS and ETC files. The first byte
// picks the file's name (low four bits) and the default pixel format (the next three).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GxFuzzFiles.h"
#include "GxFuzzHeadless.h"
#include "files/GxZipUtils.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace {

// The name decides the reader, as it does for the game's files.
const char* const kNames[] = {"fuzz.png",    "fuzz.jpg",     "fuzz.tiff", "fuzz.webp", "fuzz.pvr",
                              "fuzz.pvr.gz", "fuzz.pvr.gxz", "fuzz.dds",  "fuzz.pkm",  "fuzz.picture"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

gxfuzz::MemoryFile* s_files[kNameCount];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gxfuzz::openHeadlessEngine();
  for (size_t i = 0; i < kNameCount; ++i) s_files[i] = new gxfuzz::MemoryFile(kNames[i]);
  // The key the GXZ seeds were scrambled with.
  for (int i = 0; i < 4; ++i) gx::ZipUtils::gxSetPvrEncryptionKeyPart(i, 0x1234567u * (i + 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  gxfuzz::MemoryFile* file = s_files[(data[0] & 0x0F) % kNameCount];
  file->write(data + 1, size - 1);
  gx::GxTexture2D::setDefaultAlphaPixelFormat(static_cast<gx::GxTexture2DPixelFormat>((data[0] >> 4) & 0x07));
  gx::GxTextureCache* cache = gx::GxTextureCache::sharedTextureCache();
  if (cache->addImage(file->path().c_str())) cache->removeTextureForKey(file->path().c_str());
  return 0;
}
