#include "textures/GxTextureCache.h"

#include <string>
#include <vector>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureFileKind.h"

namespace gx {

namespace {

GxTextureCache* s_sharedTextureCache = nullptr;

std::string fullPathOf(const char* path) { return GxFileUtils::sharedFileUtils()->fullPathForFilename(path); }

}  // namespace

GxTextureCache* GxTextureCache::sharedTextureCache() {
  if (!s_sharedTextureCache) s_sharedTextureCache = new GxTextureCache();
  return s_sharedTextureCache;
}

void GxTextureCache::purgeSharedTextureCache() { GX_SAFE_RELEASE_NULL(s_sharedTextureCache); }

GxTextureCache::GxTextureCache() {
  GX_ASSERT(!s_sharedTextureCache, "Attempted to allocate a second instance of a singleton.");
  m_textures = new GxDictionary();
}

GxTextureCache::~GxTextureCache() {
  GX_SAFE_RELEASE(m_textures);
  if (s_sharedTextureCache == this) s_sharedTextureCache = nullptr;
}

GxTexture2D* GxTextureCache::addImage(const char* path) {
  if (!path) {
    GX_ASSERT(false, "TextureCache: fileimage MUST not be NULL");
    return nullptr;
  }
  const std::string fullPath = fullPathOf(path);
  if (fullPath.empty()) return nullptr;
  if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(fullPath))) return cached;

  const GxTextureFileKind kind = gxTextureFileKindForPath(fullPath.c_str());
  switch (kind.loader) {
    case GxTextureFileKind::kPVR:
      return addPVRImage(fullPath.c_str());
    case GxTextureFileKind::kETC:
      return addETCImage(fullPath.c_str());
    case GxTextureFileKind::kDXT:
      return addDXTImage(fullPath.c_str());
    case GxTextureFileKind::kImage:
      break;
  }
  auto* image = new GxImage();
  GxTexture2D* result = nullptr;
  if (image->initWithImageFile(fullPath.c_str(), kind.imageKind)) {
    auto* texture = new GxTexture2D();
    if (texture->initWithImage(image)) {
      m_textures->setObject(texture, fullPath);
      result = texture;
    } else {
      engineLog("gx: Couldn't create texture for file:%s in GxTextureCache", path);
    }
    texture->release();
  }
  image->release();
  return result;
}

template <typename Load>
GxTexture2D* GxTextureCache::addContainer(const char* path, Load&& load, const char* kind) {
  if (!path) {
    GX_ASSERT(false, "TextureCache: fileimage MUST not be nil");
    return nullptr;
  }
  if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(path))) return cached;
  const std::string fullPath = fullPathOf(path);
  auto* texture = new GxTexture2D();
  if (!load(texture, fullPath.c_str())) {
    engineLog("gx: Couldn't add %sImage:%s in GxTextureCache", kind, path);
    texture->release();
    return nullptr;
  }
  m_textures->setObject(texture, path);
  return gxAutorelease(texture);
}

GxTexture2D* GxTextureCache::addPVRImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithPVRFile(p); }, "PVR");
}

GxTexture2D* GxTextureCache::addETCImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithETCFile(p); }, "ETC");
}

GxTexture2D* GxTextureCache::addDXTImage(const char* path) {
  return addContainer(
      path, [](GxTexture2D* t, const char* p) { return t->initWithDXTFile(p); }, "DXT");
}

GxTexture2D* GxTextureCache::addUIImage(GxImage* image, const char* key) {
  if (!image) {
    GX_ASSERT(false, "TextureCache: image MUST not be nil");
    return nullptr;
  }
  std::string fullKey;
  if (key) {
    fullKey = fullPathOf(key);
    if (auto* cached = static_cast<GxTexture2D*>(m_textures->objectForKey(fullKey))) return cached;
  }
  auto* texture = new GxTexture2D();
  texture->initWithImage(image);
  if (key) {
    m_textures->setObject(texture, fullKey);
    return gxAutorelease(texture);
  }
  engineLog("gx: Couldn't add UIImage in GxTextureCache");
  return texture;
}

GxTexture2D* GxTextureCache::textureForKey(const char* key) {
  if (!key) return nullptr;
  return static_cast<GxTexture2D*>(m_textures->objectForKey(fullPathOf(key)));
}

void GxTextureCache::removeAllTextures() { m_textures->removeAllObjects(); }

void GxTextureCache::removeUnusedTextures() {
  if (m_textures->count() == 0) return;
  std::vector<std::string> unused;
  GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(m_textures, entry) {
    if (m_logging) engineLog("gx: GxTextureCache: texture: %s", entry->getStrKey());
    if (entry->getObject()->retainCount() == 1) unused.emplace_back(entry->getStrKey());
  }
  for (const std::string& key : unused) {
    if (m_logging) engineLog("gx: GxTextureCache: removing unused texture: %s", key.c_str());
    m_textures->removeObjectForKey(key);
  }
}

void GxTextureCache::removeTexture(GxTexture2D* texture) {
  if (!texture) return;
  if (GxArray* keys = m_textures->allKeysForObject(texture)) m_textures->removeObjectsForKeys(keys);
}

void GxTextureCache::removeTextureForKey(const char* key) {
  if (!key) return;
  m_textures->removeObjectForKey(fullPathOf(key));
}

GxDictionary* GxTextureCache::snapshotTextures() {
  GxDictionary* snapshot = GxDictionary::create();
  GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(m_textures, entry) { snapshot->setObject(entry->getObject(), entry->getStrKey()); }
  return snapshot;
}

void GxTextureCache::dumpCachedTextureInfo() {
  unsigned long totalBytes = 0;
  GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(m_textures, entry) {
    auto* texture = static_cast<GxTexture2D*>(entry->getObject());
    const unsigned int bpp = texture->bitsPerPixelForFormat();
    const unsigned long bytes = (unsigned long)texture->getPixelsWide() * texture->getPixelsHigh() * bpp / 8;
    totalBytes += bytes;
    engineLog("gx: \"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB", entry->getStrKey(),
              (unsigned long)texture->retainCount(), (unsigned long)texture->getName(),
              (unsigned long)texture->getPixelsWide(), (unsigned long)texture->getPixelsHigh(), (long)bpp,
              bytes / 1024);
  }
  engineLog("gx: GxTextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)", (long)m_textures->count(),
            totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
}

}  // namespace gx
