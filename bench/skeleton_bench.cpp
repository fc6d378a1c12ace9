// Milliseconds per frame, headless at 1136 × 640, of 100 animated skeletons of 20 bones and
// 15 slots each (one texture page): whole frames, the animation update alone and the drawing
// alone, against SDL2's own 2D renderer drawing as many turned textured quads in the same run.
// "draws" counts the draw calls of the skeletons in one frame, "allocs" heap allocations per
// frame once the scene has run a few frames.
#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GxBenchSupport.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "skeletal/Atlas.h"
#include "skeletal/Host.h"
#include "skeletal/RigReader.h"
#include "spine/SkeletonAnimation.h"
#include "textures/GxTexture2D.h"

namespace {

std::atomic<long> g_allocations{0};

// Out of line, so that the compiler does not pair the replaced new with free().
[[gnu::noinline]] void freeBlock(void* p) noexcept { std::free(p); }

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
void operator delete(void* p) noexcept { freeBlock(p); }
void operator delete[](void* p) noexcept { freeBlock(p); }
void operator delete(void* p, std::size_t) noexcept { freeBlock(p); }
void operator delete[](void* p, std::size_t) noexcept { freeBlock(p); }

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr int kSkeletons = 100;
constexpr int kBones = 20;
constexpr int kSlots = 15;
constexpr int kPage = 64;

/// A tree of 20 bones (bone i hangs from bone (i − 1) / 2), pictures on the last 15, and one
/// looping animation that turns every bone along eased curves.
std::string skeletonJson() {
  std::string bones = R"({"name": "b0"})";
  std::string rotations;
  for (int i = 1; i < kBones; ++i) {
    bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
             R"(", "x": 9, "rotation": )" + std::to_string(40 * (i % 3) - 40) + "}";
    rotations += std::string(i > 1 ? ", " : "") + R"("b)" + std::to_string(i) +
                 R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 0.5, "angle": )" +
                 std::to_string(10 + i) + R"(, "curve": [0.42, 0, 0.58, 1]}, {"time": 1, "angle": 0}]})";
  }
  std::string slots, skin;
  for (int s = 0; s < kSlots; ++s) {
    const std::string name = "s" + std::to_string(s);
    slots += std::string(s ? ", " : "") + R"({"name": ")" + name + R"(", "bone": "b)" +
             std::to_string(kBones - kSlots + s) + R"(", "attachment": ")" + name + R"("})";
    skin += std::string(s ? ", " : "") + "\"" + name + R"(": {")" + name + R"(": {"name": "r)" + std::to_string(s) +
            R"(", "x": 4, "width": 12, "height": 12}})";
  }
  return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
         R"(}}, "animations": {"wave": {"bones": {)" + rotations + "}}}}";
}

/// One 64 × 64 page of 16 cells of 16 × 16 pixels, each region a 12 × 12 square in its cell.
std::string atlasText() {
  std::string text = "bench.png\nsize: 64,64\n";
  for (int r = 0; r < kSlots; ++r) {
    text += "r" + std::to_string(r) + "\n  xy: " + std::to_string(r % 4 * 16) + ", " + std::to_string(r / 4 * 16) +
            "\n  size: 12, 12\n";
  }
  return text;
}

void createPage(skeletal::AtlasPage& page, const std::string&) {
  std::vector<unsigned char> pixels(kPage * kPage * 4);
  for (int i = 0; i < kPage * kPage; ++i) {
    pixels[i * 4 + 0] = static_cast<unsigned char>(i * 3);
    pixels[i * 4 + 1] = static_cast<unsigned char>(200 - i % 64);
    pixels[i * 4 + 2] = 160;
    pixels[i * 4 + 3] = 255;
  }
  auto* texture = new gx::GxTexture2D();
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kPage, kPage, gx::GxSize(kPage, kPage));
  page.texture = texture;
}

void disposePage(skeletal::AtlasPage& page) { static_cast<gx::GxTexture2D*>(page.texture)->release(); }

/// Notes the engine's running count of draw calls when it is drawn.
class DrawProbe : public gx::GxNode {
 public:
  void draw() override { drawsBefore = gx::g_numberOfDraws; }
  unsigned int drawsBefore = 0;
};

