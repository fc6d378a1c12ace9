// The area of one cast as the computer player rates it for every candidate tile: each targeting
// type 0 to 7 at radius 8 (a 60° cone), from a unit in the middle of a 30 × 20 map where one
// tile in seven stops ability lines and 24 units stand about. Reports microseconds per area, the
// tiles covered and the units affected; the ability lines of a radius-8 area from one tile are
// measured alone in the same run as the reference.

#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "abilities/CastArea.h"
#include "base/GxAutoreleasePool.h"
#include "battle/LineOfSight.h"
#include "core/HexRange.h"
#include "data/AbilityData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

using vorrak::Coordinate;

constexpr int kWidth = 30;
constexpr int kHeight = 20;
constexpr Coordinate kCaster{15, 10};
constexpr Coordinate kAim{18, 12};  // a unit stands there
constexpr int kRadius = 8;

struct Battle {
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::Unit* caster = nullptr;
  std::vector<vorrak::Unit*> units;
};

vorrak::Unit* placeUnit(vorrak::HexMap* map, const Coordinate& position, int id) {
  vorrak::Unit* unit = vorrak::Unit::create(false);
  unit->retain();
  unit->setActorId(id);
  unit->setTilePosition(position.x, position.y);
  map->addMapObjectAt(position.x, position.y, unit->getMapObject());
  map->occupyTiles(unit);
  return unit;
}

// Made once per process and kept.
Battle& battle() {
  static Battle battle;
  if (battle.map) return battle;
  gx::GxDirector::sharedDirector();
  std::vector<vorrak::TileTypeData>& types = vorrak::levelStores().tileTypes;
  types.assign(2, vorrak::TileTypeData());
  types[1].blocksSightMode1 = true;
  battle.level.width = kWidth;
  battle.level.height = kHeight;
  battle.level.tileWidth = 64;
  battle.level.tileHeight = 20;
  battle.level.tileGrid.resize(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    battle.level.tileGrid[static_cast<size_t>(i)] = (i * 5 + i / kHeight) % 7 == 0 ? 1 : 0;
  }
  battle.map = vorrak::HexMap::create(nullptr, &battle.level, nullptr, {}, nullptr, true, nullptr);
  battle.map->retain();
  for (const Coordinate& position : {kCaster, kAim}) battle.map->getTile(position)->setTileType(0);
  battle.caster = placeUnit(battle.map, kCaster, 1);
  int id = 2;
  for (int x = 3; x < kWidth; x += 5) {
    for (int y = 2; y < kHeight; y += 5) {
      if (Coordinate{x, y} != kCaster) battle.units.push_back(placeUnit(battle.map, {x, y}, id++));
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return battle;
}

void BM_CastArea(benchmark::State& state) {
  Battle& scene = battle();
  vorrak::AbilityData ability;
  ability.id = "area";
  ability.targetingType = static_cast<int32_t>(state.range(0));
  ability.targetRelation = 2;
  ability.radius = vorrak::AbilityFormula("8");
  ability.coneAngle = vorrak::AbilityFormula("60");
  ability.novaIncludesCasterTiles = true;
  const vorrak::AbilityProgress progress("area");
  const vorrak::AbilityCastingInfo::TileSet aim{kAim};
  vorrak::CastTileSet tiles;
  vorrak::CastUnitSet units;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    vorrak::computeCastAreaForUnit(ability, progress, scene.caster, aim, tiles, units);
    benchmark::DoNotOptimize(tiles.size());
  }
  gxbench::countAllocations(state, before);
  state.counters["tiles"] = static_cast<double>(tiles.size());
  state.counters["units"] = static_cast<double>(units.size());
}

void BM_AbilityLinesAround(benchmark::State& state) {
  Battle& scene = battle();
  const std::set<Coordinate> candidates = vorrak::collectTilesAround(kAim, kRadius);
  size_t seen = 0;
  for (auto _ : state) {
    seen = vorrak::Utility::filterTilesInLineOfSight(vorrak::kTileModeAbilityLine, scene.map, {kAim}, candidates, true)
               .size();
    benchmark::DoNotOptimize(seen);
  }
  state.counters["tiles"] = static_cast<double>(seen);
}

}  // namespace

BENCHMARK(BM_CastArea)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AbilityLinesAround)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
