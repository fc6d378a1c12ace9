// Frames per second, headless at 1136 × 640: one quad particle system holding 10,000 live
// particles (simulation, buffer upload and one draw each frame), against SDL2's own 2D renderer
// copying the same number of small textured squares in the same run.
#include <vector>

#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleExamples.h"

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr unsigned int kParticles = 10000;

void BM_ParticleQuads(benchmark::State& state) {
  // The system builds its texture and shader at creation: the context comes first.
  if (!gxbench::openSurface()) return state.SkipWithError("no headless GL ES context");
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
  if (!gxbench::startDirector(state, scene)) return;
  gxbench::frame();
  gxbench::frame();
  for (auto _ : state) gxbench::frame();
  state.counters["particles"] = system->getParticleCount();
  gxbench::countFps(state);
  gxbench::endDirector();
}
BENCHMARK(BM_ParticleQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer copying a 32 × 32 texture to 10,000 squares, one call each.
void BM_SDLRendererReference(benchmark::State& state) {
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  const std::vector<Uint32> pixels(32 * 32, 0x80FFFFFFu);
  SDL_Texture* texture = reference.createTexture(pixels.data(), 32, 32, SDL_BLENDMODE_ADD);
  if (!texture) return state.SkipWithError("no SDL texture");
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
  gxbench::countFps(state);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
