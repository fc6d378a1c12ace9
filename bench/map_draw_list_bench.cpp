// One frame's upkeep of the battle map's draw list: a 40 × 40 map (1,600 tiles), 200 scenery
// objects and 30 units, 5 of which move each frame and ask to be reordered; the frame then sorts
// the pending range as the map's visit does. The reference is the same frame sorting the whole
// list with std::stable_sort. Both report heap allocations per frame; the map's own upkeep must
// make none in steady state.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchMap.h"
#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "core/MapObject.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"

namespace {

constexpr int kSize = 40;
constexpr int kScenery = 200;
constexpr int kUnits = 30;
constexpr int kMoving = 5;

vorrak::MapObject* makeObject() {
  auto* object = new vorrak::MapObject();
  object->init(nullptr);
  object->autorelease();
  return object;
}

/// The map with its objects, and the walk of the moving units.
struct Battle {
  Battle() : random(1637) {
    map = gxbench::makeBenchMap(level, kSize);
    const gx::GxPoint corner = map->tileToPosition(kSize, kSize);
    // Scenery on the layers the level's sprite layers use: ground, decals, props and tree tops.
    const int sceneryLayers[] = {0, 1, 2, 7};
    for (int i = 0; i < kScenery; ++i) {
      vorrak::MapObject* object = makeObject();
      object->setMapLayer(sceneryLayers[random.nextInt(4)]);
      map->addMapObject(object, random.nextFloat() * corner.x, random.nextFloat() * corner.y, 0);
    }
    for (int i = 0; i < kUnits; ++i) {
      vorrak::MapObject* unit = makeObject();
      unit->setMapLayer(6);
      map->addMapObjectAt(random.nextInt(kSize), random.nextInt(kSize), unit);
      units.push_back(unit);
      steps.push_back({random.nextFloat() * 4 - 2, random.nextFloat() * 3 - 1.5f});
    }
    map->sortDrawList();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~Battle() {
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }

  /// The next five units take a step; they turn back at the map's edges.
  template <typename Reorder>
  void moveUnits(Reorder reorder) {
    const gx::GxPoint corner = map->tileToPosition(kSize, kSize);
    for (int i = 0; i < kMoving; ++i) {
      const size_t index = next;
      next = (next + 1) % units.size();
      vorrak::MapObject* unit = units[index];
      gx::GxPoint& step = steps[index];
      gx::GxPoint position = unit->getMapPosition();
      if (position.x + step.x < 0 || position.x + step.x > corner.x) step.x = -step.x;
      if (position.y + step.y < 0 || position.y + step.y > corner.y) step.y = -step.y;
      unit->setMapPosition(position.x + step.x, position.y + step.y);
      reorder(unit);
    }
  }

  vorrak::RandomGenerator random;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  std::vector<vorrak::MapObject*> units;
  std::vector<gx::GxPoint> steps;
  size_t next = 0;
};

void BM_DirtyRangeResort(benchmark::State& state) {
  Battle battle;
  auto frame = [&battle] {
    battle.moveUnits([&battle](vorrak::MapObject* unit) { battle.map->reorderMapObject(unit); });
    battle.map->sortDrawList();
  };
  for (int i = 0; i < 100; ++i) frame();
  const long before = gxbench::heapCalls();
  for (auto _ : state) frame();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  const auto& drawn = battle.map->getDrawList().getObjects();
  if (!std::is_sorted(drawn.begin(), drawn.end(), vorrak::HexMap::drawsBefore)) state.SkipWithError("unsorted");
  state.counters["objects"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_DirtyRangeResort)->Unit(benchmark::kMicrosecond);

// The reference: the same moves, and the whole list sorted stably every frame.
void BM_FullStableSort(benchmark::State& state) {
  Battle battle;
  std::vector<vorrak::MapObject*> drawn = battle.map->getDrawList().getObjects();
  auto frame = [&battle, &drawn] {
    battle.moveUnits([](vorrak::MapObject*) {});
    std::stable_sort(drawn.begin(), drawn.end(), vorrak::HexMap::drawsBefore);
  };
  for (int i = 0; i < 100; ++i) frame();
  const long before = gxbench::heapCalls();
  for (auto _ : state) frame();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  state.counters["objects"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_FullStableSort)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
