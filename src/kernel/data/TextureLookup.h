#ifndef VORRAK_DATA_TEXTURELOOKUP_H
#define VORRAK_DATA_TEXTURELOOKUP_H

#include <cstdint>
#include <string>

namespace gx {
class GxTexture2D;
}

namespace vorrak {

/// The texture of a base name (a path without extension), trying ".pvr.gz", ".pkm", ".jpg" and
/// ".png" in this order, each from the texture cache first. Plain images load in `pixelFormat`
/// (0 RGBA8888, 1 RGB888, 6 RGBA4444); the default format is 0 afterwards. Null when none loads.
gx::GxTexture2D* loadTextureByBaseName(const std::string& base, int32_t pixelFormat);

/// The texture of a base name already in the texture cache, by ".dds", ".pvr.gz", ".pvr",
/// ".pkm", ".png", ".jpg", ".jpeg" in this order; null when none is.
gx::GxTexture2D* findCachedTexture(const std::string& base);

}  // namespace vorrak

#endif
