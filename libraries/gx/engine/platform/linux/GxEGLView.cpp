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
  m_obDesignResolutionSize = GxSize(width, height);
}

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

void GxEGLView::setIMEKeyboardState(bool open, int) {
  if (open)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool GxEGLView::setContentScaleFactor(float contentScaleFactor) {
  m_fScaleX = m_fScaleY = contentScaleFactor;
  return true;
}

void GxEGLView::handleTouchBatch(int phase, const GxTouchBatch& batch) {
  GxTouchBatch copy = batch;
  switch (phase) {
    case kGxTouchPhaseBegan:
      handleTouchesBegin(copy.count, copy.ids, copy.xs, copy.ys);
      break;
    case kGxTouchPhaseMoved:
      handleTouchesMove(copy.count, copy.ids, copy.xs, copy.ys);
      break;
    case kGxTouchPhaseEnded:
      handleTouchesEnd(copy.count, copy.ids, copy.xs, copy.ys);
      break;
    case kGxTouchPhaseCancelled:
      handleTouchesCancel(copy.count, copy.ids, copy.xs, copy.ys);
      break;
    default:
      break;
  }
}

}  // namespace gx
