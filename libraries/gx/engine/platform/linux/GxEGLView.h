#ifndef GX_PLATFORM_LINUX_GXEGLVIEW_H
#define GX_PLATFORM_LINUX_GXEGLVIEW_H

#include "input/GxEGLViewProtocol.h"

namespace gx {

struct GxTouchBatch;

/// The engine's view onto the shared GL surface: presents frames, ends the view and opens
/// the on-screen keyboard. One per process.
class GxEGLView : public GxEGLViewProtocol {
 public:
  /// Created on first call with the shared surface's size in pixels as frame and design size;
  /// the surface must be open by then.
  static GxEGLView* sharedOpenGLView();

  /// Stops the frame driver and closes the surface.
  void end() override;
  bool isOpenGLReady() override;
  void swapBuffers() override;
  void setIMEKeyboardState(bool open, int maxLength) override;
  /// Sets both scale factors; true.
  bool setContentScaleFactor(float contentScaleFactor);
  /// Hands one batch of platform touches to the matching handleTouches call; the batch is the
  /// caller's own copy (the handlers take plain arrays), left unchanged.
  void handleTouchBatch(int phase, GxTouchBatch& batch);

 private:
  GxEGLView();
};

}  // namespace gx

#endif
