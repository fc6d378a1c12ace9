// Path finding on 16 x 16, 40 x 40 and 100 x 100 hex maps with scattered obstacles (a fifth of
// the tiles cannot be entered, a fifth cost 2): the game's findPath and explore on a real map,
// the same searches on a plain grid of the map's costs, the column scan the searches replace,
// and Boost Graph's A* (astar_search) on the same hex grid and costs as the reference. Each
// iteration is one search; queries cycle through fixed start and target pairs that connect.
// Last, a threat-map rebuild on a 40 x 30 map with 6 hostile units.
//
// Then the game's searches against Boost Graph's on grids of 32, 128 and 512 tiles square, open
// (way costs 1 to 3) and with 30 % of the tiles blocked, query by query in turns so that a change
// of load on the machine favours neither: findPath against A* (the path costs of all 96 pairs are
// checked equal first), and the reachable sets (explore, and collectReachableTiles as the
// movement range asks it) against Dijkstra stopped at the budget (the tiles reached checked
// equal). Each reports CPU microseconds per query of both, the ratio and the allocations per
// query.

#include <benchmark/benchmark.h>
#include <time.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <map>
#include <memory>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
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
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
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
constexpr int kHills = 3;
constexpr int kQueries = 32;
constexpr int kExploreBudget = 20;

/// Set when a benchmark found the game's searches disagreeing with the reference.
bool g_failed = false;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;

