// Microseconds per frame, headless at 1136 × 640, of 20 unit effects of mixed kinds (divine and
// demonic columns, shadow and arcane swirls, fire and thaw embers, frost, storm, poison and
// corrosive bursts, sparks, blood drops; up to 75 sprites each) running at once on 20 units of a
// 40 × 40 map, with the particle sheet and glow shader of the built resources. Each of 40
// iterations plays the 20 effects, lets them run 3 frames (their batches are built), then times
// 30 frames on the frame clock's fixed step: the update alone (actions), whole frames (update,
// vertex building in the batches, drawing) and whole frames whose pixels a scissor box cuts away
// (what the CPU spends). "draws" are the draw calls of one frame; "allocs" the heap allocations per timed frame.
#include <GLES2/gl2.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "core/Blackboard.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/TextureLookup.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "map/HexMap.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxFrameClock.h"
#include "scheduling/GxScheduler.h"
#include "shaders/GxDrawCounter.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitEffectComponent.h"
#include "units/UnitMapRepresentation.h"
#include "units/VisualEffectContainer.h"

namespace {

constexpr int kEffects = 20;
constexpr int kMapSize = 40;
constexpr int kWarmFrames = 3;
constexpr int kTimedFrames = 30;  // 0.5 s: shorter than every effect's lifetime
// Each iteration also plays, warms and clears its effects: a fixed count keeps the run short.
constexpr int kIterations = 40;

/// A figure of 40 × 60 points standing on its foot, as the effects see a unit.
class BenchFigure : public vorrak::BaseVisualComponent {
 public:
  static void attach(vorrak::Unit* unit) {
    auto* figure = new BenchFigure();
    figure->init(unit, 0, "drawable");
    figure->m_node = gx::GxNodeRGBA::create();
    figure->m_node->retain();
    unit->addComponent(figure);
    unit->setVisualComponent(figure);
    figure->release();
  }
  ~BenchFigure() override { GX_SAFE_RELEASE(m_node); }
  gx::GxNode* getNode() override { return m_node; }
  gx::GxRect getBounds() override { return gx::GxRect(0, 0, 40, 60); }
  bool containsPoint(const gx::GxPoint& point) override { return true; }

 private:
  gx::GxNodeRGBA* m_node = nullptr;
};

/// 20 units on a 40 × 40 map, in the part of it the screen shows.
struct Field {
  std::unique_ptr<gxbench::Engine> engine;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  std::vector<vorrak::Unit*> units;

  /// With `effects`, the draws and sprites reported are those of the 20 effects at play.
  bool start(benchmark::State& state, bool effects) {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    gx::GxFrameDriverOptions options;
    options.fixedStep = true;
    gx::GxDirectorCaller::sharedDirectorCaller()->setOptions(options);
    gx::GxTexture2D* particles = vorrak::loadTextureByBaseName("gfx/effects/particles", 0);
    if (!particles || !solvane::loadSpriteSheet("gfx/effects/particles", particles, false)) {
      gxbench::fail(state, "no particle sheet in " VORRAK_RESOURCE_DIR);
      return false;
    }
    vorrak::levelStores().units = std::vector<vorrak::UnitData>(1);
    vorrak::levelStores().units[0].unitClass = 6;
    vorrak::levelStores().tileTypes.resize(1);
    level.width = kMapSize;
    level.height = kMapSize;
    level.tileWidth = 72;
    level.tileHeight = 54;
    level.tileGrid.assign(static_cast<size_t>(kMapSize * kMapSize), 0);
    map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, vorrak::Utility::getBlackboard(), true, nullptr);
    map->retain();
    map->setPosition(gx::GxPoint(30, 20));
    for (int i = 0; i < kEffects; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      BenchFigure::attach(unit);
      unit->addComponent(vorrak::UnitEffectComponent::create(unit, 0, nullptr));
      const int x = i % 5;
      const int y = 1 + (i / 5) * 2;
      vorrak::UnitMapRepresentation* representation = unit->getMapRepresentation();
      representation->setTilePosition(x, y);
      map->addMapObjectAt(x, y, representation);
      units.push_back(unit);
    }
    gx::GxScene* scene = gx::GxScene::create();
    scene->addChild(map);
    engine->run(scene);
    gxbench::frame();
    if (effects) playAll();
    for (int i = 0; i < kWarmFrames; ++i) gxbench::frame();
    const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
    state.counters["draws"] = drawn.draws;
    if (!effects) return true;
    state.counters["sprites"] = static_cast<double>(spriteCount());
    clear();
    return gxbench::expectDrawn(state, drawn, kEffects * 200L, long{gxbench::kWidth} * gxbench::kHeight);
  }

  /// Kinds 1 to 13, then 1 to 7 again.
  void playAll() {
    for (int i = 0; i < kEffects; ++i) {
      units[static_cast<size_t>(i)]->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_SHOW_EFFECT, 1 + i % 13, 0));
    }
  }
  /// Runs the clock on until every container has left the map.
  void clear() {
    gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
    for (int i = 0; i < 10; ++i) scheduler->update(0.5f);
    gxbench::frame();
  }
  size_t spriteCount() const {
    size_t sprites = 0;
    for (vorrak::MapObject* object : map->getDrawList().getObjects()) {
      if (!dynamic_cast<vorrak::VisualEffectContainer*>(object)) continue;
      gx::GxNode* held = static_cast<gx::GxNode*>(object->getChildren()->objectAtIndex(0));
      sprites += held->getChildrenCount() ? held->getChildrenCount() : 1;
    }
    return sprites;
  }

  ~Field() {
    for (vorrak::Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    if (map) {
      map->cleanup();
      map->release();
    }
    engine.reset();
    vorrak::Unit::clearRegistry();
    vorrak::NotificationManager::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().tileTypes.clear();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
};

/// Times `frameStep` over the 30 frames of each iteration; the reported time is per frame.
template <typename Step>
void timeEffects(benchmark::State& state, Field& field, Step&& frameStep) {
  long allocations = 0;
  for (auto _ : state) {
    field.playAll();
    for (int i = 0; i < kWarmFrames; ++i) gxbench::frame();
    const long before = gxbench::allocations();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedFrames; ++i) frameStep();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    allocations += gxbench::allocations() - before;
    state.SetIterationTime(elapsed.count() / kTimedFrames);
    field.clear();
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * kTimedFrames);
}

void BM_EffectsUpdate(benchmark::State& state) {
  Field field;
  if (!field.start(state, true)) return;
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  timeEffects(state, field, [scheduler] { scheduler->update(1.0f / 60); });
}
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kIterations);

void BM_EffectsFrame(benchmark::State& state) {
  Field field;
  if (!field.start(state, true)) return;
  timeEffects(state, field, [] { gxbench::frame(); });
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kIterations);

// Whole frames with every fragment cut away by a 1-pixel scissor box: the update, the vertex
// building in the batches and the draw calls, without the pixels llvmpipe fills.
void BM_EffectsFrameWithoutFill(benchmark::State& state) {
  Field field;
  if (!field.start(state, true)) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  timeEffects(state, field, [] { gxbench::frame(); });
  glDisable(GL_SCISSOR_TEST);
}
BENCHMARK(BM_EffectsFrameWithoutFill)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kIterations);

// Reference: the same map and units with no effect running.
void BM_EmptyFieldFrame(benchmark::State& state) {
  Field field;
  if (!field.start(state, false)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) gxbench::frame();
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_EmptyFieldFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
