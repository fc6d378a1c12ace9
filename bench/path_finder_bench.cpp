// Path finding on 16 x 16, 40 x 40 and 100 x 100 hex maps with scattered obstacles (a fifth of
// the tiles cannot be entered, a fifth cost 2): the game's findPath and explore on a real map,
// the same searches on a plain grid of the map's costs, the column scan the searches replace,
// and Boost Graph's A* (astar_search) on the same hex grid and costs as the reference. Each
// iteration is one search; queries cycle through fixed start and target pairs that connect.
// Last, a threat-map rebuild on a 40 x 30 map with 6 hostile units.

#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <map>
#include <memory>
#include <vector>

#include "GxDirector.h"
#include "PathSearchSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/PlayerInfluenceComponent.h"
#include "core/Blackboard.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/PathFinder.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace {

using vorrak::Coordinate;
using vorrak::test::CostGrid;

constexpr int kPlain = 0;
constexpr int kForest = 1;
constexpr int kRiver = 2;
constexpr int kQueries = 32;
constexpr int kExploreBudget = 20;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;

void setUpTileTypes() {
  std::vector<vorrak::TileTypeData> types(3);
  types[kForest].wayCost = 2;
  types[kRiver].wayCost = -1;
  vorrak::levelStores().tileTypes = types;
}

/// One battle map with its costs as a grid, a walking unit and the queries.
struct Scene {
  explicit Scene(int size) : grid(size, size) {
    gx::GxDirector::sharedDirector();
    setUpTileTypes();
    vorrak::RandomGenerator random(static_cast<uint64_t>(size) * 7919);
    level.width = size;
    level.height = size;
    level.tileGrid.assign(static_cast<size_t>(size * size), kPlain);
    for (int x = 0; x < size; ++x) {
      for (int y = 0; y < size; ++y) {
        const int draw = random.nextInt(5);
        const int type = draw == 0 ? kRiver : draw == 1 ? kForest : kPlain;
        level.tileGrid[static_cast<size_t>(x * size + y)] = type;
        grid.at({x, y}) = vorrak::levelStores().tileTypes[static_cast<size_t>(type)].wayCost;
      }
    }
    map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
    map->retain();
    unit = vorrak::Unit::create(false);
    unit->retain();
    while (queries.size() < kQueries) {
      const Coordinate start{random.nextInt(size - 1), random.nextInt(size - 1)};
      const Coordinate target{random.nextInt(size - 1), random.nextInt(size - 1)};
      if (!grid.canStepOn(start) || vorrak::test::cheapestCost(grid, start, target) <= 0) continue;
      queries.push_back({start, target});
    }
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~Scene() {
    unit->release();
    map->cleanup();
    map->release();
  }
  void placeUnitAt(const Coordinate& tile) { unit->setTilePosition(tile.x, tile.y); }

  vorrak::LevelData level;
  CostGrid grid;
  vorrak::HexMap* map = nullptr;
  vorrak::Unit* unit = nullptr;
  std::vector<std::pair<Coordinate, Coordinate>> queries;
};

Scene& sceneOf(int size) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& scene = scenes[size];
  if (!scene) scene = std::make_unique<Scene>(size);
  vorrak::HexMap::setCurrent(scene->map);
  return *scene;
}

void BM_FindPathOnMap(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  for (auto _ : state) {
    const auto& [start, target] = scene.queries[query++ % scene.queries.size()];
    scene.placeUnitAt(start);
    benchmark::DoNotOptimize(vorrak::findPath(scene.unit, start.x, start.y, target.x, target.y, 1, 0, 0));
  }
}

void BM_SearchPathOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  for (auto _ : state) {
    const auto& [start, target] = scene.queries[query++ % scene.queries.size()];
    benchmark::DoNotOptimize(vorrak::searchPath(scene.grid, start, target, true, 0));
  }
}

void BM_ColumnScanOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  for (auto _ : state) {
    const auto& [start, target] = scene.queries[query++ % scene.queries.size()];
    benchmark::DoNotOptimize(vorrak::test::ScanSearch(scene.grid, target, false).findPath(start));
  }
}

struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
 public:
  explicit StopAtGoal(size_t goal) : m_goal(goal) {}
  void examine_vertex(size_t vertex, const Graph&) {
    if (vertex == m_goal) throw FoundGoal();
  }

 private:
  size_t m_goal;
};

class HexEstimate : public boost::astar_heuristic<Graph, int> {
 public:
  HexEstimate(int width, Coordinate goal) : m_width(width), m_goal(goal) {}
  int operator()(size_t vertex) const {
    return vorrak::hexDistance(static_cast<int>(vertex) % m_width, static_cast<int>(vertex) / m_width, m_goal.x,
                               m_goal.y);
  }

 private:
  int m_width;
  Coordinate m_goal;
};

