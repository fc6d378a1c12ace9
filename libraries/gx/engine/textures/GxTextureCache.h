#ifndef GX_TEXTURES_GXTEXTURECACHE_H
#define GX_TEXTURES_GXTEXTURECACHE_H

#include <functional>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "textures/GxTexture2D.h"

namespace gx {

class GxDictionary;
class GxImage;

/// An image file to load ahead (a full path) and the pixel format its texture takes.
struct GxImagePreload {
  std::string path;
  GxTexture2DPixelFormat pixelFormat = kGxTexture2DPixelFormat_RGBA8888;
};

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
  /// Makes the textures of decoded-image files (PNG, JPEG, TIFF, WebP) not yet cached, as addImage
  /// would one by one: the files are read and decoded on worker threads, the textures made on
  /// this thread in the given order. A file that cannot be loaded is logged and left out, other
  /// kinds are left to addImage. Returns how many textures were added.
  /// With `deferUpload` the textures keep their pixels until first drawn (see
  /// GxTexture2D::initDeferred) or until uploadPendingTextures takes them, so that a scene's
  /// first frame uploads only what it draws. `meanwhile`, when given, runs on this thread while
  /// the workers decode, before any texture is made.
  int preloadImages(const std::vector<GxImagePreload>& images, bool deferUpload = false,
                    const std::function<void()>& meanwhile = nullptr);
  /// Uploads up to `most` preloaded textures still waiting, in the order they were preloaded;
  /// returns how many it uploaded. The director calls it once a frame.
  int uploadPendingTextures(int most);
  /// Worker threads of preloadImages; 1 decodes on the calling thread, 0 restores the default:
  /// the machine's cores, at most 8, or the number in GX_DECODE_THREADS.
  static void setDecodeThreads(unsigned int threads);
  static unsigned int getDecodeThreads();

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
  /// Keys of textures preloaded with a deferred upload, oldest first; a texture uploaded or
  /// removed since is skipped.
  std::vector<std::string> m_pendingKeys;
  bool m_logging = true;
};

}  // namespace gx

#endif
