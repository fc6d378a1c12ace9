// The battle map's overlays. The fog of war: one full recomputation on a 60 × 60 map (distances
// over the 70 × 70 cells of map and margin, then every vertex's colour), and a headless frame of
// a 40 × 40 map while a fade runs (its whole vertex array uploaded) against a frame in which
// nothing changed, with the heap allocations of each (and a frame of the white background alone,
// whose heap calls are the GL driver's). The range border: the loops of a 397-tile
// range, against a plain walk over a map of the boundary edges.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "layers/GxLayerColor.h"
#include "map/FogOfWarLayer.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/RangeBorder.h"
#include "nodes/GxScene.h"

namespace {

/// A size × size map of plain tiles with its fog layer.
struct FoggedMap {
  explicit FoggedMap(int size) {
    // The fog's shader and noise texture come from the built resources.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gx::GxDirector::sharedDirector();
    vorrak::levelStores().tileTypes.resize(1);
    level.width = level.height = size;
    level.tileWidth = 64;
    level.tileHeight = 20;
    level.tileGrid.assign(static_cast<size_t>(size * size), 0);
    map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
    map->retain();
    fog = vorrak::FogOfWarLayer::create(map, {90, 90, 110, 220}, {0, 0, 0, 255});
    fog->setMapLayer(9);
    map->addMapObject(fog, 0, 0, 0);
    // A party in the middle sees a patch of tiles.
    for (int x = size / 2 - 3; x < size / 2 + 3; ++x) {
      for (int y = size / 2 - 3; y < size / 2 + 3; ++y) map->getTile(x, y)->changeVisibility(false, false);
    }
  }
  ~FoggedMap() {
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  /// A tile at the edge of sight turns seen or hidden: the whole fog is recomputed next visit.
  void toggleSight() {
    vorrak::HexTile* tile = map->getTile(level.width / 2 + 3, level.height / 2);
    tile->changeVisibility(tile->getSightCounter() > 0, false);
  }

  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::FogOfWarLayer* fog = nullptr;
};

void BM_FogRecompute60x60(benchmark::State& state) {
  FoggedMap fogged(60);
  for (auto _ : state) {
    fogged.toggleSight();
    fogged.fog->recomputeFog();
  }
  state.counters["vertices"] = static_cast<double>(fogged.fog->getVertices().size());
  state.counters["cells"] = 70 * 70;
}
BENCHMARK(BM_FogRecompute60x60)->Unit(benchmark::kMillisecond);

/// Headless frames of a 40 × 40 fogged map; `fading` restarts a fade every 30 frames, so that
/// every frame advances one and uploads the vertex array.
void fogFrames(benchmark::State& state, bool fading) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  FoggedMap fogged(40);
  if (!fogged.fog->getShaderProgram()) {
    state.SkipWithError("the fog_of_war shader did not build");
    return;
  }
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(gx::GxLayerColor::create({255, 255, 255, 255}));
  scene->addChild(fogged.map);
  engine.run(scene);
  for (int i = 0; i < 60; ++i) gxbench::frame();
  long frames = 0;
  const long news = gxbench::allocations();
  const long before = gxbench::heapCalls();
  for (auto _ : state) {
    if (fading && frames % 30 == 0) {
      state.PauseTiming();
      fogged.toggleSight();
      state.ResumeTiming();
    }
    gxbench::frame();
    ++frames;
  }
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  gxbench::countPerIteration(state, "news_per_frame", gxbench::allocations() - news);
  state.counters["upload_bytes"] =
      fading ? static_cast<double>(fogged.fog->getVertexRecords().size() * sizeof(vorrak::FogVertexRecord)) : 0;
  scene->removeAllChildrenWithCleanup(true);
}

void BM_FogFrameWhileFading40x40(benchmark::State& state) { fogFrames(state, true); }
BENCHMARK(BM_FogFrameWhileFading40x40)->Unit(benchmark::kMicrosecond);

// The reference: the same frame with nothing to fade or upload.
void BM_FogFrameStill40x40(benchmark::State& state) { fogFrames(state, false); }
BENCHMARK(BM_FogFrameStill40x40)->Unit(benchmark::kMicrosecond);

// What a frame costs and allocates without the map: the driver's own share of the heap calls.
void BM_WhiteFrame(benchmark::State& state) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(gx::GxLayerColor::create({255, 255, 255, 255}));
  engine.run(scene);
  for (int i = 0; i < 60; ++i) gxbench::frame();
  const long news = gxbench::allocations();
  const long before = gxbench::heapCalls();
  for (auto _ : state) gxbench::frame();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  gxbench::countPerIteration(state, "news_per_frame", gxbench::allocations() - news);
}
BENCHMARK(BM_WhiteFrame)->Unit(benchmark::kMicrosecond);

