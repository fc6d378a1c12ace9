#ifndef GX_TESTS_GXSTILLFRAME_H
#define GX_TESTS_GXSTILLFRAME_H

#include <cstdint>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxDirector.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxNode.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"

namespace gxtest {

/// Draws the director's running scene and notification node once more into the back buffer and
/// reads it back, without advancing the clock or the scheduler and without presenting: two calls
/// with a node shown and hidden in between differ exactly by what that node draws.
inline CapturedImage drawStillFrame() {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  CapturedImage image;
  gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
  if (!surface) return image;
  surface->makeCurrent();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gx::mxGLPushMatrix();
  if (gx::GxScene* scene = director->getRunningScene()) scene->visit();
  if (gx::GxNode* notification = director->getNotificationNode()) notification->visit();
  gx::mxGLPopMatrix();
  const std::vector<uint8_t> pixels = surface->readPixels();
  image.width = surface->getWidth();
  image.height = surface->getHeight();
  image.channels = 4;
  image.pixels.assign(pixels.begin(), pixels.end());
  return image;
}

}  // namespace gxtest

#endif
