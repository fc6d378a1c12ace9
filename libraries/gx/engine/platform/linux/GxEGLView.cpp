/*
 * Connects the engine's view interface to the shared GL surface, SDL text input and the frame
 * driver. Touch batches from the driver go to the inherited handlers by phase, and finished frames
 * go to the surface. The surface has to be open before the view is first asked for, and end()
 * takes the platform objects down again.
 */
#include "platform/linux/GxEGLView.h"

#include <SDL2/SDL.h>

#include "base/GxLog.h"
#include "platform/linux/GxAccelerometerDispatcher.h"
#include "platform/linux/GxAccelerometerSimulation.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"

namespace gx {

GxEGLView* GxEGLView::sharedOpenGLView() {
  static GxEGLView view;
  return &view;
}

GxEGLView::GxEGLView() {
  GxGLSurface* surface = GxGLSurface::sharedSurface();
  GX_ASSERT(surface != nullptr, "the GL surface must be open before the view");
  if (!surface) return;
  const float width = static_cast<float>(surface->getWidth());
  const float height = static_cast<float>(surface->getHeight());
  setFrameSize(width, height);
}

// Within a frame the driver is only marked for deletion, so the rest of that frame runs with the
// surface already closed; swapBuffers() therefore checks for null.
void GxEGLView::end() {
  GxDirectorCaller::destroy();
  GxAccelerometerDispatcher::destroy();
  GxAccelerometerSimulation::shutdown();
  GxGLSurface::closeShared();
}

bool GxEGLView::isOpenGLReady() { return GxGLSurface::sharedSurface() != nullptr; }

void GxEGLView::swapBuffers() {
  if (GxGLSurface* surface = GxGLSurface::sharedSurface()) surface->swapBuffers();
}

// SDL sends the text events that the frame driver forwards only while text input is started.
void GxEGLView::setIMEKeyboardState(bool open, int) {
  if (open)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool GxEGLView::setContentScaleFactor(float contentScaleFactor) {
  m_scaleX = m_scaleY = contentScaleFactor;
  return true;
}

void GxEGLView::handleTouchBatch(int phase, GxTouchBatch& batch) {
  switch (phase) {
    case kGxTouchPhaseBegan:
      handleTouchesBegin(batch.count, batch.ids, batch.xs, batch.ys);
      break;
    case kGxTouchPhaseMoved:
      handleTouchesMove(batch.count, batch.ids, batch.xs, batch.ys);
      break;
    case kGxTouchPhaseEnded:
      handleTouchesEnd(batch.count, batch.ids, batch.xs, batch.ys);
      break;
    case kGxTouchPhaseCancelled:
      handleTouchesCancel(batch.count, batch.ids, batch.xs, batch.ys);
      break;
    default:
      break;
  }
}

}  // namespace gx
