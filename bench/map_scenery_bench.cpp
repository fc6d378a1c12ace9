// Building a 40 × 40 battle map whose level places 300 props of the game's scenery sheet (200 in
// front of the tiles' layer, 100 above it), with the scenery merged into batches where that keeps
// what is drawn over what, against the same map built with every prop on its own. Batching
// walks the pairs of props of a texture and everything drawn between them, so it costs O(n²) to
// O(n³); the counters give the scenery objects the map ends up with and how many are batches.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GxBenchSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/Blackboard.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/HexMap.h"
#include "map/LevelObjectPlacement.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/AmbientObject.h"

namespace {

constexpr int kSize = 40;
constexpr int kProps = 300;

const char* const kPropFrames[] = {"rock_00",  "rock_01",      "rock_02",  "rock_03",     "bare_tree_00",
                                   "cairn_00", "dead_tree_00", "well_00",  "barrel_00",   "box_00",
                                   "bones_00", "flowers_00",   "straw_00", "monolith_01", "signpost_00"};

/// The level: plain tiles, and the props spread over the whole map with a fixed seed.
void fillLevel(vorrak::LevelData& level) {
  vorrak::levelStores().tileTypes.resize(1);
  level.width = kSize;
  level.height = kSize;
  level.tileWidth = 72;
  level.tileHeight = 54;
  level.tileGrid.assign(static_cast<size_t>(kSize * kSize), 0);
  vorrak::RandomGenerator random(5311);
  for (int z = 0; z <= 1; ++z) {
    auto layer = std::make_unique<vorrak::SpriteLayer>();
    layer->zOrder = z;
    for (int i = 0; i < (z == 0 ? 2 * kProps / 3 : kProps / 3); ++i) {
      auto object = std::make_unique<vorrak::LevelObject>();
      object->name = kPropFrames[random.nextInt(15)];
      object->x = random.nextInt(kSize * 72);
      object->y = random.nextInt(kSize * 40);
      object->offsetX = 40;
      object->offsetY = 30;
      layer->objects.push_back(std::move(object));
    }
    level.layers.push_back(std::move(layer));
  }
}

void buildMaps(benchmark::State& state, bool batching) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  if (!solvane::loadSpriteSheet("gfx/scenery/props", nullptr, false)) {
    state.SkipWithError("the scenery sheet is not built");
    return;
  }
  vorrak::LevelData level;
  fillLevel(level);
  vorrak::setSceneryBatchingEnabled(batching);
  size_t scenery = 0;
  size_t batches = 0;
  for (auto _ : state) {
    vorrak::HexMap* map =
        vorrak::HexMap::create(nullptr, &level, nullptr, {}, vorrak::Utility::getBlackboard(), true, nullptr);
    state.PauseTiming();
    scenery = 0;
    batches = 0;
    for (vorrak::MapObject* object : map->getDrawList().getObjects()) {
      auto* ambient = dynamic_cast<vorrak::AmbientObject*>(object);
      if (!ambient) continue;
      ++scenery;
      batches += dynamic_cast<zqutil::PolygonBatchNode*>(ambient->getAnimationNode()) != nullptr;
    }
    map->cleanup();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    state.ResumeTiming();
  }
  state.counters["scenery_objects"] = static_cast<double>(scenery);
  state.counters["batches"] = static_cast<double>(batches);
  vorrak::setSceneryBatchingEnabled(true);
  vorrak::NotificationManager::purgeInstance();
  vorrak::ResourceManager::purgeInstance();
  vorrak::levelStores().tileTypes.clear();
}

void BM_BuildMapBatchingScenery(benchmark::State& state) { buildMaps(state, true); }
BENCHMARK(BM_BuildMapBatchingScenery)->Unit(benchmark::kMillisecond);

// The reference: the same map, every prop a map object of its own.
void BM_BuildMapSceneryUnbatched(benchmark::State& state) { buildMaps(state, false); }
BENCHMARK(BM_BuildMapSceneryUnbatched)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
