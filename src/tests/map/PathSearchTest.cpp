/*
 * Checks the hex geometry first and then the searches built on it. Small grids with hand-worked
 * results pin down tie-breaking, limits and outcomes; random grids from fixed seeds compare
 * searchPath() with cheapestCost() and ScanSearch, and floodFrom() with the flood of ScanSearch.
 * Dijkstra settles only the cost, while the column scan also settles which of several equally
 * cheap paths is chosen and in what order a flood reports.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "PathSearchSupport.h"

namespace vorrak::test {
namespace {

// Keeps the reports in the order of arrival. The steps are collected inside the call, since a
// cheaper way found later can give a tile another parent.
class RecordingListener : public FloodListener {
 public:
  void reached(const Coordinate& tile, int cost, const PathFinderContext& context) override {
    reports.push_back({tile, cost, context.collectSteps(tile)});
  }
  std::vector<Report> reports;
};

// Odd rows sit half a tile to the right. From (0, 0) to (4, 9) the column grows on each step from
// an odd row to an even one, four times in nine steps, so the distance is 9. From (6, 1) to (0, 4)
// three row steps reach column 5 and five more go along the row: 8.
TEST(HexRangeTest, DistancesOnTheOffsetLayout) {
  struct Row {
    Coordinate from, to;
    int distance;
  };
  const std::vector<Row> rows = {
      {{0, 0}, {0, 1}, 1}, {{0, 0}, {1, 1}, 2}, {{3, 4}, {4, 4}, 1}, {{3, 4}, {2, 4}, 1},
      {{3, 4}, {3, 6}, 2}, {{3, 5}, {3, 7}, 2}, {{1, 2}, {7, 2}, 6}, {{5, 5}, {5, 5}, 0},
      {{2, 3}, {3, 4}, 1}, {{2, 2}, {3, 3}, 2}, {{0, 0}, {4, 9}, 9}, {{6, 1}, {0, 4}, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.from.x << "," << row.from.y << " -> " << row.to.x << "," << row.to.y);
    EXPECT_EQ(hexDistance(row.from, row.to), row.distance);
    EXPECT_EQ(hexDistance(row.to, row.from), row.distance);
  }
}

TEST(HexRangeTest, TheAreaAroundATileHoldsItsSixNeighboursOnEvenAndOddRows) {
  EXPECT_EQ(collectTilesAround({3, 2}, 1),
            (std::set<Coordinate>{{2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}}));
  EXPECT_EQ(collectTilesAround({3, 3}, 1),
            (std::set<Coordinate>{{3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {3, 4}, {4, 4}}));
  // A radius of 0 gives no tiles at all, not even the centre, although the centre belongs to the
  // area from radius 1 on.
  EXPECT_TRUE(collectTilesAround({3, 3}, 0).empty());
  EXPECT_TRUE(collectTilesInRange({{1, 1}, {5, 5}}, -2).empty());
  // Map bounds are not checked.
  EXPECT_EQ(collectTilesAround({0, 0}, 1).size(), 7u);
}

// Builds each area a second time by testing every tile of a box with hexDistance(). The box is one
// column wider on each side than the radius.
TEST(HexRangeTest, AreasAndNeighboursAgreeWithTheDistance) {
  for (const Coordinate centre : {Coordinate{4, 4}, Coordinate{5, 7}, Coordinate{0, 1}}) {
    const auto neighbours = hexNeighbours(centre);
    for (const Coordinate& next : neighbours) EXPECT_EQ(hexDistance(centre, next), 1);
    const auto around = collectTilesAround(centre, 1);
    EXPECT_EQ(std::set<Coordinate>(neighbours.begin(), neighbours.end()).size(), 6u);
    for (const Coordinate& next : neighbours) EXPECT_TRUE(around.count(next));
    for (int radius = 1; radius <= 4; ++radius) {
      std::set<Coordinate> expected;
      for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
        for (int x = centre.x - radius - 1; x <= centre.x + radius + 1; ++x) {
          // Rows above 0 are left out here and from the collected area below, so both sides must
          // keep the same filter. For centre (0, 1) and radius 4 that leaves rows 0 to 5; negative
          // columns are still compared.
          if (y >= 0 && hexDistance(centre, {x, y}) <= radius) expected.insert({x, y});
        }
      }
      std::set<Coordinate> area;
      for (const Coordinate& tile : collectTilesAround(centre, radius)) {
        if (tile.y >= 0) area.insert(tile);
      }
      SCOPED_TRACE(testing::Message() << centre.x << "," << centre.y << " radius " << radius);
      EXPECT_EQ(area, expected);
    }
  }
  // Two centres give the union of their areas.
  auto both = collectTilesAround({1, 1}, 2);
  const auto second = collectTilesAround({6, 2}, 2);
  both.insert(second.begin(), second.end());
  EXPECT_EQ(collectTilesInRange({{1, 1}, {6, 2}}, 2), both);
}

TEST(PathSearchTest, EqualEstimatesGoToTheSmallerColumnThenRowAndKeepTheirFirstParent) {
  // Two rows: (1, 1) is first reached from (0, 1) and later as cheaply from (1, 0).
  const CostGrid grid(3, 2);
  // Here (0, 1) and (1, 0) both have cost 1 and estimate 2, and column 0 goes first and opens (1,
  // 1). When (1, 0) follows, it offers (1, 1) the same cost of 2 and is refused, so the path runs
  // through (0, 1).
  const PathSearchResult result = searchPath(grid, {0, 0}, {2, 1}, false, 10);
  EXPECT_EQ(result.status, PathSearchResult::kFound);
  EXPECT_EQ(result.cost, 3);
  EXPECT_EQ(result.steps, (Tiles{{0, 1}, {1, 1}, {2, 1}}));
}

// The four blocked tiles shut (0, 0) and (0, 1) off from the rest. From (2, 0) to (3, 3) takes
// three steps of cost 2, so 6 passes a limit of 8 and fails one of 5. The failing row still
// expects the cost of 6, but no steps; an unreachable target gives cost 0.
TEST(PathSearchTest, OutcomesOfASearch) {
  CostGrid grid(4, 4, 2);
  grid.at({1, 0}) = -1;
  grid.at({1, 1}) = -1;
  grid.at({0, 2}) = -1;
  grid.at({1, 2}) = -1;
  struct Row {
    const char* name;
    Coordinate start, target;
    bool ignoreLimit;
    int maxCost;
    int status, cost;
    size_t steps;
  };
  const std::vector<Row> rows = {
      {"start is the target", {2, 2}, {2, 2}, false, 0, PathSearchResult::kFound, 0, 0},
      {"within the limit", {2, 0}, {3, 3}, false, 8, PathSearchResult::kFound, 6, 3},
      {"over the limit keeps the cost", {2, 0}, {3, 3}, false, 5, PathSearchResult::kNotFound, 6, 0},
      {"over the limit but ignored", {2, 0}, {3, 3}, true, 0, PathSearchResult::kFound, 6, 3},
      {"walled in", {0, 0}, {3, 3}, true, 0, PathSearchResult::kNotFound, 0, 0},
      {"start outside the grid", {-1, 0}, {3, 3}, true, 0, PathSearchResult::kNotFound, 0, 0},
      {"target outside the grid", {2, 0}, {9, 9}, true, 0, PathSearchResult::kNotFound, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PathSearchResult result = searchPath(grid, row.start, row.target, row.ignoreLimit, row.maxCost);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.cost, row.cost);
    EXPECT_EQ(result.steps.size(), row.steps);
  }
}

TEST(PathSearchTest, FoundCostsMatchPlainDijkstraOnRandomMaps) {
  RandomGenerator random(20240611);
  for (int map = 0; map < 40; ++map) {
    const CostGrid grid = randomGrid(random, 6 + random.nextInt(10), 6 + random.nextInt(10));
    for (int query = 0; query < 10; ++query) {
      const Coordinate start{random.nextInt(grid.getWidth() - 1), random.nextInt(grid.getHeight() - 1)};
      const Coordinate target{random.nextInt(grid.getWidth() - 1), random.nextInt(grid.getHeight() - 1)};
      if (!grid.canStepOn(start)) continue;
      SCOPED_TRACE(testing::Message() << "map " << map << " query " << query);
      // The limit is ignored, as cheapestCost() has none, so the 0 passed for it has no effect.
      const PathSearchResult result = searchPath(grid, start, target, true, 0);
      const int expected = cheapestCost(grid, start, target);
      EXPECT_EQ(result.status, expected < 0 ? PathSearchResult::kNotFound : PathSearchResult::kFound);
      // An unreachable target is -1 for Dijkstra but cost 0 in the result; the status tells it
      // apart from a start that is the target.
      EXPECT_EQ(result.cost, std::max(expected, 0));
      // The steps leave out the start and include the target, so their tile costs must add up to
      // the whole cost.
      int walked = 0;
      for (const Coordinate& step : result.steps) walked += grid.getStepCost(step);
      EXPECT_EQ(walked, result.cost);
    }
  }
}

TEST(PathSearchTest, PathsAndFloodsMatchTheColumnScanOnRandomMaps) {
  RandomGenerator random(77);
  for (int map = 0; map < 30; ++map) {
    const CostGrid grid = randomGrid(random, 5 + random.nextInt(8), 5 + random.nextInt(8));
    const Coordinate start{random.nextInt(grid.getWidth() - 1), random.nextInt(grid.getHeight() - 1)};
    const Coordinate target{random.nextInt(grid.getWidth() - 1), random.nextInt(grid.getHeight() - 1)};
    SCOPED_TRACE(testing::Message() << "map " << map);
    // Each comparison needs a new ScanSearch, because its nodes keep the state of the last run.
    const PathSearchResult expected = ScanSearch(grid, target, false).findPath(start);
    const PathSearchResult result = searchPath(grid, start, target, true, 0);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.cost, expected.cost);
    EXPECT_EQ(result.steps, expected.steps);

    const int budget = random.nextInt(12);
    RecordingListener listener;
    floodFrom(grid, start, budget, listener);
    // Compares the full sequence: order, repeated reports of a tile and the steps known at each
    // report, not just the final costs.
    EXPECT_EQ(listener.reports, ScanSearch(grid, target, true).flood(start, budget));
  }
}

TEST(PathSearchTest, AFloodReportsTheStartAndEachTileWithinTheBudget) {
  CostGrid grid(5, 5, 2);
  RecordingListener onlyStart;
  floodFrom(grid, {2, 2}, 0, onlyStart);
  ASSERT_EQ(onlyStart.reports.size(), 1u);
  EXPECT_EQ(onlyStart.reports[0].tile, (Coordinate{2, 2}));

  RecordingListener ring;
  // One step costs 2 and fits the budget of 3, two steps cost 4 and do not. The start and its six
  // neighbours make seven reports; the set would hide a repeat, so the count is checked too.
  floodFrom(grid, {2, 2}, 3, ring);
  std::set<Coordinate> tiles;
  for (const Report& report : ring.reports) tiles.insert(report.tile);
  EXPECT_EQ(tiles, collectTilesAround({2, 2}, 1));
  EXPECT_EQ(ring.reports.size(), 7u);

  RecordingListener outside;
  floodFrom(grid, {5, 0}, 10, outside);
  EXPECT_TRUE(outside.reports.empty());
}

}  // namespace
}  // namespace vorrak::test
