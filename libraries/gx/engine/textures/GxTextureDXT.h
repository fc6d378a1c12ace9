#ifndef GX_TEXTURES_GXTEXTUREDXT_H
#define GX_TEXTURES_GXTEXTUREDXT_H

#include <GLES2/gl2.h>

#include "base/GxObject.h"
#include "textures/GxTexturePixelFormat.h"

namespace gx {

/// Reads level 0 of a DXT1/3/5 DirectDraw Surface file into a GL texture.
class GxTextureDXT : public GxObject {
 public:
  /// True with the GL texture made; on failure the caller releases the reader.
  bool initWithFile(const char* path);

  GLuint getName() const { return m_uName; }
  unsigned int getWidth() const { return m_uWidth; }
  unsigned int getHeight() const { return m_uHeight; }
  GxTexture2DPixelFormat getFormat() const { return m_eFormat; }

 private:
  GLuint m_uName = 0;
  unsigned int m_uWidth = 0;
  unsigned int m_uHeight = 0;
  GxTexture2DPixelFormat m_eFormat = kGxTexture2DPixelFormat_DXT1;
};

}  // namespace gx

#endif
