// Frames per second, headless at 1136 × 640: an empty scene and a scene of 1,000 coloured
// primitives, against SDL2's own 2D renderer drawing the same rectangles in the same run. Each
// side reads back one frame first and fails unless it lit the pixels the rectangles cover.
#include "GxBenchSupport.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "nodes/GxNode.h"
#include "nodes/GxScene.h"

namespace {

using gxbench::kHeight;
using gxbench::kPixelsPerUnit;
using gxbench::kWidth;
constexpr int kPrimitives = 1000;

// Rectangle i of a fixed grid, 10 × 6 design units each.
void rectOf(int i, float* x, float* y) {
  *x = static_cast<float>((i * 37) % (kWidth / 2 - 10));
  *y = static_cast<float>((i * 53) % (kHeight / 2 - 6));
}

// Rectangles whose colour comes out black leave their pixels at the clear colour.
bool isBlack(int i) { return i % 7 == 0 && i % 5 == 0 && i % 3 == 0; }

long primitivesCoverage() {
  gxbench::Coverage coverage;
  for (int i = 0; i < kPrimitives; ++i) {
    float x, y;
    rectOf(i, &x, &y);
    coverage.paint(x * kPixelsPerUnit, y * kPixelsPerUnit, 10 * kPixelsPerUnit, 6 * kPixelsPerUnit, !isBlack(i));
  }
  return coverage.lit();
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

/// One frame per driver call, after a read-back of one frame that must light `lit` pixels
/// with `draws` draw calls.
void runScene(benchmark::State& state, gxbench::Engine& engine, gx::GxScene* scene, long lit, unsigned int draws) {
  engine.run(scene);
  gxbench::frame();
  if (!gxbench::expectCoverage(state, gxbench::drawCheckedFrame(), lit, draws)) return;
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) gxbench::frame();
  gxbench::countFps(state);
  gxbench::countFaults(state, faultsBefore);
}

void BM_EmptyScene(benchmark::State& state) {
  gxbench::Engine engine(state);
  if (engine.ready()) runScene(state, engine, gx::GxScene::create(), 0, 0);
}
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColouredPrimitives(benchmark::State& state) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(PrimitivesNode::create());
  runScene(state, engine, scene, primitivesCoverage(), kPrimitives);
}
BENCHMARK(BM_ColouredPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer, in its own window, filling the same rectangles one call each.
void BM_SDLRendererReference(benchmark::State& state) {
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  const auto draw = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kPrimitives; ++i) {
      float x, y;
      rectOf(i, &x, &y);
      SDL_SetRenderDrawColor(renderer, static_cast<Uint8>((i % 7) * 36), static_cast<Uint8>((i % 5) * 51),
                             static_cast<Uint8>((i % 3) * 85), 255);
      SDL_FRect rect{x * kPixelsPerUnit, y * kPixelsPerUnit, 10 * kPixelsPerUnit, 6 * kPixelsPerUnit};
      SDL_RenderFillRectF(renderer, &rect);
    }
  };
  draw();
  if (!gxbench::expectCoverage(state, reference.readBack(), primitivesCoverage())) return;
  reference.present();
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    draw();
    reference.present();
  }
  gxbench::countFps(state);
  gxbench::countFaults(state, faultsBefore);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