void setUpTileTypes() {
  std::vector<vorrak::TileTypeData> types(4);
  types[kForest].wayCost = 2;
  types[kRiver].wayCost = -1;
  types[kHills].wayCost = 3;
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

struct BeyondBudget {};

/// Stops Dijkstra at the first vertex that costs more than the budget; counts those before it.
class StopBeyondBudget : public boost::default_dijkstra_visitor {
 public:
  StopBeyondBudget(const std::vector<int>& costs, int budget, long& reached)
      : m_costs(&costs), m_budget(budget), m_reached(&reached) {}
  void examine_vertex(size_t vertex, const Graph&) {
    if ((*m_costs)[vertex] > m_budget) throw BeyondBudget();
    ++*m_reached;
  }

 private:
  const std::vector<int>* m_costs;
  int m_budget;
  long* m_reached;
};

/// The cost grid as a Boost graph: an edge into every tile that can be entered, weighted by its
/// way cost; vertex x + y × width.
class BoostGrid {
 public:
  explicit BoostGrid(const CostGrid& grid)
      : m_width(grid.getWidth()), m_graph(static_cast<size_t>(grid.getWidth() * grid.getHeight())) {
    for (int y = 0; y < grid.getHeight(); ++y) {
      for (int x = 0; x < m_width; ++x) {
        for (const Coordinate& next : vorrak::hexNeighbours({x, y})) {
          if (!grid.contains(next) || !grid.canStepOn(next)) continue;
          boost::add_edge(vertex({x, y}), vertex(next), grid.getStepCost(next), m_graph);
        }
      }
    }
    m_parents.resize(boost::num_vertices(m_graph));
    m_costs.resize(boost::num_vertices(m_graph));
  }

  /// The cost of the cheapest path, or -1 when there is none.
  int cheapest(const Coordinate& start, const Coordinate& target) {
    const size_t goal = vertex(target);
    try {
      boost::astar_search(m_graph, vertex(start), HexEstimate(m_width, target),
                          boost::predecessor_map(&m_parents[0]).distance_map(&m_costs[0]).visitor(StopAtGoal(goal)));
    } catch (const FoundGoal&) {
      return m_costs[goal];
    }
    return -1;
  }

  /// How many tiles cost at most the budget from the start, itself included.
  long reachable(const Coordinate& start, int budget) {
    long reached = 0;
    try {
      boost::dijkstra_shortest_paths(
          m_graph, vertex(start),
          boost::predecessor_map(&m_parents[0]).distance_map(&m_costs[0]).visitor(StopBeyondBudget(m_costs, budget, reached)));
    } catch (const BeyondBudget&) {
    }
    return reached;
  }

 private:
  size_t vertex(const Coordinate& tile) const { return static_cast<size_t>(tile.x + tile.y * m_width); }

  int m_width;
  Graph m_graph;
  std::vector<size_t> m_parents;
  std::vector<int> m_costs;
};

void BM_BoostAStarOnGrid(benchmark::State& state) {
  Scene& scene = sceneOf(static_cast<int>(state.range(0)));
  BoostGrid boostGrid(scene.grid);
  size_t query = 0;
  for (auto _ : state) {
    const auto& [start, target] = scene.queries[query++ % scene.queries.size()];
    benchmark::DoNotOptimize(boostGrid.cheapest(start, target));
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

constexpr int kPairedQueries = 96;
constexpr int kPairedBudget = 20;

/// A map for the paired runs: way costs 1 to 3, and with `blocked` 30 % of the tiles impassable.
/// The queries connect, and their costs were checked against Boost's.
struct PairedScene {
  PairedScene(int size, bool blocked) : grid(size, size) {
    gx::GxDirector::sharedDirector();
    setUpTileTypes();
    vorrak::RandomGenerator random(static_cast<uint64_t>(size) * 104729 + (blocked ? 1 : 0));
    level.width = size;
    level.height = size;
    level.tileGrid.assign(static_cast<size_t>(size * size), kPlain);
    constexpr int kCostTypes[] = {kPlain, kForest, kHills};
    for (int x = 0; x < size; ++x) {
      for (int y = 0; y < size; ++y) {
        const int type = blocked && random.nextInt(10) < 3 ? kRiver : kCostTypes[random.nextInt(3)];
        level.tileGrid[static_cast<size_t>(x * size + y)] = type;
        grid.at({x, y}) = vorrak::levelStores().tileTypes[static_cast<size_t>(type)].wayCost;
      }
    }
    map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
    map->retain();
    unit = vorrak::Unit::create(false);
    unit->retain();
    reference = std::make_unique<BoostGrid>(grid);
    while (queries.size() < kPairedQueries) {
      const Coordinate start{random.nextInt(size), random.nextInt(size)};
      const Coordinate target{random.nextInt(size), random.nextInt(size)};
      if (start == target || !grid.canStepOn(start) || !grid.canStepOn(target)) continue;
      const int cost = reference->cheapest(start, target);
      if (cost < 0) continue;
      queries.push_back({start, target});
      costs.push_back(cost);
    }
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~PairedScene() {
    unit->release();
    map->cleanup();
    map->release();
  }

  /// Empty when the game's searches agree with Boost's on every query, else what differs.
  std::string check() {
    vorrak::HexMap::setCurrent(map);
    for (size_t i = 0; i < queries.size(); ++i) {
      const auto& [start, target] = queries[i];
      unit->setTilePosition(start.x, start.y);
      const vorrak::PathSearchResult found = vorrak::findPath(unit, start.x, start.y, target.x, target.y, 1, 0, 0);
      if (found.status != vorrak::PathSearchResult::kFound || found.cost != costs[i]) {
        return "findPath costs " + std::to_string(found.cost) + ", Boost " + std::to_string(costs[i]) + " on query " +
               std::to_string(i);
      }
      const long reached = reference->reachable(start, kPairedBudget);
      if (static_cast<long>(vorrak::collectReachableTiles(unit, kPairedBudget, 0).size()) != reached) {
        return "the reachable sets differ on query " + std::to_string(i);
      }
    }
    return "";
  }

  vorrak::LevelData level;
  CostGrid grid;
  vorrak::HexMap* map = nullptr;
  vorrak::Unit* unit = nullptr;
  std::unique_ptr<BoostGrid> reference;
  std::vector<std::pair<Coordinate, Coordinate>> queries;
  std::vector<int> costs;
};

/// The scene of that size and kind, made and checked once; null, with the benchmark failed, when
/// the check fails.
PairedScene* pairedSceneOf(benchmark::State& state) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<PairedScene>> scenes;
  static std::map<std::pair<int64_t, int64_t>, std::string> failures;
  const auto key = std::make_pair(state.range(0), state.range(1));
  std::unique_ptr<PairedScene>& scene = scenes[key];
  if (!scene) {
    scene = std::make_unique<PairedScene>(static_cast<int>(key.first), key.second != 0);
    failures[key] = scene->check();
  }
  if (!failures[key].empty()) {
    state.SkipWithError(failures[key].c_str());
    g_failed = true;
    return nullptr;
  }
  vorrak::HexMap::setCurrent(scene->map);
  return scene.get();
}

// The thread's CPU time: on a shared machine, time spent waiting for a core favours neither.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// CPU seconds and allocations of one side of a paired run.
struct Side {
  template <typename Run>
  void time(Run&& run) {
    const long before = gxbench::allocations();
    const double start = threadSeconds();
    run();
    seconds += threadSeconds() - start;
    allocations += gxbench::allocations() - before;
  }
  double seconds = 0;
  long allocations = 0;
};

void reportSide(benchmark::State& state, const std::string& name, const Side& side) {
  const auto queries = static_cast<double>(state.iterations());
  state.counters[name + "_us"] = side.seconds * 1e6 / queries;
  state.counters[name + "_allocs"] = static_cast<double>(side.allocations) / queries;
}

// Each iteration is one query of both, the first of them alternating.
void BM_FindPathAgainstBoost(benchmark::State& state) {
  PairedScene* scene = pairedSceneOf(state);
  if (!scene) return;
  Side game, boost;
  size_t query = 0;
  for (auto _ : state) {
    // Copies rather than structured bindings, which lambdas cannot capture.
    const Coordinate start = scene->queries[query % scene->queries.size()].first;
    const Coordinate target = scene->queries[query % scene->queries.size()].second;
    scene->unit->setTilePosition(start.x, start.y);
    auto runGame = [&] {
      game.time([&] {
        benchmark::DoNotOptimize(vorrak::findPath(scene->unit, start.x, start.y, target.x, target.y, 1, 0, 0));
      });
    };
    auto runBoost = [&] { boost.time([&] { benchmark::DoNotOptimize(scene->reference->cheapest(start, target)); }); };
    if (query++ % 2 == 0) {
      runGame();
      runBoost();
    } else {
      runBoost();
      runGame();
    }
  }
  reportSide(state, "find_path", game);
  reportSide(state, "boost", boost);
  state.counters["ratio"] = game.seconds / boost.seconds;
}

// Each iteration is one start of the three, in turns.
void BM_ReachableAgainstBoost(benchmark::State& state) {
  PairedScene* scene = pairedSceneOf(state);
  if (!scene) return;
  Side explored, collected, boost;
  CountingVisitor visitor;
  size_t query = 0;
  for (auto _ : state) {
    const Coordinate start = scene->queries[query % scene->queries.size()].first;
    scene->unit->setTilePosition(start.x, start.y);
    auto runExplore = [&] {
      explored.time([&] {
        vorrak::PathFinderSourceUnit source(scene->unit);
        vorrak::explore(visitor, source, kPairedBudget, 0);
      });
    };
    auto runCollect = [&] {
      collected.time([&] { benchmark::DoNotOptimize(vorrak::collectReachableTiles(scene->unit, kPairedBudget, 0)); });
    };
    auto runBoost = [&] { boost.time([&] { benchmark::DoNotOptimize(scene->reference->reachable(start, kPairedBudget)); }); };
    switch (query++ % 3) {
      case 0:
        runExplore();
        runCollect();
        runBoost();
        break;
      case 1:
        runBoost();
        runExplore();
        runCollect();
        break;
      default:
        runCollect();
        runBoost();
        runExplore();
        break;
    }
  }
  benchmark::DoNotOptimize(visitor.reached);
  reportSide(state, "explore", explored);
  reportSide(state, "collect", collected);
  reportSide(state, "boost", boost);
  state.counters["explore_ratio"] = explored.seconds / boost.seconds;
  state.counters["collect_ratio"] = collected.seconds / boost.seconds;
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
// Arguments: the map's size, and 1 for 30 % blocked tiles.
BENCHMARK(BM_FindPathAgainstBoost)->ArgsProduct({{32, 128, 512}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReachableAgainstBoost)->ArgsProduct({{32, 128, 512}, {0, 1}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The walking units load their fonts, skeletons and shaders as in a battle.
  if (!gxbench::openDirector()) return 1;
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}