/// 100 skeletons in a 10 × 10 grid over the window, each a quarter of a second apart.
struct Crowd {
  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
  gx::GxScene* scene = nullptr;
  DrawProbe* first = nullptr;  ///< drawn before the skeletons
  DrawProbe* last = nullptr;   ///< and after them
  std::vector<spine::SkeletonAnimation*> skeletons;

  bool build(benchmark::State& state) {
    if (!gxbench::openSurface()) {
      state.SkipWithError("no headless GL ES context");
      return false;
    }
    skeletal::HostFunctions host;
    host.createAtlasPageTexture = createPage;
    host.disposeAtlasPageTexture = disposePage;
    skeletal::setHostFunctions(host);
    std::string error;
    atlas = skeletal::Atlas::parse(atlasText(), "", &error);
    skeletal::RigReader reader(atlas.get());
    if (atlas) rig = reader.read(skeletonJson());
    if (!rig) {
      state.SkipWithError(("bench skeleton: " + error + reader.error()).c_str());
      return false;
    }
    scene = gx::GxScene::create();
    for (int i = 0; i < kSkeletons; ++i) {
      spine::SkeletonAnimation* skeleton = spine::SkeletonAnimation::createWithRig(rig.get());
      skeleton->setPosition(gx::GxPoint(28 + (i % 10) * 56.0f, 16 + (i / 10) * 30.0f));
      skeleton->setAnimation(0, "wave", true);
      skeleton->update(0.25f * i);
      scene->addChild(skeleton);
      skeletons.push_back(skeleton);
    }
    first = addProbe(-1);
    last = addProbe(1);
    return true;
  }

  DrawProbe* addProbe(int z) {
    auto* probe = new DrawProbe();
    probe->init();
    scene->addChild(probe, z);
    probe->release();
    return probe;
  }

  unsigned int draws() const { return last->drawsBefore - first->drawsBefore; }

  /// Once: every skeleton drew in one call and the window is not empty.
  bool check(benchmark::State& state) {
    if (draws() != kSkeletons) {
      state.SkipWithError(("expected one draw call per skeleton, counted " + std::to_string(draws())).c_str());
      return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    size_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i + 2] > 100;
    if (lit < 10000) {
      state.SkipWithError("the skeletons left the window nearly empty");
      return false;
    }
    return true;
  }

  ~Crowd() {
    gxbench::endDirector();
    skeletons.clear();
    rig.reset();
    atlas.reset();
    skeletal::setHostFunctions({});
  }
};

void countAllocations(benchmark::State& state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_SkeletonFrames(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.build(state) || !gxbench::startDirector(state, crowd.scene)) return;
  for (int i = 0; i < 3; ++i) gxbench::frame();
  if (!crowd.check(state)) return;
  const long before = g_allocations.load();
  for (auto _ : state) gxbench::frame();
  countAllocations(state, before);
  state.counters["draws"] = crowd.draws();
  gxbench::countFps(state);
}
BENCHMARK(BM_SkeletonFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkeletonUpdate(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.build(state) || !gxbench::startDirector(state, crowd.scene)) return;
  for (int i = 0; i < 3; ++i) gxbench::frame();
  if (!crowd.check(state)) return;
  const long before = g_allocations.load();
  for (auto _ : state) {
    for (spine::SkeletonAnimation* skeleton : crowd.skeletons) skeleton->update(1.0f / 60);
  }
  countAllocations(state, before);
}
BENCHMARK(BM_SkeletonUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkeletonDraw(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.build(state) || !gxbench::startDirector(state, crowd.scene)) return;
  for (int i = 0; i < 3; ++i) gxbench::frame();
  if (!crowd.check(state)) return;
  const long before = g_allocations.load();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (spine::SkeletonAnimation* skeleton : crowd.skeletons) skeleton->visit();
    glFinish();
  }
  countAllocations(state, before);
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
  for (auto _ : state) {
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
    SDL_RenderPresent(renderer);
    glFinish();
  }
  gxbench::countFps(state);
}
BENCHMARK(BM_SDLRendererReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
