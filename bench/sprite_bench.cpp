// Milliseconds per frame, headless at 1136 × 640, of moving sprites of one 16 × 16 texture
// drawn at 2 × 2 or 32 × 32 pixels: through a sprite batch node, drawn one by one, and by SDL2's
// own 2D renderer (its GLES2 back end batches) drawing the same textured rectangles with the
// same filter in the same run. At 2 × 2 the fill is negligible and the frame is the cost per
// sprite. "allocs" counts heap allocations per frame once the scene has run a few frames,
// "faults" minor page faults per frame. Past 16,384 sprites the batched scene holds one batch
// node per 16,384 (an atlas's limit).
//
// One by one, consecutive sprites of one texture, program and blend are collected into one draw;
// BM_SpritesAlone draws each sprite with its own call, as the engine did before it collected them.
// BM_OneByOneAgainstSDL runs the one-by-one scene and SDL2's renderer alternately in child
// processes and reports their ratio and the engine's allocations per frame.
//
// BM_AllocatorSetting runs the batched scene in child processes, alternately with the
// platform's allocator setting and with glibc's defaults, and reports both.
#include <algorithm>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxAllocatorSwitch.h"
#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxHeapSettings.h"
#include "shaders/GxQuadBatch.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "textures/GxAtlasQuads.h"
#include "textures/GxTexture2D.h"

namespace {

using gxbench::kHeight;
using gxbench::kPixelsPerUnit;
constexpr int kTexturePixels = 16;
constexpr float kDesignWidth = 568;
constexpr float kDesignHeight = 320;

std::vector<unsigned char> texturePixels() {
  std::vector<unsigned char> pixels(kTexturePixels * kTexturePixels * 4);
  for (int i = 0; i < kTexturePixels * kTexturePixels; ++i) {
    pixels[i * 4 + 0] = static_cast<unsigned char>(i * 7);
    pixels[i * 4 + 1] = static_cast<unsigned char>(255 - i);
    pixels[i * 4 + 2] = 128;
    pixels[i * 4 + 3] = 255;
  }
  return pixels;
}

// Position of sprite i at frame f in design units: a fixed spot drifting right and up, wrapping.
void positionOf(int i, long f, float* x, float* y) {
  *x = static_cast<float>((i * 37 + f * (1 + i % 3)) % static_cast<long>(kDesignWidth));
  *y = static_cast<float>((i * 53 + f * (1 + i % 2)) % static_cast<long>(kDesignHeight));
}

// The window pixels the sprites cover at frame f: squares of `pixels` centred on their spots.
long coverageAt(int count, int pixels, long f) {
  gxbench::Coverage coverage;
  for (int i = 0; i < count; ++i) {
    float x, y;
    positionOf(i, f, &x, &y);
    coverage.paint(x * kPixelsPerUnit - pixels / 2.0f, y * kPixelsPerUnit - pixels / 2.0f, pixels, pixels);
  }
  return coverage.lit();
}

enum class Drawing { kBatchNode, kOneByOne, kAlone };

// Quads per draw when one-by-one sprites are collected: what 16-bit indices address.
constexpr int kCollectedQuads = 65535 / 4;

// Restores collecting sprites when a benchmark that drew them alone ends.
struct Collecting {
  explicit Collecting(bool on) { gx::gxSetQuadBatching(on); }
  ~Collecting() { gx::gxSetQuadBatching(true); }
};

void runSprites(benchmark::State& state, Drawing drawing) {
  const bool batched = drawing == Drawing::kBatchNode;
  const Collecting collecting(drawing != Drawing::kAlone);
  const int count = static_cast<int>(state.range(0));
  const int pixels = static_cast<int>(state.range(1));
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  const std::vector<unsigned char> rgba = texturePixels();
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(rgba.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kTexturePixels, kTexturePixels,
                        gx::GxSize(kTexturePixels, kTexturePixels));
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxNode* parent = scene;
  std::vector<gx::GxSprite*> sprites;
  sprites.reserve(count);
  unsigned int batches = 0;
  for (int i = 0; i < count; ++i) {
    // An atlas holds at most what 16-bit indices address: larger counts take several batches.
    if (batched && i % static_cast<int>(gx::kGxAtlasMaxQuads) == 0) {
      const int left = count - i;
      const auto capacity = static_cast<unsigned int>(std::min(left, static_cast<int>(gx::kGxAtlasMaxQuads)));
      parent = gx::GxSpriteBatchNode::createWithTexture(texture, capacity);
      scene->addChild(parent);
      ++batches;
    }
    gx::GxSprite* sprite = gx::GxSprite::createWithTexture(texture);
    sprite->setScale(static_cast<float>(pixels) / (kTexturePixels * kPixelsPerUnit));
    parent->addChild(sprite);
    sprites.push_back(sprite);
  }
  engine.run(scene);
  long frame = 0;
  const auto place = [&] {
    ++frame;
    for (int i = 0; i < count; ++i) {
      float x, y;
      positionOf(i, frame, &x, &y);
      sprites[i]->setPosition(gx::GxPoint(x, y));
    }
  };
  for (int i = 0; i < 3; ++i) {  // first frames upload and settle
    place();
    gxbench::frame();
  }
  place();
  const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
  unsigned int draws = static_cast<unsigned int>(count);
  if (batched) draws = batches;
  if (drawing == Drawing::kOneByOne) draws = static_cast<unsigned int>((count + kCollectedQuads - 1) / kCollectedQuads);
  if (!gxbench::expectCoverage(state, drawn, coverageAt(count, pixels, frame), draws)) return;

  const long allocationsBefore = gxbench::allocations();
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    place();
    gxbench::frame();
  }
  gxbench::countAllocations(state, allocationsBefore);
  gxbench::countFaults(state, faultsBefore);
  state.counters["quads"] = count;
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"sprites", "px"})->ArgsProduct({{1000, 10000, 50000}, {2, 32}});
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_BatchedSprites(benchmark::State& state) { runSprites(state, Drawing::kBatchNode); }
BENCHMARK(BM_BatchedSprites)->Apply(sizes);

