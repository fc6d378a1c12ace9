#ifndef GX_TEXTURES_GXTEXTUREETC_H
#define GX_TEXTURES_GXTEXTUREETC_H

#include "base/GxObject.h"

namespace gx {

/// Reader of ".pkm" ETC files, which this platform does not load.
class GxTextureETC : public GxObject {
 public:
  /// Always false here, without reading the file; the texture loader reports it.
  bool initWithFile(const char* path) { return false; }
  unsigned int getName() const { return m_name; }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }

 private:
  unsigned int m_name = 0;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
};

}  // namespace gx

#endif
