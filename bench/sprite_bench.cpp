// Milliseconds per frame, headless at 1136 × 640, of moving sprites of one texture: through a
// sprite batch node, drawn one by one, and by SDL2's own 2D renderer (its GLES2 back end batches)
// drawing the same textured rectangles in the same run. "allocs" counts heap allocations per
// frame once the scene has run a few frames. Past 16,384 sprites the batched scene holds one
// batch node per 16,384 (an atlas's limit).
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "GxDirector.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"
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

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kTexturePixels = 16;
// Design units: 480 × 320 at fixed height, so 2 pixels per unit.
constexpr float kDesignWidth = 568;
constexpr float kDesignHeight = 320;

gx::GxGLSurface* surface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  gx::GxGLSurface* s = gx::GxGLSurface::openShared(options);
  if (s) s->makeCurrent();
  return s;
}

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
  if (!surface()) return state.SkipWithError("no headless GL ES context");
  const int count = static_cast<int>(state.range(0));
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(kWidth, kHeight);
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setOpenGLView(view);
  director->setProjection(gx::kGxDirectorProjection2D);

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
  director->runWithScene(scene);
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();

  long frame = 0;
  const auto step = [&] {
    ++frame;
    for (int i = 0; i < count; ++i) {
      float x, y;
      positionOf(i, frame, &x, &y);
      sprites[i]->setPosition(gx::GxPoint(x, y));
    }
    caller->doCaller();
    glFinish();
  };
  for (int i = 0; i < 3; ++i) step();  // first frames upload and settle

  const long allocationsBefore = g_allocations.load();
  for (auto _ : state) step();
  const long allocations = g_allocations.load() - allocationsBefore;

  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  director->end();
  caller->doCaller();
}

void BM_BatchedSprites(benchmark::State& state) { runSprites(state, true); }
BENCHMARK(BM_BatchedSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesOneByOne(benchmark::State& state) { runSprites(state, false); }
BENCHMARK(BM_SpritesOneByOne)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer in its own window, copying the same texture to the same spots.
void BM_SDLRendererReference(benchmark::State& state) {
  if (!surface()) return state.SkipWithError("no headless GL ES context");
  const int count = static_cast<int>(state.range(0));
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Window* window = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    return state.SkipWithError("no SDL renderer");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(info.name);
  const std::vector<unsigned char> pixels = texturePixels();
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kTexturePixels, kTexturePixels);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kTexturePixels * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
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
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_SDLRendererReference)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
