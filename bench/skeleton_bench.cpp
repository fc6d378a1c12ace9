// Milliseconds per frame, headless at 1136 × 640, of 100 animated skeletons of 20 bones and
// 15 slots each (one texture page): whole frames, the animation update alone and the drawing
// alone, against SDL2's own 2D renderer drawing as many turned textured quads in the same run.
// One frame is read back first: one draw call per skeleton and a lit window. "allocs" counts
// heap allocations per frame once the scene has run a few frames, "faults" minor page faults.
#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSkeleton.h"
#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "skeletal/Atlas.h"
#include "skeletal/Host.h"
#include "skeletal/RigReader.h"
#include "spine/SkeletonAnimation.h"
#include "textures/GxTexture2D.h"

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr int kSkeletons = 100;
constexpr int kBones = 20;
constexpr int kSlots = 15;
constexpr int kPage = gxbench::kSkeletonPage;

void createPage(skeletal::AtlasPage& page, const std::string&) {
  const std::vector<unsigned char> pixels = gxbench::skeletonPagePixels();
  auto* texture = new gx::GxTexture2D();
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kPage, kPage, gx::GxSize(kPage, kPage));
  page.texture = texture;
}

void disposePage(skeletal::AtlasPage& page) { static_cast<gx::GxTexture2D*>(page.texture)->release(); }

// Each skeleton lights at least a picture's worth of pixels (12 × 12 design units); together
// they cannot light more than the window.
constexpr long kMinLit = kSkeletons * 24L * 24;
constexpr long kMaxLit = long{kWidth} * kHeight;

/// 100 skeletons in a 10 × 10 grid over the window, each a quarter of a second apart.
struct Crowd {
  std::unique_ptr<gxbench::Engine> engine;
  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
  std::vector<spine::SkeletonAnimation*> skeletons;

  /// Builds and runs the scene, runs a few frames, then reads one back: every skeleton must
  /// draw in one call and light the window.
  bool start(benchmark::State& state) {
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    skeletal::HostFunctions host;
    host.createAtlasPageTexture = createPage;
    host.disposeAtlasPageTexture = disposePage;
    skeletal::setHostFunctions(host);
    std::string error;
    atlas = skeletal::Atlas::parse(gxbench::skeletonAtlasText("bench.png"), "", &error);
    skeletal::RigReader reader(atlas.get());
    if (atlas) rig = reader.read(gxbench::skeletonJson(kBones, kSlots, {{"wave", 1.0f}}));
    if (!rig) {
      gxbench::fail(state, "bench skeleton: " + error + reader.error());
      return false;
    }
    gx::GxScene* scene = gx::GxScene::create();
    for (int i = 0; i < kSkeletons; ++i) {
      spine::SkeletonAnimation* skeleton = spine::SkeletonAnimation::createWithRig(rig.get());
      skeleton->setPosition(gx::GxPoint(28 + (i % 10) * 56.0f, 16 + (i / 10) * 30.0f));
      skeleton->setAnimation(0, "wave", true);
      skeleton->update(0.25f * i);
      scene->addChild(skeleton);
      skeletons.push_back(skeleton);
    }
    engine->run(scene);
    for (int i = 0; i < 3; ++i) gxbench::frame();
    return gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kMinLit, kMaxLit, kSkeletons);
  }

  ~Crowd() {
    // The skeletons go with the director, before the rig they draw.
    engine.reset();
    skeletons.clear();
    rig.reset();
    atlas.reset();
    skeletal::setHostFunctions({});
  }
};

void BM_SkeletonFrames(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.start(state)) return;
  const long allocationsBefore = gxbench::allocations();
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) gxbench::frame();
  gxbench::countAllocations(state, allocationsBefore);
  gxbench::countFaults(state, faultsBefore);
  gxbench::countFps(state);
}
BENCHMARK(BM_SkeletonFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkeletonUpdate(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.start(state)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    for (spine::SkeletonAnimation* skeleton : crowd.skeletons) skeleton->update(1.0f / 60);
  }
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_SkeletonUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkeletonDraw(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.start(state)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (spine::SkeletonAnimation* skeleton : crowd.skeletons) skeleton->visit();
    glFinish();
  }
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_SkeletonDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: SDL2's renderer drawing 100 × 15 turned textured quads of the same size.
void BM_SDLRendererReference(benchmark::State& state) {
  gxbench::SDLReference reference;
  if (!reference.open(state)) return;
  SDL_Renderer* renderer = reference.renderer();
  std::vector<unsigned char> pixels(kPage * kPage * 4, 200);
  SDL_Texture* texture = reference.createTexture(pixels.data(), kPage, kPage, SDL_BLENDMODE_BLEND);
  if (!texture) return state.SkipWithError("no SDL texture");
  const SDL_Rect source{0, 0, 12, 12};
  long frame = 0;
  const auto draw = [&] {
    ++frame;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kSkeletons; ++i) {
      for (int s = 0; s < kSlots; ++s) {
        const SDL_FRect rect{(28 + (i % 10) * 56.0f + s * 3) * 2, kHeight - (16 + (i / 10) * 30.0f + s * 2) * 2, 24,
                             24};
        SDL_RenderCopyExF(renderer, texture, &source, &rect, static_cast<double>((frame + s * 7) % 360), nullptr,
                          SDL_FLIP_NONE);
      }
    }
  };
  draw();
  if (!gxbench::expectDrawn(state, reference.readBack(), kMinLit, kMaxLit)) return;
  reference.present();
  const long faultsBefore = gxbench::pageFaults();
  for (auto _ : state) {
    draw();
    reference.present();
  }
  gxbench::countFaults(state, faultsBefore);
  gxbench::countFps(state);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
