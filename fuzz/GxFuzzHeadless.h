#ifndef GX_FUZZ_GXFUZZHEADLESS_H
#define GX_FUZZ_GXFUZZHEADLESS_H

// The engine as the game runs it, for targets that need GL: SDL's offscreen driver with Mesa's
// software renderer, a small surface, and the view and director drawing into it. A target
// includes this from its one source file.
#include <cstdlib>

#include "GxDirector.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"

namespace gxfuzz {

/// Opens the surface and sets the director up to draw into it; once per process, from
/// LLVMFuzzerInitialize. Mesa renders on the calling thread and keeps no shader cache.
inline gx::GxDirector* openHeadlessEngine() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "0", 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  gx::GxSurfaceOptions options;
  options.headless = true;
  options.width = 128;
  options.height = 128;
  gx::GxGLSurface* surface = gx::GxGLSurface::openShared(options);
  if (!surface) std::abort();
  surface->makeCurrent();
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setDesignResolutionSize(128, 128, gx::kResolutionShowAll);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setOpenGLView(view);
  director->setProjection(gx::kGxDirectorProjection2D);
  return director;
}

}  // namespace gxfuzz

#endif
