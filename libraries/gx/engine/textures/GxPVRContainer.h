#ifndef GX_TEXTURES_GXPVRCONTAINER_H
#define GX_TEXTURES_GXPVRCONTAINER_H

#include <cstddef>
#include <cstdint>

#include "textures/GxTexturePixelFormat.h"

namespace gx {

/// Most mipmap levels a PVR file may carry.
constexpr unsigned kGxPVRMipmapMax = 16;

/// How one PVR pixel format goes to GL.
struct GxPVRPixelFormatInfo {
  uint32_t internalFormat;
  uint32_t format;
  uint32_t type;
  uint32_t bpp;
  bool compressed;
  bool alpha;
  GxTexture2DPixelFormat pixelFormat;
};

/// One mipmap level: a slice of the file's bytes.
struct GxPVRMipmap {
  const unsigned char* address;
  uint32_t length;
};

/// What a PVR file holds, ready for upload; the levels point into the file data.
struct GxPVRContents {
  GxPVRMipmap mipmaps[kGxPVRMipmapMax] = {};
  unsigned numberOfMipmaps = 0;
  unsigned width = 0;   ///< of level 0
  unsigned height = 0;  ///< of level 0
  bool hasAlpha = false;
  bool hasPremultipliedAlpha = false;    ///< version 3 flag bit 1
  bool forcePremultipliedAlpha = false;  ///< every version 3 file
  GxTexture2DPixelFormat pixelFormat = kGxTexture2DPixelFormat_Default;
  const GxPVRPixelFormatInfo* formatInfo = nullptr;
};

/// The bytes of a PVR file, inflated when the lower-cased path contains ".gxz" or ".gz".
class GxPVRFileData {
 public:
  GxPVRFileData() = default;
  ~GxPVRFileData();
  GxPVRFileData(const GxPVRFileData&) = delete;
  GxPVRFileData& operator=(const GxPVRFileData&) = delete;

  /// False when the file is missing or does not inflate (the reader's own message only).
  bool load(const char* path);
  const unsigned char* data() const { return m_bytes; }
  size_t size() const { return m_length; }

 private:
  void clear();

  unsigned char* m_bytes = nullptr;
  size_t m_length = 0;
  bool m_malloced = false;  ///< the inflating readers allocate with malloc, the file reader with new[]
};

/// Version 2 reader: false when the data is not version 2 (silently) or is refused (logged).
bool gxReadPVRv2(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out);
/// Version 3 reader: false, with one log line, when the data is refused.
bool gxReadPVRv3(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out);
/// Version 2, else version 3. Every level lies wholly inside the data when this succeeds.
bool gxReadPVR(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out);

}  // namespace gx

#endif
