/*
 * Gives the path tests their input and their expected answers. A CostGrid answers what a search
 * asks of a map, and ScanSearch and cheapestCost() walk it in different ways. Both entry points of
 * ScanSearch go through run(), which leaves state, cost and parent of the touched tiles in
 * m_nodes; paths are then read back along the parents. cheapestCost() keeps a table of its own
 * without parents, so it can confirm a cost but not a path.
 */
#ifndef VORRAK_TESTS_CORE_PATHSEARCHSUPPORT_H
#define VORRAK_TESTS_CORE_PATHSEARCHSUPPORT_H

// Path searches without a map: a grid of way costs, the search as the column scan first wrote
// it, and plain Dijkstra. The tests compare the searches against them; the benchmark measures
// the scan beside them.

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "core/HexRange.h"
#include "core/RandomGenerator.h"
#include "map/PathSearch.h"

namespace vorrak::test {

using Tiles = std::vector<Coordinate>;

// A grid of way costs; -1 marks a tile that cannot be entered.
class CostGrid : public PathSearchRules {
 public:
  CostGrid(int width, int height, int cost = 1)
      : m_width(width), m_height(height), m_costs(static_cast<size_t>(width * height), cost) {}
  int getWidth() const override { return m_width; }
  int getHeight() const override { return m_height; }
  bool canStepOn(const Coordinate& tile) const override { return at(tile) >= 0; }
  int getStepCost(const Coordinate& tile) const override { return at(tile); }
  // Tiles lie row after row: on a grid 5 wide, (2, 1) is entry 2 + 1 * 5 = 7. The index is not
  // range-checked, so tiles from a neighbour list must pass contains() first.
  int& at(const Coordinate& tile) { return m_costs[static_cast<size_t>(tile.x + tile.y * m_width)]; }
  int at(const Coordinate& tile) const { return m_costs[static_cast<size_t>(tile.x + tile.y * m_width)]; }
  bool contains(const Coordinate& tile) const {
    return tile.x >= 0 && tile.y >= 0 && tile.x < m_width && tile.y < m_height;
  }

 private:
  int m_width;
  int m_height;
  std::vector<int> m_costs;
};

// A blocked tile takes one draw and an open one two, row by row. With a fixed seed, changing the
// order or number of draws changes the tiles and maps that follow.
inline CostGrid randomGrid(RandomGenerator& random, int width, int height) {
  CostGrid grid(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) grid.at({x, y}) = random.nextInt(5) == 0 ? -1 : 1 + random.nextInt(3);
  }
  return grid;
}

struct Report {
  Coordinate tile;
  int cost;
  Tiles steps;  // the path known when reported
  bool operator==(const Report& other) const {
    return tile == other.tile && cost == other.cost && steps == other.steps;
  }
};

// The search as first written down: a node grid scanned column by column over the box of
// touched nodes for the lowest cost + estimate, the first lowest winning.
class ScanSearch {
 public:
  // The grid is held by reference and must outlive the search. One object serves one search, since
  // run() does not reset the nodes that an earlier run closed.
  ScanSearch(const CostGrid& grid, Coordinate target, bool flood)
      : m_grid(grid),
        m_target(target),
        m_flood(flood),
        m_nodes(static_cast<size_t>(grid.getWidth() * grid.getHeight())) {}

  PathSearchResult findPath(Coordinate start) {
    PathSearchResult result;
    if (start == m_target) {
      result.status = PathSearchResult::kFound;
      return result;
    }
    run(start, INT_MAX, nullptr);
    // Without a flood, run() returns early only on closing the target. If the target is not closed
    // here, no open node was left and it cannot be reached.
    if (node(m_target).state != PathFinderNode::kClosed) return result;
    result.status = PathSearchResult::kFound;
    result.cost = node(m_target).cost;
    for (Coordinate at = m_target; at != start; at = {node(at).parentX, node(at).parentY}) result.steps.push_back(at);
    std::reverse(result.steps.begin(), result.steps.end());
    return result;
  }

  std::vector<Report> flood(Coordinate start, int budget) {
    std::vector<Report> reports;
    run(start, budget, &reports);
    return reports;
  }

