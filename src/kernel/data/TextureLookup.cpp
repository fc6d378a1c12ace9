/*
 * Turns a base name into a texture by trying a fixed list of suffixes, so callers need not know
 * which format the art is in. Each candidate becomes a full path, and that path serves both as the
 * file to load and as the key asked of the shared texture cache. The preload pass chooses its
 * paths by the same order as the loading lookup, so the lookup later hits the cache.
 */
#include "data/TextureLookup.h"

#include "files/GxFileUtils.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace vorrak {

namespace {

std::string fullPathOf(const std::string& base, const char* suffix) {
  return gx::GxFileUtils::sharedFileUtils()->fullPathForFilename((base + suffix).c_str());
}

gx::GxTexture2D* cached(const std::string& path) {
  return gx::GxTextureCache::sharedTextureCache()->textureForKey(path.c_str());
}

// On a cache hit `pixelFormat` has no effect: the texture keeps the format it was first loaded in.
gx::GxTexture2D* plainImage(const std::string& path, int32_t pixelFormat) {
  if (gx::GxTexture2D* texture = cached(path)) return texture;
  // Probing for a kind the art is not in is no failure worth a log line.
  if (!gx::GxFileUtils::sharedFileUtils()->fileExists(path)) return nullptr;
  // The default format is engine-wide state, so it is set just around the load. It goes back to
  // RGBA8888, not to whatever was set before.
  gx::GxTexture2D::setDefaultAlphaPixelFormat(static_cast<gx::GxTexture2DPixelFormat>(pixelFormat));
  gx::GxTexture2D* texture = gx::GxTextureCache::sharedTextureCache()->addImage(path.c_str());
  gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexture2DPixelFormat_RGBA8888);
  return texture;
}

}  // namespace

gx::GxTexture2D* loadTextureByBaseName(const std::string& base, int32_t pixelFormat) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  gx::GxTextureCache* cache = gx::GxTextureCache::sharedTextureCache();

  const std::string pvr = fullPathOf(base, ".pvr.gz");
  gx::GxTexture2D* texture = cached(pvr);
  if (!texture) {
    gx::GxTexture2D::setPVRImagesPremultipliedAlpha(true);
    if (files->fileExists(pvr)) texture = cache->addPVRImage(pvr.c_str());
  }
  if (texture) return texture;

  const std::string pkm = fullPathOf(base, ".pkm");
  texture = cached(pkm);
  if (!texture && files->fileExists(pkm)) texture = cache->addETCImage(pkm.c_str());
  if (texture) return texture;

  if ((texture = plainImage(fullPathOf(base, ".jpg"), pixelFormat))) return texture;
  return plainImage(fullPathOf(base, ".png"), pixelFormat);
}

void preloadTexturesByBaseName(const std::vector<std::pair<std::string, int32_t>>& bases, bool deferUpload,
                               const std::function<void()>& meanwhile) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  std::vector<gx::GxImagePreload> images;
  for (const auto& [base, pixelFormat] : bases) {
    // The lookup would take the container file first, so a preloaded plain image would go unused.
    if (files->fileExists(fullPathOf(base, ".pvr.gz")) || files->fileExists(fullPathOf(base, ".pkm"))) continue;
    for (const char* suffix : {".jpg", ".png"}) {
      const std::string path = fullPathOf(base, suffix);
      if (!files->fileExists(path)) continue;
      images.push_back({path, static_cast<gx::GxTexture2DPixelFormat>(pixelFormat)});
      // One image per base name: with both "a.jpg" and "a.png" present only the ".jpg" is
      // preloaded, the one the lookup tries first.
      break;
    }
  }
  gx::GxTextureCache::sharedTextureCache()->preloadImages(images, deferUpload, meanwhile);
}

gx::GxTexture2D* findCachedTexture(const std::string& base) {
  for (const char* suffix : {".dds", ".pvr.gz", ".pvr", ".pkm", ".png", ".jpg", ".jpeg"}) {
    if (gx::GxTexture2D* texture = cached(fullPathOf(base, suffix))) return texture;
  }
  return nullptr;
}

}  // namespace vorrak
