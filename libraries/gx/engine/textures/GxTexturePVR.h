#ifndef GX_TEXTURES_GXTEXTUREPVR_H
#define GX_TEXTURES_GXTEXTUREPVR_H

#include <GLES2/gl2.h>

#include "base/GxObject.h"
#include "textures/GxPVRContainer.h"

namespace gx {

/// The GPU's capabilities as the GL configuration reports them.
class GxConfigurationTextureSupport : public GxTextureFormatSupport {
 public:
  bool supportsNPOT() const override;
  bool supportsPVRTC() const override;
  bool supportsBGRA8888() const override;
};

/// Reads a PowerVR file (version 2 or 3, plain, gzip or GXZ) into a GL texture.
class GxTexturePVR : public GxObject {
 public:
  /// Deletes the GL texture unless the name is retained by its texture.
  ~GxTexturePVR() override;

  /// True with the GL texture made; on failure the reader releases itself.
  bool initWithContentsOfFile(const char* path);

  GLuint getName() const { return m_uName; }
  unsigned int getWidth() const { return m_uWidth; }
  unsigned int getHeight() const { return m_uHeight; }
  unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
  GxTexture2DPixelFormat getFormat() const { return m_eFormat; }
  bool hasAlpha() const { return m_bHasAlpha; }
  bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
  bool isForcePremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
  void setRetainName(bool retainName) { m_bRetainName = retainName; }

 private:
  bool createGLTexture(const GxPVRContents& contents, const GxTextureFormatSupport& gpu);

  unsigned int m_uNumberOfMipmaps = 0;
  unsigned int m_uWidth = 0;
  unsigned int m_uHeight = 0;
  GLuint m_uName = 0;
  bool m_bHasAlpha = false;
  bool m_bHasPremultipliedAlpha = false;
  bool m_bForcePremultipliedAlpha = false;
  bool m_bRetainName = false;
  GxTexture2DPixelFormat m_eFormat = kGxTexture2DPixelFormat_Default;
};

}  // namespace gx

#endif