void BM_BoostAStarOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  const int width = scene.grid.getWidth();
  const int height = scene.grid.getHeight();
  Graph graph(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (const Coordinate& next : vorrak::hexNeighbours({x, y})) {
        if (!scene.grid.contains(next) || !scene.grid.canStepOn(next)) continue;
        boost::add_edge(static_cast<size_t>(x + y * width), static_cast<size_t>(next.x + next.y * width),
                        scene.grid.getStepCost(next), graph);
      }
    }
  }
  std::vector<size_t> parents(boost::num_vertices(graph));
  std::vector<int> costs(boost::num_vertices(graph));
  size_t query = 0;
  for (auto _ : state) {
    const auto& [start, target] = scene.queries[query++ % scene.queries.size()];
    const size_t goal = static_cast<size_t>(target.x + target.y * width);
    try {
      boost::astar_search(graph, static_cast<size_t>(start.x + start.y * width), HexEstimate(width, target),
                          boost::predecessor_map(&parents[0]).distance_map(&costs[0]).visitor(StopAtGoal(goal)));
    } catch (const FoundGoal&) {
    }
    benchmark::DoNotOptimize(costs[goal]);
  }
}

class CountingVisitor : public vorrak::PathFinderVisitor {
 public:
  void visitTile(vorrak::HexTile* tile, int cost, const vorrak::PathFinderContext& context) override { ++reached; }
  long reached = 0;
};

void BM_ExploreOnMap(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  CountingVisitor visitor;
  for (auto _ : state) {
    scene.placeUnitAt(scene.queries[query++ % scene.queries.size()].first);
    vorrak::PathFinderSourceUnit source(scene.unit);
    vorrak::explore(visitor, source, kExploreBudget, 0);
  }
  benchmark::DoNotOptimize(visitor.reached);
}

class CountingListener : public vorrak::FloodListener {
 public:
  void reached(const Coordinate& tile, int cost, const vorrak::PathFinderContext& context) override { ++count; }
  long count = 0;
};

void BM_FloodOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  CountingListener listener;
  for (auto _ : state) {
    vorrak::floodFrom(scene.grid, scene.queries[query++ % scene.queries.size()].first, kExploreBudget, listener);
  }
  benchmark::DoNotOptimize(listener.count);
}

void BM_ColumnScanFloodOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  size_t query = 0;
  for (auto _ : state) {
    const Coordinate start = scene.queries[query++ % scene.queries.size()].first;
    benchmark::DoNotOptimize(vorrak::test::ScanSearch(scene.grid, start, true).flood(start, kExploreBudget));
  }
}

/// Red is threatened by 6 blue units whose bolt reaches 3 tiles, on a 40 x 30 map.
class SidePlayer : public vorrak::Player {
 public:
  explicit SidePlayer(bool ai) : m_ai(ai) {}
  vorrak::DataChunk* save() override { return nullptr; }
  bool isAi() const override { return m_ai; }
  bool isHuman() const override { return !m_ai; }
  bool isNeutral() const override { return false; }

 private:
  bool m_ai;
};

void BM_ThreatMapRebuild(benchmark::State& state) {
  gx::GxDirector::sharedDirector();
  setUpTileTypes();
  vorrak::UnitServices::install(nullptr);  // the units ask their players
  auto& stores = vorrak::levelStores();
  for (const char* faction : {"red", "blue"}) stores.factions[faction].id = faction;
  stores.abilities = std::vector<vorrak::AbilityData>(1);
  stores.abilities[0].targetRelation = 1;
  stores.abilities[0].range.setExpression("3");
  stores.units = std::vector<vorrak::UnitData>(1);
  stores.units[0].abilities = {&stores.abilities[0]};
  vorrak::LevelData level;
  level.width = 40;
  level.height = 30;
  level.tileGrid.assign(40 * 30, kPlain);
  vorrak::RandomGenerator random(30);
  for (int32_t& type : level.tileGrid) type = random.nextInt(8) == 0 ? kForest : kPlain;
  vorrak::HexMap* map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  gx::GxArray* players = gx::GxArray::create();
  vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, players);
  auto* red = new SidePlayer(false);
  auto* blue = new SidePlayer(true);
  red->initWithNames("red", "red", "", "", 0, 0);
  blue->initWithNames("blue", "blue", "", "", 0, 0);
  players->addObject(red);
  players->addObject(blue);
  std::vector<vorrak::Unit*> units;
  for (int i = 0; i < 6; ++i) {
    vorrak::Unit* unit = vorrak::Unit::create(false);
    unit->setDataIndex(0);
    unit->setTilePosition(5 + 6 * i, 5 + 4 * (i % 4));
    unit->setPlayer(blue, 0);
  }
  vorrak::PlayerInfluenceComponent* threat = red->getInfluenceComponent();
  const bool fresh = state.range(0) == 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      threat = vorrak::PlayerInfluenceComponent::create(red, map);
      state.ResumeTiming();
    } else {
      // A turn of the owner: the fade at its start, the rebuild at its end.
      const vorrak::PlayerMessage turnStarted(vorrak::kMsgTurnStarted, 0, 0, red);
      threat->handleEvent(turnStarted);
    }
    threat->recompute();
    if (fresh) {
      state.PauseTiming();
      threat->disable();
      gx::GxAutoreleasePoolStack::sharedStack()->pop();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(threat);
  red->release();
  blue->release();
  vorrak::Utility::resetBlackboard();
  map->cleanup();
  map->release();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  vorrak::UnitServices::install(nullptr);
  vorrak::UnitData::clearTable();
  vorrak::AbilityData::clearTable();
}

}  // namespace

BENCHMARK(BM_FindPathOnMap)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPathOnGrid)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnScanOnGrid)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostAStarOnGrid)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExploreOnMap)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodOnGrid)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnScanFloodOnGrid)->Arg(16)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreatMapRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
