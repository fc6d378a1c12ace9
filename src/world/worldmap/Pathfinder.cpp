/*
 * Searches the world-map grid for a route with A*, stepping to all eight neighbours. Each findPath
 * call starts from an empty table; nodeAt fills it with nodes as the search touches them, and the
 * open and closed lists only point into it. The result is a list of copied nodes running from the
 * destination back to the start, so it outlives the table.
 */
#include "worldmap/Pathfinder.h"

#include <algorithm>
#include <cstdlib>

#include "worldmap/WorldTileMap.h"

namespace vorrak {

namespace {

constexpr int kPathfinderBlockedCost = 10000;

bool insideGrid(const Coordinate& tile, int width, int height) {
  return tile.x >= 0 && tile.y >= 0 && tile.x < width && tile.y < height;
}

}  // namespace

// From (2,3) to (7,5) the axes differ by 5 and 2, giving 50. This never exceeds the true cost as
// long as a step costs at least 10; with cheaper tiles the route found may not be the cheapest.
int Pathfinder::estimate(const Coordinate& from, const Coordinate& to) {
  return 10 * std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
}

int Pathfinder::stepCost(int movementCost, bool diagonal) {
  const int cost = movementCost == -1 ? kPathfinderBlockedCost : movementCost;
  // A cost of 7 becomes 9.8 on a diagonal and is cut to 9.
  return diagonal ? static_cast<int>(static_cast<float>(cost) * 1.4f) : cost;
}

worldmap::PathNode* Pathfinder::nodeAt(const WorldTileMap& tileMap, int x, int y) {
  // Cells lie row by row: with a width of 20, tile (3,2) is slot 43. The caller must have checked
  // the bounds.
  std::unique_ptr<worldmap::PathNode>& slot = m_table[static_cast<size_t>(y) * m_width + x];
  if (!slot) {
    slot = std::make_unique<worldmap::PathNode>();
    slot->x = x;
    slot->y = y;
    slot->terrain = tileMap.getTerrain(Coordinate{x, y});
  }
  return slot.get();
}

worldmap::Path* Pathfinder::findPath(const WorldTileMap& tileMap, const Coordinate& from, const Coordinate& to) {
  const Coordinate grid = tileMap.getGridSize();
  m_width = grid.x;
  m_height = grid.y;
  // A start outside the grid (a tile saved for another map) has no node, like a destination.
  if (!insideGrid(from, m_width, m_height) || !insideGrid(to, m_width, m_height)) return nullptr;
  // Clearing before resizing destroys the old nodes; resizing alone would keep their search states
  // and parents from the last search.
  m_table.clear();
  m_table.resize(static_cast<size_t>(m_width) * m_height);
  m_open.clear();
  m_closed.clear();

  worldmap::PathNode* start = nodeAt(tileMap, from.x, from.y);
  start->estimate = start->total = estimate(from, to);
  // State 1 means in the open list, 2 means closed.
  start->searchState = 1;
  m_open.push_back(start);

  worldmap::PathNode* found = nullptr;
  while (!m_open.empty()) {
    // The first of the smallest totals: min_element keeps the earliest of equals.
    const auto best = std::min_element(m_open.begin(), m_open.end(),
                                       [](const worldmap::PathNode* a, const worldmap::PathNode* b) {
                                         return a->total < b->total;
                                       });
    worldmap::PathNode* current = *best;
    // Tested when the node is taken out, not when first reached, so a cheaper way in can still
    // replace its parent until then.
    if (current->x == to.x && current->y == to.y) {
      found = current;
      break;
    }
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (dx == 0 && dy == 0) continue;
        const int x = current->x + dx;
        const int y = current->y + dy;
        if (!insideGrid(Coordinate{x, y}, m_width, m_height)) continue;
        worldmap::PathNode* next = nodeAt(tileMap, x, y);
        if (next->searchState == 2) continue;
        const int cost =
            current->costSoFar + stepCost(tileMap.getMovementCost(Coordinate{x, y}), std::abs(dx) + std::abs(dy) == 2);
        if (next->searchState == 1) {
          // A cheaper way to an open tile replaces its parent; the estimate stays, since it
          // depends only on the tile and the destination.
          if (cost < next->costSoFar) {
            next->parent = current;
            next->costSoFar = cost;
            next->total = cost + next->estimate;
          }
        } else {
          next->searchState = 1;
          next->parent = current;
          next->costSoFar = cost;
          next->estimate = estimate(Coordinate{x, y}, to);
          next->total = cost + next->estimate;
          m_open.push_back(next);
        }
      }
    }
    // The push_back calls above may have reallocated the list and invalidated `best`, so the node
    // is looked up again.
    m_open.erase(std::find(m_open.begin(), m_open.end(), current));
    m_closed.push_back(current);
    current->searchState = 2;
  }
  if (!found) return nullptr;
  auto* path = new worldmap::Path();
  for (const worldmap::PathNode* node = found; node; node = node->parent) {
    path->getNodes().push_back(*node);
    // The original parents belong to the table and die with it, so the copies must not point at
    // them.
    path->getNodes().back().parent = nullptr;
  }
  return path;
}

}  // namespace vorrak
