// Frames per second, headless at 1136 × 640: one quad particle system holding 10,000 live
// particles (simulation, buffer upload and one draw each frame), against SDL2's own 2D renderer
// copying the same number of small textured squares in the same run.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "GxDirector.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleExamples.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr unsigned int kParticles = 10000;

gx::GxGLSurface* surface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  gx::GxGLSurface* s = gx::GxGLSurface::openShared(options);
  if (s) s->makeCurrent();
  return s;
}

void BM_ParticleQuads(benchmark::State& state) {
  if (!surface()) return state.SkipWithError("no headless GL ES context");
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(kWidth, kHeight);
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setOpenGLView(view);
  director->setProjection(gx::kGxDirectorProjection2D);
  gx::GxScene* scene = gx::GxScene::create();
  // The galaxy preset with a long life: every slot is live once the system has filled.
  gx::GxParticleSystemQuad* system = gx::GxParticleGalaxy::create();
  system->setTotalParticles(kParticles);
  system->setLife(1000);
  system->setLifeVar(0);
  system->setEmissionRate(1e9f);
  // 32 design units are 64 pixels at this view's scale, the reference's square.
  system->setStartSize(32);
  system->setStartSizeVar(0);
  // Spread over the window as the reference's squares are: llvmpipe rasterises by screen tiles.
  system->setPosVar(gx::GxPoint(240, 160));
  system->setSpeed(0);
  system->setSpeedVar(0);
  system->setRadialAccel(0);
  system->setTangentialAccel(0);
  scene->addChild(system);
  director->runWithScene(scene);
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  caller->doCaller();
  caller->doCaller();
  for (auto _ : state) {
    caller->doCaller();
    glFinish();
  }
  state.counters["particles"] = system->getParticleCount();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  director->end();
  caller->doCaller();
}
BENCHMARK(BM_ParticleQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer copying a 32 × 32 texture to 10,000 squares, one call each.
void BM_SDLRendererReference(benchmark::State& state) {
  if (!surface()) return state.SkipWithError("no headless GL ES context");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_Window* window = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 32, 32) : nullptr;
  if (!texture) {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    return state.SkipWithError("no SDL renderer");
  }
  std::vector<Uint32> pixels(32 * 32, 0x80FFFFFFu);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 32 * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(info.name);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (unsigned int i = 0; i < kParticles; ++i) {
      SDL_FRect rect{static_cast<float>((i * 37) % (kWidth - 64)), static_cast<float>((i * 53) % (kHeight - 64)), 64,
                     64};
      SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    }
    SDL_RenderPresent(renderer);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
