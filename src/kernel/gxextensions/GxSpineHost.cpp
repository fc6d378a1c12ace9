/*
 * Connects the skeletal runtime to the engine: atlas pages get their textures from the texture
 * cache, and files are read through the file utilities. installRuntimeHost registers the three
 * functions and has to run before the runtime loads anything. The retain made for a page's texture
 * is balanced by the release on disposal.
 */
#include "gxextensions/GxSpineHost.h"

#include "core/StringHelpers.h"
#include "files/GxFileUtils.h"
#include "skeletal/Host.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace spine {

namespace {

using vorrak::endsWith;

/// The cached texture of a compressed variant, else the variant's file loaded when it exists.
template <typename Load>
gx::GxTexture2D* compressedVariant(const std::string& name, Load&& load) {
  gx::GxTextureCache* cache = gx::GxTextureCache::sharedTextureCache();
  if (gx::GxTexture2D* texture = cache->textureForKey(name.c_str())) return texture;
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(name.c_str());
  // A missing variant is an ordinary case: null sends the caller on to the next format.
  if (!files->fileExists(fullPath)) return nullptr;
  return load(cache, fullPath);
}

}  // namespace

void createAtlasPageTexture(skeletal::AtlasPage& page, const std::string& imagePath) {
  std::string base;
  // For "hero.png" the base is "hero", so "hero.pvr.gz" and then "hero.pkm" are tried. Any other
  // extension leaves the base empty and goes straight to the image itself.
  if (endsWith(imagePath, ".png") || endsWith(imagePath, ".gif") || endsWith(imagePath, ".jpg")) {
    base = imagePath.substr(0, imagePath.size() - 4);
  } else if (endsWith(imagePath, ".jpeg")) {
    base = imagePath.substr(0, imagePath.size() - 5);
  }
  gx::GxTexture2D* texture = nullptr;
  if (!base.empty()) {
    texture = compressedVariant(base + ".pvr.gz", [](gx::GxTextureCache* cache, const std::string& path) {
      // This is a static setting of the texture class, not of one texture, so it has to be made
      // before the image is added.
      gx::GxTexture2D::setPVRImagesPremultipliedAlpha(true);
      return cache->addPVRImage(path.c_str());
    });
    if (!texture) {
      texture = compressedVariant(base + ".pkm", [](gx::GxTextureCache* cache, const std::string& path) {
        return cache->addETCImage(path.c_str());
      });
    }
  }
  if (!texture) texture = gx::GxTextureCache::sharedTextureCache()->addImage(imagePath.c_str());
  if (!texture) return;
  // The page holds its own reference, so the texture stays alive even if the cache drops it.
  texture->retain();
  page.texture = texture;
  page.width = static_cast<int>(texture->getPixelsWide());
  page.height = static_cast<int>(texture->getPixelsHigh());
}

void disposeAtlasPageTexture(skeletal::AtlasPage& page) {
  if (!page.texture) return;
  static_cast<gx::GxTexture2D*>(page.texture)->release();
  // With the pointer cleared, a second call does nothing instead of releasing twice.
  page.texture = nullptr;
}

char* readRuntimeFile(const std::string& path, size_t* length) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(path.c_str());
  unsigned long size = 0;
  unsigned char* bytes = files->getFileData(fullPath.c_str(), "rb", &size, true);
  *length = bytes ? size : 0;
  return reinterpret_cast<char*>(bytes);
}

void installRuntimeHost() {
  skeletal::HostFunctions host;
  host.createAtlasPageTexture = createAtlasPageTexture;
  host.disposeAtlasPageTexture = disposeAtlasPageTexture;
  host.readRuntimeFile = readRuntimeFile;
  skeletal::setHostFunctions(host);
}

}  // namespace spine
