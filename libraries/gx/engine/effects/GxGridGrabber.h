#ifndef GX_EFFECTS_GXGRIDGRABBER_H
#define GX_EFFECTS_GXGRIDGRABBER_H

#include <GLES2/gl2.h>

#include "base/GxObject.h"

namespace gx {

class GxTexture2D;

/// One framebuffer object that redirects drawing into a grid's texture.
class GxGrabber : public GxObject {
 public:
  GxGrabber();
  ~GxGrabber() override;

  /// Attaches the texture as colour attachment 0.
  void grab(GxTexture2D* texture);
  /// Binds the framebuffer and clears it to transparent black.
  void beforeRender(GxTexture2D* texture);
  /// Binds the previous framebuffer and clear colour again.
  void afterRender(GxTexture2D* texture);

 private:
  GLuint m_fbo = 0;
  GLint m_oldFBO = 0;
  GLfloat m_oldClearColor[4] = {0, 0, 0, 0};
};

}  // namespace gx

#endif
