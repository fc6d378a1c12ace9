// Milliseconds per frame, headless at 1136 × 640, of moving sprites of one texture: through a
// sprite batch node, drawn one by one, and by SDL2's own 2D renderer (its GLES2 back end batches)
// drawing the same textured rectangles in the same run. "allocs" counts heap allocations per
// frame once the scene has run a few frames. Past 16,384 sprites the batched scene holds one
// batch node per 16,384 (an atlas's limit).
#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "textures/GxAtlasQuads.h"
#include "textures/GxTexture2D.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using gxbench::kHeight;
constexpr int kTexturePixels = 16;
// Design units: 480 × 320 at fixed height, so 2 pixels per unit.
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

// Position of sprite i at frame f: a fixed spot drifting right and up, wrapping.
void positionOf(int i, long f, float* x, float* y) {
  *x = static_cast<float>((i * 37 + f * (1 + i % 3)) % static_cast<long>(kDesignWidth));
  *y = static_cast<float>((i * 53 + f * (1 + i % 2)) % static_cast<long>(kDesignHeight));
}

void runSprites(benchmark::State& state, bool batched) {
  const int count = static_cast<int>(state.range(0));
  // The texture needs the context before the director starts.
  if (!gxbench::openSurface()) return state.SkipWithError("no headless GL ES context");
  const std::vector<unsigned char> pixels = texturePixels();
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kTexturePixels, kTexturePixels,
                        gx::GxSize(kTexturePixels, kTexturePixels));
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxNode* parent = scene;
  std::vector<gx::GxSprite*> sprites;
  sprites.reserve(count);
  for (int i = 0; i < count; ++i) {
    // An atlas holds at most what 16-bit indices address: larger counts take several batches.
    if (batched && i % static_cast<int>(gx::kGxAtlasMaxQuads) == 0) {
      const int left = count - i;
      const auto capacity = static_cast<unsigned int>(std::min(left, static_cast<int>(gx::kGxAtlasMaxQuads)));
      parent = gx::GxSpriteBatchNode::createWithTexture(texture, capacity);
      scene->addChild(parent);
    }
    gx::GxSprite* sprite = gx::GxSprite::createWithTexture(texture);
    parent->addChild(sprite);
    sprites.push_back(sprite);
  }
  if (!gxbench::startDirector(state, scene)) return;
  long frame = 0;
  const auto step = [&] {
    ++frame;
    for (int i = 0; i < count; ++i) {
      float x, y;
      positionOf(i, frame, &x, &y);
      sprites[i]->setPosition(gx::GxPoint(x, y));
    }
    gxbench::frame();
  };
  for (int i = 0; i < 3; ++i) step();  // first frames upload and settle

  const long allocationsBefore = g_allocations.load();
  for (auto _ : state) step();
  const long allocations = g_allocations.load() - allocationsBefore;

  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  gxbench::endDirector();
}

void BM_BatchedSprites(benchmark::State& state) { runSprites(state, true); }
BENCHMARK(BM_BatchedSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesOneByOne(benchmark::State& state) { runSprites(state, false); }
BENCHMARK(BM_SpritesOneByOne)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer in its own window, copying the same texture to the same spots.
void BM_SDLRendererReference(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  const std::vector<unsigned char> pixels = texturePixels();
  SDL_Texture* texture = reference.createTexture(pixels.data(), kTexturePixels, kTexturePixels, SDL_BLENDMODE_BLEND);
  if (!texture) return state.SkipWithError("no SDL texture");
  long frame = 0;
  const float unit = static_cast<float>(kHeight) / kDesignHeight;
  for (auto _ : state) {
    ++frame;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < count; ++i) {
      float x, y;
      positionOf(i, frame, &x, &y);
      // Centred like an anchor of (0.5, 0.5); SDL's y runs down.
      const float size = kTexturePixels * unit;
      SDL_FRect rect{x * unit - size / 2, kHeight - y * unit - size / 2, size, size};
      SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    }
    SDL_RenderPresent(renderer);
    glFinish();
  }
}
BENCHMARK(BM_SDLRendererReference)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
