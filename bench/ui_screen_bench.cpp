// Microseconds per frame, headless at 1136 × 640, of a screen of the UI kit with nothing
// changing: 40 picture buttons (zoom and click components, touch delegates) and a grid layout of
// 10 rows × 2 cells. The same screen with its layout redone every frame shows what the dirty flag
// saves, and the layout pass alone its cost; SDL2's renderer copying the same 60 textured
// rectangles is the reference. One frame is read back first. "allocs" counts heap allocations per frame once the screen has settled.
#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "ui/ButtonFactories.h"
#include "ui/GridLayout.h"

namespace {

constexpr int kButtons = 40;
constexpr int kRows = 10;
constexpr int kPage = 64;
// A button is 60 × 24 design units, a cell 20 × 10; two pixels each.
constexpr long kLit = kButtons * 120L * 48 + kRows * 2 * 40L * 20;

std::vector<unsigned char> pagePixels() {
  std::vector<unsigned char> pixels(kPage * kPage * 4);
  for (int i = 0; i < kPage * kPage; ++i) {
    pixels[i * 4 + 0] = static_cast<unsigned char>(90 + i % 64);
    pixels[i * 4 + 1] = 140;
    pixels[i * 4 + 2] = static_cast<unsigned char>(200 - i / 64);
    pixels[i * 4 + 3] = 255;
  }
  return pixels;
}

struct Screen {
  std::unique_ptr<gxbench::Engine> engine;
  vorrak::GridLayout* grid = nullptr;

  bool start(benchmark::State& state) {
    // The build's resources, for the buttons' grey shader.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    const std::vector<unsigned char> pixels = pagePixels();
    auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
    texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kPage, kPage, gx::GxSize(kPage, kPage));
    gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 60, 24)), "bench_button");
    frames->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 30, 20, 10)), "bench_cell");

    gx::GxScene* scene = gx::GxScene::create();
    for (int i = 0; i < kButtons; ++i) {
      vorrak::MenuButtonSprite* button = vorrak::createMenuButton("bench_button", nullptr, nullptr, nullptr);
      button->setPosition(gx::GxPoint(40 + (i % 8) * 64.0f, 40 + (i / 8) * 32.0f));
      scene->addChild(button);
    }
    grid = vorrak::GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect());
    for (int row = 0; row < kRows; ++row) {
      grid->addRow(gx::GxSprite::createWithSpriteFrameName("bench_cell"),
                   gx::GxSprite::createWithSpriteFrameName("bench_cell"));
    }
    grid->setPosition(gx::GxPoint(510, 200));
    scene->addChild(grid);
    engine->run(scene);
    for (int i = 0; i < 3; ++i) gxbench::frame();
    return gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kLit * 99 / 100, kLit * 101 / 100,
                                kButtons + kRows * 2);
  }
};

void BM_UiScreenStill(benchmark::State& state) {
  Screen screen;
  if (!screen.start(state)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_UiScreenStill)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UiScreenLayoutEveryFrame(benchmark::State& state) {
  Screen screen;
  if (!screen.start(state)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    screen.grid->markDirty();
    gxbench::frame();
  }
  gxbench::countAllocations(state, before);
  gxbench::countFps(state);
}
BENCHMARK(BM_UiScreenLayoutEveryFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The layout pass alone, as a change to the grid costs it once.
void BM_GridLayoutPass(benchmark::State& state) {
  Screen screen;
  if (!screen.start(state)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) screen.grid->updateLayout();
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_GridLayoutPass)->Unit(benchmark::kMicrosecond);

// Reference: SDL2's renderer copying the same 60 rectangles from one texture.
void BM_SDLRendererReference(benchmark::State& state) {
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  const std::vector<unsigned char> pixels = pagePixels();
  SDL_Texture* texture = reference.createTexture(pixels.data(), kPage, kPage, SDL_BLENDMODE_BLEND);
  if (!texture) return state.SkipWithError("no SDL texture");
  const auto draw = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect button{0, 0, 60, 24};
    for (int i = 0; i < kButtons; ++i) {
      const SDL_FRect rect{(10 + (i % 8) * 64.0f) * 2, gxbench::kHeight - (52 + (i / 8) * 32.0f) * 2, 120, 48};
      SDL_RenderCopyF(renderer, texture, &button, &rect);
    }
    const SDL_Rect cell{0, 30, 20, 10};
    for (int i = 0; i < kRows * 2; ++i) {
      const SDL_FRect rect{(510 + (i % 2) * 20.0f) * 2, gxbench::kHeight - (210 + (i / 2) * 10.0f) * 2, 40, 20};
      SDL_RenderCopyF(renderer, texture, &cell, &rect);
    }
  };
  draw();
  if (!gxbench::expectDrawn(state, reference.readBack(), kLit * 99 / 100, kLit * 101 / 100)) return;
  reference.present();
  for (auto _ : state) {
    draw();
    reference.present();
  }
  gxbench::countFps(state);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
