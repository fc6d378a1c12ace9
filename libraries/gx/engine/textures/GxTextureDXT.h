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

  GLuint getName() const { return m_name; }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }
  GxTexture2DPixelFormat getFormat() const { return m_format; }

 private:
  GLuint m_name = 0;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
  GxTexture2DPixelFormat m_format = kGxTexture2DPixelFormat_DXT1;
};

}  // namespace gx

#endif