void BM_SpritesOneByOne(benchmark::State& state) { runSprites(state, Drawing::kOneByOne); }
BENCHMARK(BM_SpritesOneByOne)->Apply(sizes);

void BM_SpritesAlone(benchmark::State& state) { runSprites(state, Drawing::kAlone); }
BENCHMARK(BM_SpritesAlone)->Apply(sizes);

// Reference: SDL2's renderer in its own window, copying the same texture to the same spots.
void BM_SDLRendererReference(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int pixels = static_cast<int>(state.range(1));
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  const std::vector<unsigned char> rgba = texturePixels();
  SDL_Texture* texture = reference.createTexture(rgba.data(), kTexturePixels, kTexturePixels, SDL_BLENDMODE_BLEND);
  if (!texture) return state.SkipWithError("no SDL texture");
  long frame = 0;
  const auto draw = [&] {
    ++frame;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < count; ++i) {
      float x, y;
      positionOf(i, frame, &x, &y);
      // Centred like an anchor of (0.5, 0.5); SDL's y runs down.
      const float size = static_cast<float>(pixels);
      SDL_FRect rect{x * kPixelsPerUnit - size / 2, kHeight - y * kPixelsPerUnit - size / 2, size, size};
      SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    }
  };
  for (int i = 0; i < 3; ++i) {
    draw();
    reference.present();
  }
  draw();
  if (!gxbench::expectCoverage(state, reference.readBack(), coverageAt(count, pixels, frame))) return;
  reference.present();

  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    draw();
    reference.present();
  }
  gxbench::countFaults(state, faultsBefore);
  state.counters["quads"] = count;
}
BENCHMARK(BM_SDLRendererReference)->Apply(sizes);

// Sprites one by one against SDL2's renderer, each in child processes timing their own frames,
// alternately so that a change of load on the machine favours neither; the engine's frames
// without collecting sprites are timed beside them.
void BM_OneByOneAgainstSDL(benchmark::State& state) {
  const std::string size = "/sprites:" + std::to_string(state.range(0)) + "/px:" + std::to_string(state.range(1)) +
                           "/real_time";
  const std::string names[3] = {"BM_SpritesOneByOne" + size, "BM_SDLRendererReference" + size,
                                "BM_SpritesAlone" + size};
  double ms[3] = {0, 0, 0};
  double allocations = 0;
  long rounds = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int which = (k + rounds) % 3;
      const gxbench::ChildRun run = gxbench::runInChild(names[which], false);
      if (!run.error.empty()) return gxbench::fail(state, run.error);
      ms[which] += run.msPerFrame;
      if (which == 0) allocations += run.allocationsPerFrame;
    }
    ++rounds;
  }
  const auto n = static_cast<double>(rounds);
  state.counters["one_by_one_ms"] = ms[0] / n;
  state.counters["sdl_ms"] = ms[1] / n;
  state.counters["alone_ms"] = ms[2] / n;
  state.counters["ratio_to_sdl"] = ms[0] / ms[1];
  state.counters["alone_ratio_to_sdl"] = ms[2] / ms[1];
  state.counters["allocs"] = allocations / n;
}
BENCHMARK(BM_OneByOneAgainstSDL)
    ->ArgNames({"sprites", "px"})
    ->ArgsProduct({{10000}, {2, 32}})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The platform's allocator setting against glibc's defaults on the batched scene, each in a
// child process timing its own frames; the order alternates so that a change of load on the
// machine does not favour one side.
void BM_AllocatorSetting(benchmark::State& state) {
  const std::string name = "BM_BatchedSprites/sprites:" + std::to_string(state.range(0)) +
                           "/px:" + std::to_string(state.range(1)) + "/real_time";
  if (gx::kSanitizedAllocator) return state.SkipWithError("the sanitizer's allocator ignores the setting");
  double ms[2] = {0, 0};
  double faults[2] = {0, 0};
  long pairs = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const int glibc = (k + pairs) % 2 == 0 ? 1 : 0;
      const gxbench::ChildRun run = gxbench::runInChild(name, glibc == 1);
      if (!run.error.empty()) return gxbench::fail(state, run.error);
      ms[glibc] += run.msPerFrame;
      faults[glibc] += run.faultsPerFrame;
    }
    ++pairs;
  }
  const auto n = static_cast<double>(pairs);
  state.counters["glibc_ms"] = ms[1] / n;
  state.counters["platform_ms"] = ms[0] / n;
  state.counters["glibc_faults"] = faults[1] / n;
  state.counters["platform_faults"] = faults[0] / n;
  state.counters["time_ratio"] = ms[0] / ms[1];
}
BENCHMARK(BM_AllocatorSetting)
    ->ArgNames({"sprites", "px"})
    ->ArgsProduct({{10000, 50000}, {2, 32}})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
