// Microseconds per frame, headless at 1136 × 640, of the interface's moving parts: a scroll
// menu of 100 entries coasting after a fling, and 60 progress bars (each its own draw, through
// the glow shader) still and with their values changing every frame, against the same 60 frames
// in the engine's plain sprite batch (one draw). The bars use the game's menu sheet. One frame
// is read back first; "draws" are the engine's draw calls per frame, "allocs" the heap
// allocations per frame once the screen has settled.
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ScrollMenu.h"

namespace {

constexpr int kBars = 60;
constexpr int kColumns = 5;
constexpr float kBarScale = 0.4f;
constexpr int kEntries = 100;

// The engine with the build's resources: the glow shader and the menu sheet. The resource
// manager's programs belong to this engine's context: they go with it.
struct ScreenEngine : gxbench::Engine {
  using gxbench::Engine::Engine;
  ~ScreenEngine() { vorrak::ResourceManager::purgeInstance(); }
};

std::unique_ptr<ScreenEngine> startEngine(benchmark::State& state) {
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  auto engine = std::make_unique<ScreenEngine>(state);
  if (!engine->ready()) return nullptr;
  if (!solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false)) {
    state.SkipWithError("the menu sheet is missing");
    return nullptr;
  }
  return engine;
}

gx::GxPoint barPosition(int i) { return gx::GxPoint(60 + (i % kColumns) * 90.0f, 30 + (i / kColumns) * 22.0f); }

float barValue(int i, long frame) { return static_cast<float>((i * 7 + frame) % 20 + 1) / 20; }

// The lit area of 60 bars lies between half their rectangles (round ends, partial fills) and all.
bool expectBars(benchmark::State& state, unsigned int draws) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("progress_bar_fg");
  const gx::GxSize size = frame->getRect().size;
  const long area = static_cast<long>(size.width * kBarScale * gxbench::kPixelsPerUnit) *
                    static_cast<long>(size.height * kBarScale * gxbench::kPixelsPerUnit) * kBars;
  return gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), area / 4, area, draws);
}

struct Bars {
  std::unique_ptr<ScreenEngine> engine;
  std::vector<vorrak::GxProgressSprite*> bars;

  /// Full bars draw the same pixels as the reference's sprites.
  bool start(benchmark::State& state, bool full) {
    engine = startEngine(state);
    if (!engine) return false;
    gx::GxScene* scene = gx::GxScene::create();
    for (int i = 0; i < kBars; ++i) {
      vorrak::GxProgressSprite* bar = vorrak::GxProgressSprite::createWithFrame("progress_bar_fg");
      bar->setScale(kBarScale);
      bar->setPosition(barPosition(i));
      bar->setProgress(full ? 1 : barValue(i, 0));
      scene->addChild(bar);
      bars.push_back(bar);
    }
    engine->run(scene);
    for (int i = 0; i < 3; ++i) gxbench::frame();
    return expectBars(state, kBars);
  }
};

void BM_ProgressBarsStill(benchmark::State& state) {
  Bars screen;
  if (!screen.start(state, true)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_ProgressBarsStill)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProgressBarsChanging(benchmark::State& state) {
  Bars screen;
  if (!screen.start(state, false)) return;
  long frame = 0;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kBars; ++i) screen.bars[static_cast<size_t>(i)]->setProgress(barValue(i, frame));
    gxbench::frame();
  }
  gxbench::countAllocations(state, before);
  gxbench::countFps(state);
}
BENCHMARK(BM_ProgressBarsChanging)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reference: the same 60 frames as plain sprites of one batch.
void BM_PlainSpriteBatchReference(benchmark::State& state) {
  std::unique_ptr<ScreenEngine> engine = startEngine(state);
  if (!engine) return;
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("progress_bar_fg");
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithTexture(frame->getTexture(), kBars);
  for (int i = 0; i < kBars; ++i) {
    gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
    sprite->setScale(kBarScale);
    sprite->setPosition(barPosition(i));
    batch->addChild(sprite);
  }
  scene->addChild(batch);
  engine->run(scene);
  for (int i = 0; i < 3; ++i) gxbench::frame();
  if (!expectBars(state, 1)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_PlainSpriteBatchReference)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A scroll menu of 100 text entries with its bar, kept coasting: a new fling whenever the list
// has come to rest, towards the end it is not at.
void BM_ScrollMenuCoasting(benchmark::State& state) {
  std::unique_ptr<ScreenEngine> engine = startEngine(state);
  if (!engine) return;
  std::vector<gx::GxNode*> entries;
  for (int i = 0; i < kEntries; ++i)
    entries.push_back(gx::GxLabelTTF::create(("Entry " + std::to_string(i)).c_str(), "", 14));
  vorrak::ScrollMenu* menu = vorrak::ScrollMenu::create(gx::GxSize(300, 260), "", "", 0, 0, entries, {}, 14, 0, 0);
  menu->setPosition(gx::GxPoint(90, 30));
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(menu);
  engine->run(scene);
  vorrak::GxScrollLayer* list = menu->getScrollLayer();
  const auto fling = [list] {
    if (list->getVelocity().y != 0) return;
    list->setVelocity(gx::GxPoint(0, list->getContainer()->getPositionY() < -1 ? 60.0f : -60.0f));
  };
  for (int i = 0; i < 3; ++i) {
    fling();
    gxbench::frame();
  }
  if (!menu->getBar()) return state.SkipWithError("the menu has no bar");
  const long before = gxbench::allocations();
  for (auto _ : state) {
    fling();
    gxbench::frame();
  }
  gxbench::countAllocations(state, before);
  gxbench::countFps(state);
}
BENCHMARK(BM_ScrollMenuCoasting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
