#ifndef GX_TEXTURES_GXDDSCONTAINER_H
#define GX_TEXTURES_GXDDSCONTAINER_H

#include <cstddef>
#include <cstdint>

#include "textures/GxTexturePixelFormat.h"

namespace gx {

/// Level 0 of a DXT-compressed DDS file, ready for upload; `data` points into the file data.
struct GxDDSContents {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t glFormat = 0;
  GxTexture2DPixelFormat pixelFormat = kGxTexture2DPixelFormat_DXT1;
  const unsigned char* data = nullptr;
  size_t dataLength = 0;  ///< everything after the 128-byte header
};

/// Accepts a DDS file with a DXT1 to DXT5 four-character code whose data holds level 0 at its
/// stated size; false with one log line otherwise.
bool gxReadDDS(const unsigned char* data, size_t length, GxDDSContents& out);

}  // namespace gx

#endif
