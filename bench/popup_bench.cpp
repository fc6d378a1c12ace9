// Headless at 1136 × 640 with the build's popup sheet. The yes/no question with a wrapped text of
// 400 characters: microseconds from the push to its first drawn frame, its labels rasterised on
// open (the popup is taken off again outside the timing). Ten tooltips pointing at ten targets
// that move a little every frame, so the tooltip layer places all ten again each frame:
// microseconds per frame against the same frame without tooltips. "allocs" counts heap
// allocations per frame.
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "hud/TooltipLayer.h"
#include "hud/TooltipNode.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/QuestionPopup.h"
#include "ui/UiStack.h"

namespace {

constexpr int kTooltips = 10;

// The engine with the build's resources; what the popups made goes with its context.
struct PopupEngine : gxbench::Engine {
  using gxbench::Engine::Engine;
  ~PopupEngine() {
    vorrak::ResourceManager::purgeInstance();
    vorrak::SoundSystem::purgeInstance();
    vorrak::purgeNumberFont();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
  }
};

std::unique_ptr<PopupEngine> startEngine(benchmark::State& state) {
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  auto engine = std::make_unique<PopupEngine>(state);
  if (!engine->ready()) return nullptr;
  gx::GxDirector::sharedDirector()->setContentScaleFactor(2);  // the sheet is drawn at twice its size
  if (!solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false)) {
    state.SkipWithError("the popup sheet is missing");
    return nullptr;
  }
  return engine;
}

std::string longQuestion() {
  std::string text;
  while (text.size() < 400) text += "The ford is held by the enemy; shall the party cross before the night falls? ";
  return text.substr(0, 400);
}

void BM_QuestionPopupOpen(benchmark::State& state) {
  std::unique_ptr<PopupEngine> engine = startEngine(state);
  if (!engine) return;
  gx::GxScene* scene = gx::GxScene::create();
  util::UiStack* stack = util::UiStack::create();
  scene->addChild(stack);
  engine->run(scene);
  gxbench::frame();
  const std::string question = longQuestion();
  for (auto _ : state) {
    stack->pushState(vorrak::QuestionPopup::create(question, [] {}, [] {}));
    gxbench::frame();
    state.PauseTiming();
    stack->popAllStates();
    for (int i = 0; i < 30; ++i) gxbench::frame();  // its fade-out ends and it goes
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuestionPopupOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

struct TooltipScreen {
  std::unique_ptr<PopupEngine> engine;
  std::vector<gx::GxNode*> targets;

  bool start(benchmark::State& state, int tooltips) {
    engine = startEngine(state);
    if (!engine) return false;
    gx::GxScene* scene = gx::GxScene::create();
    vorrak::TooltipLayer* layer = vorrak::TooltipLayer::create();
    scene->addChild(layer);
    engine->run(scene);
    layer->fadeIn(0);
    for (int i = 0; i < kTooltips; ++i) {
      gx::GxNode* target = gx::GxNode::create();
      target->setContentSize(gx::GxSize(24, 24));
      target->setPosition(gx::GxPoint(30 + (i % 5) * 90.0f, 60 + (i / 5) * 160.0f));
      scene->addChild(target);
      targets.push_back(target);
      if (i >= tooltips) continue;
      vorrak::TooltipNode* tooltip = vorrak::TooltipNode::create(i);
      tooltip->setText("Archers shoot twice as far from the hills.");
      tooltip->setTarget(target);
      layer->addTooltip(tooltip);
    }
    for (int i = 0; i < 30; ++i) gxbench::frame();
    return true;
  }

  void moveTargets(int frame) {
    const float step = frame % 2 == 0 ? 1.0f : -1.0f;
    for (gx::GxNode* target : targets) target->setPositionX(target->getPositionX() + step);
  }
};

void runTooltipFrames(benchmark::State& state, int tooltips) {
  TooltipScreen screen;
  if (!screen.start(state, tooltips)) return;
  int frame = 0;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    screen.moveTargets(frame++);
    gxbench::frame();
  }
  gxbench::countAllocations(state, before);
  gxbench::countFps(state);
}

void BM_TenTooltipsPlacedEveryFrame(benchmark::State& state) { runTooltipFrames(state, kTooltips); }
BENCHMARK(BM_TenTooltipsPlacedEveryFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reference: the same targets moving, no tooltip.
void BM_FrameWithoutTooltips(benchmark::State& state) { runTooltipFrames(state, 0); }
BENCHMARK(BM_FrameWithoutTooltips)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
