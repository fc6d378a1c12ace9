// The line of sight of a sight check: filterTilesInLineOfSight from one tile to every tile
// within radius 6, 7 and 8 on a 40 × 40 map where one tile in seven blocks sight (a fixed
// pattern). Reports microseconds per call and the tiles seen.

#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "battle/LineOfSight.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexGeometry.h"
#include "map/HexMap.h"

namespace {

using vorrak::Coordinate;

constexpr int kSize = 40;
constexpr Coordinate kCentre{20, 20};

// The map, made once per process and kept.
vorrak::HexMap* battleMap() {
  static vorrak::LevelData level;
  static vorrak::HexMap* map = nullptr;
  if (map) return map;
  gx::GxDirector::sharedDirector();
  std::vector<vorrak::TileTypeData>& types = vorrak::levelStores().tileTypes;
  types.assign(2, vorrak::TileTypeData());
  types[1].blocksSightMode0 = types[1].blocksSightMode1 = true;
  level.width = kSize;
  level.height = kSize;
  level.tileGrid.resize(kSize * kSize);
  for (int i = 0; i < kSize * kSize; ++i) level.tileGrid[static_cast<size_t>(i)] = (i * 5 + i / kSize) % 7 == 0 ? 1 : 0;
  level.tileGrid[static_cast<size_t>(kCentre.x * kSize + kCentre.y)] = 0;
  map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return map;
}

// Every tile within `radius` steps of the centre, by a walk over the neighbours.
std::set<Coordinate> tilesAround(int radius) {
  std::set<Coordinate> tiles{kCentre};
  std::vector<Coordinate> ring{kCentre};
  for (int step = 0; step < radius; ++step) {
    std::vector<Coordinate> next;
    for (const Coordinate& tile : ring) {
      for (int direction = 0; direction < 6; ++direction) {
        Coordinate neighbour;
        if (vorrak::neighbourCoordinate(tile, direction, neighbour) && tiles.insert(neighbour).second) {
          next.push_back(neighbour);
        }
      }
    }
    ring.swap(next);
  }
  return tiles;
}

void BM_FilterTilesInLineOfSight(benchmark::State& state) {
  battleMap();
  const std::set<Coordinate> candidates = tilesAround(static_cast<int>(state.range(0)));
  const std::vector<Coordinate> sources{kCentre};
  size_t seen = 0;
  for (auto _ : state) {
    const std::set<Coordinate> visible =
        vorrak::Utility::filterTilesInLineOfSight(vorrak::kTileModeSight, sources, candidates, false);
    seen = visible.size();
    benchmark::DoNotOptimize(seen);
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["seen"] = static_cast<double>(seen);
}

}  // namespace

BENCHMARK(BM_FilterTilesInLineOfSight)->Arg(6)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
