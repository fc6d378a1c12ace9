/*
 * Checks a DDS header and describes its picture without copying: `out` points into the caller's
 * buffer, which has to outlive it, and is written only on success.
 */
#include "textures/GxDDSContainer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "base/GxLog.h"
#include "textures/GxTextureBits.h"

namespace gx {

namespace {

constexpr size_t kDDSContainerHeaderSize = 128;
constexpr uint32_t kFourCCFlag = 4;

struct FourCC {
  const char* code;
  uint32_t glFormat;
  GxTexture2DPixelFormat pixelFormat;
  uint32_t blockSize;  ///< bytes per 4 x 4 block
};

// DXT2 and DXT4 store blocks as DXT3 and DXT5 do and differ only in premultiplied colour, so they
// share those formats.
constexpr FourCC kCodes[] = {
    {"DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kGxTexture2DPixelFormat_DXT1, 8},
    {"DXT2", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kGxTexture2DPixelFormat_DXT3, 16},
    {"DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kGxTexture2DPixelFormat_DXT3, 16},
    {"DXT4", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kGxTexture2DPixelFormat_DXT5, 16},
    {"DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kGxTexture2DPixelFormat_DXT5, 16},
};

}  // namespace

bool gxReadDDS(const unsigned char* data, size_t length, GxDDSContents& out) {
  // The length test comes first, so the reads up to byte 87 stay inside the 128-byte header.
  if (!data || length < kDDSContainerHeaderSize || std::memcmp(data, "DDS ", 4) != 0 || gxReadU32LE(data + 4) != 124 ||
      gxReadU32LE(data + 76) != 32 || !(gxReadU32LE(data + 80) & kFourCCFlag)) {
    engineLog("gx: TextureDXT: not a DDS file with a four-character code");
    return false;
  }
  for (const FourCC& code : kCodes) {
    if (std::memcmp(data + 84, code.code, 4) == 0) {
      const uint32_t height = gxReadU32LE(data + 12);
      const uint32_t width = gxReadU32LE(data + 16);
      // The GL works the picture's size out in 32 bits: a size that wraps round to the length
      // of the data would have it read far past the data.
      const uint64_t blocksWide = (uint64_t(width) + 3) / 4;
      const uint64_t blocksHigh = (uint64_t(height) + 3) / 4;
      const uint64_t blocks = (length - kDDSContainerHeaderSize) / code.blockSize;
      // Dividing keeps the test free of overflow. An 8 x 8 DXT1 picture is 2 x 2 blocks: 24 data
      // bytes hold 3 blocks, 3 / 2 = 1 is less than 2, and it is refused; 32 bytes hold 4 and
      // pass. A zero height skips the division.
      if (blocksHigh != 0 && blocksWide > blocks / blocksHigh) {
        engineLog("gx: TextureDXT: a %u x %u picture needs more data than the file holds", width, height);
        return false;
      }
      out.height = height;
      out.width = width;
      out.glFormat = code.glFormat;
      out.pixelFormat = code.pixelFormat;
      out.data = data + kDDSContainerHeaderSize;
      out.dataLength = length - kDDSContainerHeaderSize;
      return true;
    }
  }
  engineLog("gx: TextureDXT: unsupported compression %.4s", reinterpret_cast<const char*>(data + 84));
  return false;
}

}  // namespace gx
