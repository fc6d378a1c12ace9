#ifndef GX_TEXTURES_GXTEXTUREFILEKIND_H
#define GX_TEXTURES_GXTEXTUREFILEKIND_H

#include "images/GxImage.h"

namespace gx {

/// How the texture cache reads a file, decided by its name.
struct GxTextureFileKind {
  enum Loader { kPVR, kETC, kDXT, kImage };
  Loader loader;
  GxImage::EImageFormat imageKind;  ///< for kImage
};

/// Looks for ".pvr", ".pkm", ".dds", then ".png", ".jpg"/".jpeg", ".tif"/".tiff", ".webp"
/// anywhere in the lower-cased path, in that order; anything else is an unknown image kind.
GxTextureFileKind gxTextureFileKindForPath(const char* path);

}  // namespace gx

#endif
