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

  GLuint getName() const { return m_name; }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }
  unsigned int getNumberOfMipmaps() const { return m_numberOfMipmaps; }
  GxTexture2DPixelFormat getFormat() const { return m_format; }
  bool hasAlpha() const { return m_hasAlpha; }
  bool hasPremultipliedAlpha() const { return m_hasPremultipliedAlpha; }
  bool isForcePremultipliedAlpha() const { return m_forcePremultipliedAlpha; }
  void setRetainName(bool retainName) { m_retainName = retainName; }

 private:
  bool createGLTexture(const GxPVRContents& contents, const GxTextureFormatSupport& gpu);

  unsigned int m_numberOfMipmaps = 0;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
  GLuint m_name = 0;
  bool m_hasAlpha = false;
  bool m_hasPremultipliedAlpha = false;
  bool m_forcePremultipliedAlpha = false;
  bool m_retainName = false;
  GxTexture2DPixelFormat m_format = kGxTexture2DPixelFormat_Default;
};

}  // namespace gx

#endif
