#ifndef VORRAK_WORLDMAP_PATHFINDER_H
#define VORRAK_WORLDMAP_PATHFINDER_H

#include <memory>
#include <vector>

#include "core/Coordinate.h"
#include "worldmap/WorldmapPath.h"

namespace vorrak {

class WorldTileMap;

/// An A* over the world-map grid for one search. Tiles that cannot be crossed cost 10000 a
/// step rather than being forbidden, so every tile inside the grid can be reached.
class Pathfinder {
 public:
  virtual ~Pathfinder() = default;

  /// A new path from the start to the destination (the caller owns it), or null when either
  /// tile lies outside the grid.
  worldmap::Path* findPath(const WorldTileMap& tileMap, const Coordinate& from, const Coordinate& to);

  /// The remaining-cost estimate between two tiles: 10 per step of the longer axis.
  static int estimate(const Coordinate& from, const Coordinate& to);
  /// What stepping onto a tile costs: its movement cost, -1 counted as 10000, times 1.4
  /// (truncated) for a diagonal step.
  static int stepCost(int movementCost, bool diagonal);

 private:
  worldmap::PathNode* nodeAt(const WorldTileMap& tileMap, int x, int y);

  int m_width = 0;
  int m_height = 0;
  std::vector<std::unique_ptr<worldmap::PathNode>> m_table;  ///< width × height, made on first touch
  std::vector<worldmap::PathNode*> m_open;                   ///< in the order they entered
  std::vector<worldmap::PathNode*> m_closed;
};

}  // namespace vorrak

#endif
