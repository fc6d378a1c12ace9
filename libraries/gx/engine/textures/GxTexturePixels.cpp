/*
 * Holds the pixel format rules used when textures are made: size and name per format, row
 * alignment, the matching GL format and type, the format chosen for a decoded image, and the
 * conversion of RGBA bytes to it. The functions keep no state and make no GL calls, so they need
 * no current context. A format chosen by gxPixelFormatForImage can be passed to gxConvertRGBA8888
 * for the bytes and to gxUploadFormat for the GL arguments.
 */
#include "textures/GxTexturePixels.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "base/GxLog.h"

namespace gx {

namespace {

struct FormatRow {
  const char* name;
  unsigned int bits;
};

// Indexed by the value of GxTexture2DPixelFormat, so rows must stay in enum order and a new format
// needs its row at the same position; format 2 reads RGB565 with 16 bits.
constexpr FormatRow kFormats[] = {
    {"RGBA8888", 32}, {"RGB888", 32}, {"RGB565", 16}, {"A8", 8},   {"I8", 8},   {"AI88", 16}, {"RGBA4444", 16},
    {"RGB5A1", 16},   {"PVRTC4", 4},  {"PVRTC2", 2},  {"DTX1", 4}, {"DTX3", 8}, {"DTX5", 8},
};
constexpr long kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

// Copying bytes avoids a misaligned or aliased 16-bit write and keeps host order, which GL expects
// for packed short types.
void store16(unsigned char* out, uint16_t value) { std::memcpy(out, &value, sizeof(value)); }

}  // namespace

unsigned int gxBitsPerPixelForFormat(long format) {
  if (format < 0 || format >= kFormatCount) {
    GX_ASSERT(false, "unrecognized pixel format");
    engineLog("bitsPerPixelForFormat: %ld, cannot give useful result", format);
    // Callers must not multiply this value into a size.
    return 0xFFFFFFFFu;
  }
  return kFormats[format].bits;
}

const char* gxStringForFormat(long format) {
  if (format < 0 || format >= kFormatCount) {
    GX_ASSERT(false, "unrecognized pixel format");
    engineLog("stringForFormat: %ld, cannot give useful result", format);
    return nullptr;
  }
  return kFormats[format].name;
}

int gxUnpackAlignment(GxTexture2DPixelFormat format, unsigned int pixelsWide) {
  // The table counts RGB888 as 32 bits, but its converted rows hold 3 bytes per pixel, hence the
  // override.
  const unsigned long long bits = format == kGxTexture2DPixelFormat_RGB888 ? 24 : gxBitsPerPixelForFormat(format);
  const unsigned long long rowBits = bits * pixelsWide;
  // The largest alignment that divides the row is taken, so GL expects no padding: 4 RGB888 pixels
  // make 96 bits and give 4, while 3 make 72 bits and give 1.
  if (rowBits % 64 == 0) return 8;
  if (rowBits % 32 == 0) return 4;
  if (rowBits % 16 == 0) return 2;
  return 1;
}

bool gxUploadFormat(GxTexture2DPixelFormat format, uint32_t& glFormat, uint32_t& glType) {
  switch (format) {
    case kGxTexture2DPixelFormat_RGBA8888:
      glFormat = GL_RGBA;
      glType = GL_UNSIGNED_BYTE;
      return true;
    case kGxTexture2DPixelFormat_RGB888:
      glFormat = GL_RGB;
      glType = GL_UNSIGNED_BYTE;
      return true;
    case kGxTexture2DPixelFormat_RGB565:
      glFormat = GL_RGB;
      glType = GL_UNSIGNED_SHORT_5_6_5;
      return true;
    case kGxTexture2DPixelFormat_A8:
      glFormat = GL_ALPHA;
      glType = GL_UNSIGNED_BYTE;
      return true;
    case kGxTexture2DPixelFormat_I8:
      glFormat = GL_LUMINANCE;
      glType = GL_UNSIGNED_BYTE;
      return true;
    case kGxTexture2DPixelFormat_AI88:
      glFormat = GL_LUMINANCE_ALPHA;
      glType = GL_UNSIGNED_BYTE;
      return true;
    case kGxTexture2DPixelFormat_RGBA4444:
      glFormat = GL_RGBA;
      glType = GL_UNSIGNED_SHORT_4_4_4_4;
      return true;
    case kGxTexture2DPixelFormat_RGB5A1:
      glFormat = GL_RGBA;
      glType = GL_UNSIGNED_SHORT_5_5_5_1;
      return true;
    default:
      return false;
  }
}

GxTexture2DPixelFormat gxPixelFormatForImage(int channelHint, bool hasAlpha, int bitsPerComponent,
                                             GxTexture2DPixelFormat defaultAlphaFormat) {
  // The hint is tested first, so it wins even when the image has alpha.
  if (channelHint == 1) return kGxTexture2DPixelFormat_A8;
  if (hasAlpha) return defaultAlphaFormat;
  return bitsPerComponent >= 8 ? kGxTexture2DPixelFormat_RGB888 : kGxTexture2DPixelFormat_RGB565;
}

// Low bits are cut off, not rounded: (255, 128, 0) becomes 31, 32 and 0, packed as 0xFC00.
uint16_t gxPackRGB565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Keeps the high four bits of each channel, red topmost: 0x12, 0x34, 0x56, 0x78 pack to 0x1357.
uint16_t gxPackRGBA4444(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
}

// Alpha becomes a single bit that is set from 128 up: opaque red packs to 0xF801, red with alpha
// 127 to 0xF800.
uint16_t gxPackRGB5A1(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
}

// A count of 0 also gives an empty result, so emptiness alone does not tell that the format needs
// no conversion.
std::vector<unsigned char> gxConvertRGBA8888(const unsigned char* rgba, size_t count, GxTexture2DPixelFormat format) {
  std::vector<unsigned char> out;
  switch (format) {
    case kGxTexture2DPixelFormat_RGB565:
    case kGxTexture2DPixelFormat_RGBA4444:
    case kGxTexture2DPixelFormat_RGB5A1:
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = rgba + i * 4;
        const uint16_t packed = format == kGxTexture2DPixelFormat_RGB565     ? gxPackRGB565(p[0], p[1], p[2])
                                : format == kGxTexture2DPixelFormat_RGBA4444 ? gxPackRGBA4444(p[0], p[1], p[2], p[3])
                                                                             : gxPackRGB5A1(p[0], p[1], p[2], p[3]);
        store16(out.data() + i * 2, packed);
      }
      break;
    case kGxTexture2DPixelFormat_A8:
      out.resize(count);
      // Only the alpha byte, the fourth of each pixel, is kept; colour is dropped.
      for (size_t i = 0; i < count; ++i) out[i] = rgba[i * 4 + 3];
      break;
    case kGxTexture2DPixelFormat_RGB888:
      out.resize(count * 3);
      // Copies the three colour bytes and skips alpha, leaving pixels tightly packed, as
      // gxUnpackAlignment assumes with its 24 bits.
      for (size_t i = 0; i < count; ++i) std::memcpy(out.data() + i * 3, rgba + i * 4, 3);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace gx