/// A map of 40 × 40 tiles and the tiles within 11 steps of its middle (397 tiles).
struct Range {
  Range() : fogged(40) {
    const vorrak::Coordinate centre{20, 20};
    for (int x = 0; x < 40; ++x) {
      for (int y = 0; y < 40; ++y) {
        if (steps(centre, {x, y}) <= 11) tiles.push_back(fogged.map->getTile(x, y));
      }
    }
  }
  /// Hex steps between two tiles of rows shifted right on odd rows.
  static int steps(const vorrak::Coordinate& a, const vorrak::Coordinate& b) {
    auto cube = [](const vorrak::Coordinate& c) {
      const int q = c.x - (c.y - (c.y & 1)) / 2;
      return std::make_pair(q, c.y);
    };
    const auto [aq, ar] = cube(a);
    const auto [bq, br] = cube(b);
    const int dq = aq - bq;
    const int dr = ar - br;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
  }
  FoggedMap fogged;
  std::vector<vorrak::HexTile*> tiles;
};

void BM_BorderLoops400(benchmark::State& state) {
  Range range;
  size_t edges = 0;
  for (auto _ : state) {
    const auto loops = vorrak::RangeBorder::findLoops(range.fogged.map, range.tiles);
    edges = loops.empty() ? 0 : loops[0].size();
    benchmark::DoNotOptimize(loops.data());
  }
  state.counters["tiles"] = static_cast<double>(range.tiles.size());
  state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_BorderLoops400)->Unit(benchmark::kMicrosecond);

// The reference: the boundary edges in an ordered map, followed from edge to edge by lookups.
void BM_PlainEdgeMapWalk400(benchmark::State& state) {
  Range range;
  vorrak::HexMap* map = range.fogged.map;
  size_t edges = 0;
  for (auto _ : state) {
    std::map<std::pair<vorrak::HexTile*, int>, bool> boundary;
    std::map<vorrak::HexTile*, bool> members;
    for (vorrak::HexTile* tile : range.tiles) members[tile] = true;
    for (vorrak::HexTile* tile : range.tiles) {
      for (int d = 0; d < 6; ++d) {
        vorrak::HexTile* next = map->getNeighbourTile(tile->getTileX(), tile->getTileY(), d);
        if (!next || !members.count(next)) boundary[{tile, d}] = true;
      }
    }
    std::vector<std::vector<std::pair<vorrak::HexTile*, int>>> loops;
    while (!boundary.empty()) {
      std::vector<std::pair<vorrak::HexTile*, int>> loop{boundary.begin()->first};
      boundary.erase(boundary.begin());
      for (;;) {
        const auto [tile, d] = loop.back();
        auto around = boundary.find({tile, (d + 1) % 6});
        if (around == boundary.end()) {
          vorrak::HexTile* next = map->getNeighbourTile(tile->getTileX(), tile->getTileY(), (d + 1) % 6);
          around = next ? boundary.find({next, (d + 5) % 6}) : boundary.end();
        }
        if (around == boundary.end()) break;
        loop.push_back(around->first);
        boundary.erase(around);
      }
      loops.push_back(std::move(loop));
    }
    edges = loops.empty() ? 0 : loops[0].size();
    benchmark::DoNotOptimize(loops.data());
  }
  state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_PlainEdgeMapWalk400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
