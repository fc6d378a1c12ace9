// A unit's movement ranges on a 40 × 40 map, headless: the rebuild that selecting the unit
// triggers (its near range for 8 movement points and its full range with one action point more,
// two reachable-set searches, then the border and background meshes of both), in microseconds
// per selection, against the two searches alone; and a frame while the selection stays, whose
// "allocs" must be none. The background's tile sprite is a plain white stand-in frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchMap.h"
#include "GxBenchSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "map/HexMap.h"
#include "map/RangeOverlayMakers.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMovement.h"
#include "units/UnitTaskData.h"

namespace {

constexpr int kSize = 40;

/// A soldier of the active player in the middle of a running 40 × 40 map, with 8 movement
/// points and one action point that buys 8 more.
struct Selection {
  explicit Selection(benchmark::State& state) : engine(state) {
    if (!engine.ready()) return;
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    static const unsigned char white[4 * 4 * 4] = {255};
    auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
    texture->initWithData(white, gx::kGxTexture2DPixelFormat_RGBA8888, 4, 4, gx::GxSize(4, 4));
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 16, 16)), "preview_tile");
    vorrak::installRangeOverlayMakers();
    vorrak::LevelStores& stores = vorrak::levelStores();
    stores.units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& soldier = stores.units[0];
    soldier.unitClass = 6;
    for (const auto& stat : {std::make_pair(0, "40"), std::make_pair(1, "1"), std::make_pair(5, "8")}) {
      soldier.statFormulas[stat.first] = vorrak::AbilityFormula(stat.second);
    }
    map = gxbench::makeBenchMap(level, kSize);
    player = new gxbench::BenchPlayer();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, player);
    map->getContext()->setObject(vorrak::kKeyActivePlayer, player);
    unit = vorrak::Unit::create(false);
    unit->retain();
    unit->setDataIndex(0);
    unit->recalculateStats();
    unit->resetResources(unit);
    unit->setTilePosition(kSize / 2, kSize / 2);
    unit->setPlayer(player, 0);
    unit->storeResource(1, 1);
    unit->storeResource(5, 8);
    unit->addComponent(vorrak::UnitMovement::create(unit, 1, "movement"));
    gx::GxScene* scene = gx::GxScene::create();
    scene->addChild(map);
    engine.run(scene);
    gxbench::frame();
  }
  ~Selection() {
    if (!map) return;
    if (unit) {
      unit->teardown();
      unit->release();
    }
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, nullptr);
    map->getContext()->setObject(vorrak::kKeyActivePlayer, nullptr);
    map->removeFromParentAndCleanup(true);
    map->release();
    player->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    vorrak::Unit::clearRegistry();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().tileTypes.clear();
  }

  void select() { unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_SELECTED)); }
  /// The deselection and a frame that takes the faded overlays off the map.
  void deselect() {
    unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_DESELECTED));
    gxbench::frame();
  }
  /// Tiles of the near and the full range, as the selection stored them.
  void countTiles(benchmark::State& state) {
    auto* ranges = dynamic_cast<gx::GxArray*>(unit->getContext()->getObject(vorrak::kKeyMovementRanges));
    if (!ranges || ranges->count() != 2) {
      gxbench::fail(state, "the selection did not store two ranges");
      return;
    }
    state.counters["near_tiles"] = static_cast<double>(static_cast<gx::GxArray*>(ranges->objectAtIndex(0))->count());
    state.counters["full_tiles"] = static_cast<double>(static_cast<gx::GxArray*>(ranges->objectAtIndex(1))->count());
  }

  gxbench::Engine engine;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::Player* player = nullptr;
  vorrak::Unit* unit = nullptr;
};

void BM_RangeRebuildOnSelection(benchmark::State& state) {
  Selection selection(state);
  if (!selection.map) return;
  for (auto _ : state) {
    selection.select();
    state.PauseTiming();
    selection.deselect();
    state.ResumeTiming();
  }
  selection.select();
  selection.countTiles(state);
}
BENCHMARK(BM_RangeRebuildOnSelection)->Unit(benchmark::kMicrosecond);

// The two searches alone (task 27 with 2 computes the ranges and shows nothing): the share of
// the rebuild that is not the meshes.
void BM_RangeSearchesOnly(benchmark::State& state) {
  Selection selection(state);
  if (!selection.map) return;
  for (auto _ : state) selection.unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_MOVEMENT_RANGE, 2));
  selection.countTiles(state);
}
BENCHMARK(BM_RangeSearchesOnly)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileSelected(benchmark::State& state) {
  Selection selection(state);
  if (!selection.map) return;
  selection.select();
  // Past the ranges' half-second fade-in.
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700)) gxbench::frame();
  const long before = gxbench::allocations();
  for (auto _ : state) gxbench::frame();
  gxbench::countAllocations(state, before);
  selection.countTiles(state);
}
BENCHMARK(BM_FrameWhileSelected)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
