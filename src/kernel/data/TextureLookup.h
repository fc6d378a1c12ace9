#ifndef VORRAK_DATA_TEXTURELOOKUP_H
#define VORRAK_DATA_TEXTURELOOKUP_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gx {
class GxTexture2D;
}

namespace vorrak {

/// The texture of a base name (a path without extension), trying ".pvr.gz", ".pkm", ".jpg" and
/// ".png" in this order, each from the texture cache first. Plain images load in `pixelFormat`
/// (0 RGBA8888, 1 RGB888, 6 RGBA4444); the default format is 0 afterwards. Null when none loads.
gx::GxTexture2D* loadTextureByBaseName(const std::string& base, int32_t pixelFormat);

/// Loads ahead the textures loadTextureByBaseName would make from ".jpg" or ".png" files for
/// these base names and pixel formats, decoding them on worker threads; the lookups then find
/// them in the cache. Base names whose art is in a container format are left to the lookup.
/// With `deferUpload` each texture goes up to the GPU when first drawn, or in a later frame;
/// `meanwhile` runs on this thread while the images are decoded.
void preloadTexturesByBaseName(const std::vector<std::pair<std::string, int32_t>>& bases, bool deferUpload,
                               const std::function<void()>& meanwhile = nullptr);

/// The texture of a base name already in the texture cache, by ".dds", ".pvr.gz", ".pvr",
/// ".pkm", ".png", ".jpg", ".jpeg" in this order; null when none is.
gx::GxTexture2D* findCachedTexture(const std::string& base);

}  // namespace vorrak

#endif