 private:
  PathFinderNode& node(Coordinate tile) { return m_nodes[static_cast<size_t>(tile.x + tile.y * m_grid.getWidth())]; }
  // With an estimate of 0 a flood closes tiles by cost alone, and the target has no influence on
  // the order.
  int estimate(Coordinate tile) const { return m_flood ? 0 : hexDistance(tile, m_target); }

  Tiles stepsTo(Coordinate tile) {
    Tiles steps;
    // Ends at the start, whose node must still have a negative parent; the start itself is not a
    // step.
    for (Coordinate at = tile; node(at).parentX >= 0; at = {node(at).parentX, node(at).parentY}) steps.push_back(at);
    std::reverse(steps.begin(), steps.end());
    return steps;
  }

  void run(Coordinate start, int budget, std::vector<Report>* reports) {
    node(start).state = PathFinderNode::kClosed;
    node(start).estimate = estimate(start);
    if (reports) reports->push_back({start, 0, {}});
    // The box begins inside out, so if the start has no tile to open, the scan below runs zero
    // times and the search ends.
    int minX = m_grid.getWidth(), maxX = -1, minY = m_grid.getHeight(), maxY = -1;
    for (Coordinate current = start;;) {
      for (const Coordinate& next : collectTilesAround(current, 1)) {
        if (!m_grid.contains(next) || !m_grid.canStepOn(next) || node(next).state == PathFinderNode::kClosed) continue;
        const int cost = node(current).cost + m_grid.getStepCost(next);
        // An equal cost does not replace the parent, so the first of two equally cheap ways stays.
        if (node(next).state == PathFinderNode::kOpen && cost >= node(next).cost) continue;
        node(next) = {PathFinderNode::kOpen, cost, estimate(next), current.x, current.y};
        minX = std::min(minX, next.x), maxX = std::max(maxX, next.x);
        minY = std::min(minY, next.y), maxY = std::max(maxY, next.y);
        // The budget limits the reports, not the search. A tile is reported when it opens and
        // again whenever a cheaper way to it turns up, each time with the path of that moment.
        if (reports && cost <= budget) reports->push_back({next, cost, stepsTo(next)});
      }
      bool found = false;
      for (int x = minX; x <= maxX; ++x) {
        for (int y = minY; y <= maxY; ++y) {
          const PathFinderNode& candidate = node({x, y});
          if (candidate.state != PathFinderNode::kOpen) continue;
          // The first open node is taken unseen, because current still names the tile just closed.
          // After that only a strictly lower sum wins, so ties go to the smaller column, then the
          // smaller row.
          if (!found || candidate.cost + candidate.estimate < node(current).cost + node(current).estimate) {
            current = {x, y};
            found = true;
          }
        }
      }
      if (!found) return;
      node(current).state = PathFinderNode::kClosed;
      if (!m_flood && current == m_target) return;
    }
  }

  const CostGrid& m_grid;
  Coordinate m_target;
  bool m_flood;
  std::vector<PathFinderNode> m_nodes;
};

// Plain Dijkstra over the same neighbours; -1 where the target cannot be reached.
inline int cheapestCost(const CostGrid& grid, Coordinate start, Coordinate target) {
  const int width = grid.getWidth();
  std::vector<int> best(static_cast<size_t>(width * grid.getHeight()), INT_MAX);
  // Ordered by cost first, so begin() is the cheapest open tile, and as enterable tiles have no
  // negative cost, its cost is final once taken.
  std::set<std::pair<int, std::pair<int, int>>> open{{0, {start.x, start.y}}};
  best[static_cast<size_t>(start.x + start.y * width)] = 0;
  while (!open.empty()) {
    const auto [cost, xy] = *open.begin();
    open.erase(open.begin());
    const Coordinate tile{xy.first, xy.second};
    if (tile == target) return cost;
    for (const Coordinate& next : hexNeighbours(tile)) {
      if (!grid.contains(next) || !grid.canStepOn(next)) continue;
      int& known = best[static_cast<size_t>(next.x + next.y * width)];
      if (cost + grid.getStepCost(next) >= known) continue;
      // The entry is keyed by its old cost and has to go before known changes. For a tile seen for
      // the first time there is nothing to erase.
      open.erase({known, {next.x, next.y}});
      known = cost + grid.getStepCost(next);
      open.insert({known, {next.x, next.y}});
    }
  }
  return -1;
}

}  // namespace vorrak::test

#endif
