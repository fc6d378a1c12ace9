// Frames per second, headless at 1136 × 640: an empty scene and a scene of 1,000 coloured
// primitives, against SDL2's own 2D renderer drawing the same rectangles in the same run.
#include "GxBenchSupport.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "nodes/GxNode.h"
#include "nodes/GxScene.h"

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr int kPrimitives = 1000;

// Rectangle i of a fixed grid, 10 × 6 design units each.
void rectOf(int i, float* x, float* y) {
  *x = static_cast<float>((i * 37) % (kWidth / 2 - 10));
  *y = static_cast<float>((i * 53) % (kHeight / 2 - 6));
}

/// Draws the benchmark's 1,000 coloured rectangles.
class PrimitivesNode : public gx::GxNode {
 public:
  static PrimitivesNode* create() {
    PrimitivesNode* node = new PrimitivesNode();
    node->init();
    return gx::gxAutorelease(node);
  }
  void draw() override {
    for (int i = 0; i < kPrimitives; ++i) {
      float x, y;
      rectOf(i, &x, &y);
      gx::gxDrawSolidRect(gx::GxPoint(x, y), gx::GxPoint(x + 10, y + 6),
                          gx::gxColor4F{(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1});
    }
  }
};

/// The engine as the game runs it: director, view at 480 × 320 design units, fixed-height
/// policy, one frame per driver call.
void runScene(benchmark::State& state, gx::GxScene* scene) {
  if (!gxbench::startDirector(state, scene)) return;
  for (auto _ : state) gxbench::frame();
  gxbench::countFps(state);
  gxbench::endDirector();
}

void BM_EmptyScene(benchmark::State& state) { runScene(state, gx::GxScene::create()); }
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColouredPrimitives(benchmark::State& state) {
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(PrimitivesNode::create());
  runScene(state, scene);
}
BENCHMARK(BM_ColouredPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer, in its own window, filling the same rectangles one call each.
void BM_SDLRendererReference(benchmark::State& state) {
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kPrimitives; ++i) {
      float x, y;
      rectOf(i, &x, &y);
      SDL_SetRenderDrawColor(renderer, static_cast<Uint8>((i % 7) * 36), static_cast<Uint8>((i % 5) * 51),
                             static_cast<Uint8>((i % 3) * 85), 255);
      SDL_FRect rect{x * 2, y * 2, 20, 12};
      SDL_RenderFillRectF(renderer, &rect);
    }
    SDL_RenderPresent(renderer);
  }
  gxbench::countFps(state);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
