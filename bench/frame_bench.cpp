// Frames per second, headless at 1136 × 640: an empty frame and a frame of 1,000 coloured
// primitives, against SDL2's own 2D renderer drawing the same rectangles in the same run.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "draw_nodes/GxDrawingPrimitives.h"
#include "math/mxMatrixStack.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kPrimitives = 1000;

gx::GxGLSurface* surface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  gx::GxGLSurface* s = gx::GxGLSurface::openShared(options);
  if (s) s->makeCurrent();
  return s;
}

void setUp2D() {
  glViewport(0, 0, kWidth, kHeight);
  gx::mxMat4 ortho;
  gx::mxMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1024, 1024);
  gx::mxGLMatrixMode(gx::GX_PROJECTION);
  gx::mxGLLoadMatrix(&ortho);
  gx::mxGLMatrixMode(gx::GX_MODELVIEW);
  gx::mxGLLoadIdentity();
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Rectangle i of a fixed grid, 20 × 12 pixels each.
void rectOf(int i, float* x, float* y) {
  *x = static_cast<float>((i * 37) % (kWidth - 20));
  *y = static_cast<float>((i * 53) % (kHeight - 12));
}

void finishFrame(gx::GxGLSurface* s) {
  s->swapBuffers();
  glFinish();
}

void BM_EmptyFrame(benchmark::State& state) {
  gx::GxGLSurface* s = surface();
  if (!s) return state.SkipWithError("no headless GL ES context");
  for (auto _ : state) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    finishFrame(s);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColouredPrimitives(benchmark::State& state) {
  gx::GxGLSurface* s = surface();
  if (!s) return state.SkipWithError("no headless GL ES context");
  setUp2D();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < kPrimitives; ++i) {
      float x, y;
      rectOf(i, &x, &y);
      gx::gxDrawSolidRect(gx::GxPoint(x, y), gx::GxPoint(x + 20, y + 12),
                          gx::gxColor4F{(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1});
    }
    finishFrame(s);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  gx::gxDrawFree();
  gx::GxShaderCache::purgeSharedShaderCache();
}
BENCHMARK(BM_ColouredPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer, in its own window, filling the same rectangles one call each.
void BM_SDLRendererReference(benchmark::State& state) {
  if (!surface()) return state.SkipWithError("no headless GL ES context");
  SDL_Window* window = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    return state.SkipWithError("no SDL renderer");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(info.name);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kPrimitives; ++i) {
      float x, y;
      rectOf(i, &x, &y);
      SDL_SetRenderDrawColor(renderer, static_cast<Uint8>((i % 7) * 36), static_cast<Uint8>((i % 5) * 51),
                             static_cast<Uint8>((i % 3) * 85), 255);
      SDL_FRect rect{x, y, 20, 12};
      SDL_RenderFillRectF(renderer, &rect);
    }
    SDL_RenderPresent(renderer);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  surface();
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
