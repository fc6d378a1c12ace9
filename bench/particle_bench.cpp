// Frames per second, headless at 1136 × 640: one quad particle system holding 10,000 live
// particles (simulation, buffer upload and one draw each frame), against SDL2's own 2D renderer
// copying the same number of textured squares in the same run, additively. Each side reads back
// one frame first and fails unless the particles lit the window.
#include <vector>

#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleExamples.h"

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr unsigned int kParticles = 10000;
constexpr int kSquarePixels = 64;

// The particles are spread over 960 × 640 pixels of the window around its centre, with overlap
// to spare: all but the odd gap between soft edges is lit.
constexpr long kMinEngineLit = 960L * 640 * 9 / 10;

void BM_ParticleQuads(benchmark::State& state) {
  // The system takes its texture and its place in the window at creation: the view comes first.
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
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
  engine.run(scene);
  gxbench::frame();
  gxbench::frame();
  const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
  state.counters["quads"] = system->getParticleCount();
  if (system->getParticleCount() != kParticles) return gxbench::fail(state, "the system is not full");
  if (!gxbench::expectDrawn(state, drawn, kMinEngineLit, long{kWidth} * kHeight, 1)) return;
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) gxbench::frame();
  gxbench::countFps(state);
  gxbench::countFaults(state, faultsBefore);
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
  gxbench::Coverage coverage;
  const auto draw = [&](bool paint) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (unsigned int i = 0; i < kParticles; ++i) {
      const SDL_FRect rect{static_cast<float>((i * 37) % (kWidth - kSquarePixels)),
                           static_cast<float>((i * 53) % (kHeight - kSquarePixels)), kSquarePixels, kSquarePixels};
      SDL_RenderCopyF(renderer, texture, nullptr, &rect);
      if (paint) coverage.paint(rect.x, rect.y, rect.w, rect.h);
    }
  };
  draw(true);
  if (!gxbench::expectCoverage(state, reference.readBack(), coverage.lit())) return;
  reference.present();
  state.counters["quads"] = kParticles;
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    draw(false);
    reference.present();
  }
  gxbench::countFps(state);
  gxbench::countFaults(state, faultsBefore);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
