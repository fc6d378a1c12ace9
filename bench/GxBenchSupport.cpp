#include "GxBenchSupport.h"

#include <GLES2/gl2.h>

#include "GxDirector.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"

namespace gxbench {

bool openSurface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  gx::GxGLSurface* surface = gx::GxGLSurface::openShared(options);
  if (surface) surface->makeCurrent();
  return surface != nullptr;
}

gx::GxDirector* startDirector(benchmark::State& state, gx::GxScene* scene) {
  if (!openSurface()) {
    state.SkipWithError("no headless GL ES context");
    return nullptr;
  }
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(kWidth, kHeight);
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setOpenGLView(view);
  director->setProjection(gx::kGxDirectorProjection2D);
  director->runWithScene(scene);
  return director;
}

void frame() {
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
  glFinish();
}

void endDirector() {
  gx::GxDirector::sharedDirector()->end();
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
}

void countFps(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

SDLReference::~SDLReference() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
}

bool SDLReference::open(benchmark::State& state) {
  if (!openSurface()) {
    state.SkipWithError("no headless GL ES context");
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  m_window = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, 0) : nullptr;
  if (!m_renderer) {
    state.SkipWithError("no SDL renderer");
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(m_renderer, &info);
  state.SetLabel(info.name);
  return true;
}

SDL_Texture* SDLReference::createTexture(const void* rgba, int width, int height, SDL_BlendMode blend) {
  if (m_texture) SDL_DestroyTexture(m_texture);
  m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!m_texture) return nullptr;
  SDL_UpdateTexture(m_texture, nullptr, rgba, width * 4);
  SDL_SetTextureBlendMode(m_texture, blend);
  return m_texture;
}

}  // namespace gxbench
