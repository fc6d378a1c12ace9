#ifndef GX_TEXTURES_GXTEXTUREPIXELFORMAT_H
#define GX_TEXTURES_GXTEXTUREPIXELFORMAT_H

namespace gx {

/// Engine pixel formats of a texture; 8 and above come only from GPU containers.
enum GxTexture2DPixelFormat {
  kGxTexture2DPixelFormat_RGBA8888 = 0,
  kGxTexture2DPixelFormat_RGB888 = 1,
  kGxTexture2DPixelFormat_RGB565 = 2,
  kGxTexture2DPixelFormat_A8 = 3,
  kGxTexture2DPixelFormat_I8 = 4,
  kGxTexture2DPixelFormat_AI88 = 5,
  kGxTexture2DPixelFormat_RGBA4444 = 6,
  kGxTexture2DPixelFormat_RGB5A1 = 7,
  kGxTexture2DPixelFormat_PVRTC4 = 8,
  kGxTexture2DPixelFormat_PVRTC2 = 9,
  kGxTexture2DPixelFormat_DXT1 = 10,
  kGxTexture2DPixelFormat_DXT3 = 11,
  kGxTexture2DPixelFormat_DXT5 = 12,
  kGxTexture2DPixelFormat_Default = kGxTexture2DPixelFormat_RGBA8888,
};

/// What the GL driver can take; the GL configuration answers, tests pass fakes.
class GxTextureFormatSupport {
 public:
  virtual ~GxTextureFormatSupport() = default;
  virtual bool supportsNPOT() const = 0;
  virtual bool supportsPVRTC() const = 0;
  virtual bool supportsBGRA8888() const = 0;
};

}  // namespace gx

#endif
