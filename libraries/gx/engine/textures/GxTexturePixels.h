#ifndef GX_TEXTURES_GXTEXTUREPIXELS_H
#define GX_TEXTURES_GXTEXTUREPIXELS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "textures/GxTexturePixelFormat.h"

namespace gx {

/// Bits per pixel of a format as textures report it (RGB888 counts 32). An unknown format
/// raises an assertion, logs and gives the all-ones value.
unsigned int gxBitsPerPixelForFormat(long format);
/// Short name of a format ("RGBA8888" ... "DTX5"); null, after an assertion and a log line,
/// for an unknown one.
const char* gxStringForFormat(long format);

/// Unpack alignment for one row of `pixelsWide` pixels: 8, 4, 2 or 1 (RGB888 rows are 24-bit).
int gxUnpackAlignment(GxTexture2DPixelFormat format, unsigned int pixelsWide);

/// GL format and type of an uploadable format (0 to 7); false for any other.
bool gxUploadFormat(GxTexture2DPixelFormat format, uint32_t& glFormat, uint32_t& glType);

/// The format a decoded image becomes: A8 for rendered text (channel hint 1), the default
/// alpha format for images with alpha, else RGB888 (RGB565 below 8 bits per component).
GxTexture2DPixelFormat gxPixelFormatForImage(int channelHint, bool hasAlpha, int bitsPerComponent,
                                             GxTexture2DPixelFormat defaultAlphaFormat);

uint16_t gxPackRGB565(uint8_t r, uint8_t g, uint8_t b);
uint16_t gxPackRGBA4444(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
uint16_t gxPackRGB5A1(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

/// Converts `count` RGBA pixels to `format` (16-bit results in host order). Empty when the
/// pixels go up unchanged (RGBA8888, I8, AI88 and the container formats).
std::vector<unsigned char> gxConvertRGBA8888(const unsigned char* rgba, size_t count, GxTexture2DPixelFormat format);

}  // namespace gx

#endif
