#ifndef GX_TEXTURES_GXTEXTURECACHE_H
#define GX_TEXTURES_GXTEXTURECACHE_H

#include "base/GxObject.h"

namespace gx {

class GxDictionary;
class GxImage;
class GxTexture2D;

/// Process-wide map from a file key to its loaded texture; the dictionary holds one reference.
class GxTextureCache : public GxObject {
 public:
  static GxTextureCache* sharedTextureCache();
  static void purgeSharedTextureCache();

  GxTextureCache();
  ~GxTextureCache() override;

  /// Texture of a file keyed by its full path, loaded on first use (the name picks PVR, ETC,
  /// DXT or a decoded image); owned by the cache; null on failure.
  GxTexture2D* addImage(const char* path);
  /// Container textures keyed by the path as passed; null on failure.
  GxTexture2D* addPVRImage(const char* path);
  GxTexture2D* addETCImage(const char* path);
  GxTexture2D* addDXTImage(const char* path);
  /// Texture of a decoded image under a key; without a key the caller owns the uncached result.
  GxTexture2D* addUIImage(GxImage* image, const char* key);
  /// Looked up by the key's full path; null when absent.
  GxTexture2D* textureForKey(const char* key);

  void removeAllTextures();
  /// Removes, in a second pass, the textures nothing but the cache holds.
  void removeUnusedTextures();
  void removeTexture(GxTexture2D* texture);
  void removeTextureForKey(const char* key);
  /// Nothing to reload on this platform: GL contexts are not lost.
  void reloadAllTextures() {}
  /// A new autoreleased dictionary with the same key → texture pairs.
  GxDictionary* snapshotTextures();
  /// Logs every texture and the memory they take.
  void dumpCachedTextureInfo();
  void setLogging(bool logging) { m_logging = logging; }

 private:
  template <typename Load>
  GxTexture2D* addContainer(const char* path, Load&& load, const char* kind);

  GxDictionary* m_textures = nullptr;
  bool m_logging = true;
};

}  // namespace gx

#endif
