/*
 * Checks the route search of the world map for cost, tie-breaking and unusable ends. The helpers
 * build small terrain grids, fixed or drawn from a seed, and turn them into tile maps. For the
 * seeded grids a slow but simple relaxation works out the true cheapest cost, and the path found
 * must cost the same. Both sides price a step through Pathfinder::stepCost, so that function has a
 * test of its own with fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "WorldMapTestSupport.h"
#include "core/RandomGenerator.h"
#include "worldmap/Pathfinder.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldTileMap.h"

namespace vorrak::test {
namespace pathfinder_test {

using PathfinderTest = WorldMapTest;

// A grid of the given size with every cell of one kind, or of kinds drawn from the seed.
WorldMapData gridOf(int width, int height, int kind, uint64_t seed = 0) {
  WorldMapData data;
  data.resizeGrid(width, height);
  // Ten picture units to a tile in both directions; tileMapOf() reads the size back from here.
  data.setPictureSize(width * 10, height * 10);
  RandomGenerator random(seed);
  // Kinds with every cost the map knows, NotAccessible (-1) among them.
  const int kinds[] = {kTerrainNotAccessible, kTerrainForest, kTerrainCity, kTerrainMountain, kTerrainNormal};
  // Seed 0 stands for "use the given kind", which is why the seeded tests start at 1. The
  // remainder keeps the index within the five kinds.
  for (int i = 0; i < width * height; ++i) data.writeNextTile(seed == 0 ? kind : kinds[random.nextInt(5) % 5]);
  return data;
}

WorldTileMap* tileMapOf(const WorldMapData& data) {
  const gx::GxSize size(static_cast<float>(data.getPictureWidth()), static_cast<float>(data.getPictureHeight()));
  return WorldTileMap::create(&data, size, size);
}

// A step is priced by the tile it enters, so the start tile costs nothing. For neighbours the
// summed offset is 1 when straight and 2 when diagonal; two tiles further apart, such as (0,0) and
// (2,0), would wrongly read as a diagonal.
int stepCostOnto(const WorldTileMap& map, const Coordinate& from, const Coordinate& to) {
  return Pathfinder::stepCost(map.getMovementCost(to), std::abs(to.x - from.x) + std::abs(to.y - from.y) == 2);
}

// The cheapest cost from the start to every tile, by relaxing every step until nothing changes.
std::vector<int> bruteForceCosts(const WorldTileMap& map, const Coordinate& from) {
  const Coordinate grid = map.getGridSize();
  std::vector<int> costs(static_cast<size_t>(grid.x * grid.y), INT_MAX);
  // Tiles are indexed row by row: on a grid 4 wide, tile (1,2) is 2 * 4 + 1 = 9.
  costs[static_cast<size_t>(from.y * grid.x + from.x)] = 0;
  // Costs only ever fall, and a full pass without a change means that no step can improve any
  // tile, so the order of visiting does not affect the result.
  for (bool changed = true; changed;) {
    changed = false;
    for (int y = 0; y < grid.y; ++y) {
      for (int x = 0; x < grid.x; ++x) {
        const int here = costs[static_cast<size_t>(y * grid.x + x)];
        // Tiles not reached yet are skipped; adding a step to INT_MAX would overflow.
        if (here == INT_MAX) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            const Coordinate next{x + dx, y + dy};
            if ((dx == 0 && dy == 0) || next.x < 0 || next.y < 0 || next.x >= grid.x || next.y >= grid.y) continue;
            int& there = costs[static_cast<size_t>(next.y * grid.x + next.x)];
            const int cost = here + stepCostOnto(map, {x, y}, next);
            if (cost < there) {
              there = cost;
              changed = true;
            }
          }
        }
      }
    }
  }
  return costs;
}

// A diagonal costs 1.4 times the straight step with the fraction dropped: 13 gives 18.2, so 18. A
// movement cost of -1 is priced at 10000, and at 14000 on the diagonal.
TEST(PathfinderCostTest, StepCostsEstimateAndDiagonals) {
  const struct {
    int movementCost;
    bool diagonal;
    int expected;
  } cases[] = {{13, false, 13}, {13, true, 18}, {15, true, 21}, {10, true, 14}, {20, true, 28},
               {-1, false, 10000}, {-1, true, 14000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.movementCost << (c.diagonal ? " diagonal" : ""));
    EXPECT_EQ(Pathfinder::stepCost(c.movementCost, c.diagonal), c.expected);
  }
  // Offsets of 3 and 7 give 70, ten times the larger one; adding them up would give 100.
  EXPECT_EQ(Pathfinder::estimate({0, 0}, {3, -7}), 70);
  EXPECT_EQ(Pathfinder::estimate({5, 5}, {5, 5}), 0);
}

TEST_F(PathfinderTest, PathsAreAsCheapAsABruteForceSearchOnSeededGrids) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // Width and height run from 3 to 6 independently of each other: seed 7 gives 3 + 3 = 6 wide
    // and 3 + 1 = 4 high.
    const int width = 3 + static_cast<int>(seed % 4);
    const int height = 3 + static_cast<int>((seed / 4) % 4);
    const WorldMapData data = gridOf(width, height, 0, seed);
    WorldTileMap* map = tileMapOf(data);
    // The ends come from a generator with another seed than the terrain. They may coincide, in
    // which case the path is a single node and costs 0.
    RandomGenerator random(seed * 7919);
    const Coordinate from{random.nextInt(width) % width, random.nextInt(height) % height};
    const Coordinate to{random.nextInt(width) % width, random.nextInt(height) % height};
    SCOPED_TRACE(testing::Message() << "seed " << seed << " from " << from << " to " << to);
    std::unique_ptr<worldmap::Path> path(Pathfinder().findPath(*map, from, to));
    ASSERT_NE(path, nullptr);
    const auto& nodes = path->getNodes();
    // Nodes are stored from the destination back to the start, so the walk below goes through them
    // in reverse.
    EXPECT_EQ(nodes.front().tile(), to);
    EXPECT_EQ(nodes.back().tile(), from);
    int cost = 0;
    for (auto node = nodes.rbegin(); std::next(node) != nodes.rend(); ++node) {
      const Coordinate here = node->tile();
      const Coordinate next = std::next(node)->tile();
      ASSERT_LE(std::max(std::abs(next.x - here.x), std::abs(next.y - here.y)), 1);
      ASSERT_NE(here, next);
      EXPECT_EQ(std::next(node)->terrain, map->getTerrain(next));
      cost += stepCostOnto(*map, here, next);
    }
    // Only the cost is compared, because several routes can be equally cheap.
    EXPECT_EQ(cost, bruteForceCosts(*map, from)[static_cast<size_t>(to.y * width + to.x)]);
  }
}

// Two routes of equal total: the node that entered the open list first wins, and an equal cost
// found later does not take over the parent.
TEST_F(PathfinderTest, EqualTotalsGoToTheNodeEnteredFirst) {
  const WorldMapData data = gridOf(3, 3, kTerrainCity);
  WorldTileMap* map = tileMapOf(data);
  // From (0,0) to (1,2) a straight and a diagonal step are needed, through (0,1) or (1,1). On
  // uniform terrain both cost the same, so the middle node shows which one won.
  const struct {
    Coordinate to;
    Coordinate via;
  } cases[] = {{{1, 2}, {0, 1}}, {{2, 1}, {1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::unique_ptr<worldmap::Path> path(Pathfinder().findPath(*map, {0, 0}, c.to));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->getNodeCount(), 3u);
    EXPECT_EQ(std::next(path->getNodes().begin())->tile(), c.via);
  }
}

TEST_F(PathfinderTest, BlockedTilesAreDearNotForbiddenAndTilesOutsideTheGridHaveNoPath) {
  // A wall of NotAccessible between the ends of a one-row map must be crossed.
  WorldMapData data;
  data.resizeGrid(3, 1);
  data.setPictureSize(30, 10);
  for (int kind : {kTerrainNormal, kTerrainNotAccessible, kTerrainNormal}) data.writeNextTile(kind);
  WorldTileMap* map = tileMapOf(data);
  std::unique_ptr<worldmap::Path> path(Pathfinder().findPath(*map, {0, 0}, {2, 0}));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->getNodeCount(), 3u);
  // A path from a tile to itself has one node, even on a NotAccessible tile.
  std::unique_ptr<worldmap::Path> here(Pathfinder().findPath(*map, {1, 0}, {1, 0}));
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(here->getNodeCount(), 1u);
  // A start saved for another map is as unusable as a destination off the grid.
  for (const auto& [from, to] : std::vector<std::pair<Coordinate, Coordinate>>{
           {{-1, 0}, {2, 0}}, {{3, 0}, {0, 0}}, {{0, 5}, {0, 0}}, {{0, 0}, {3, 0}}, {{0, 0}, {0, -1}}}) {
    SCOPED_TRACE(testing::Message() << from << " to " << to);
    // The pairs cover a negative coordinate and one at or past the grid size, on the start and on
    // the destination. The grid is 3 by 1, so x = 3 is the first column outside.
    EXPECT_EQ(Pathfinder().findPath(*map, from, to), nullptr);
  }
}

}  // namespace pathfinder_test
}  // namespace vorrak::test
