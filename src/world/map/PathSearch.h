#ifndef VORRAK_CORE_PATHSEARCH_H
#define VORRAK_CORE_PATHSEARCH_H

#include <memory>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak {

class Path;

/// The caller's side of a search: the grid it runs on, which tiles it may step onto and what
/// stepping onto one costs. Searches only read through it and keep nothing, so the battle, the
/// computer player's worker thread and the tests each bring their own.
class PathSearchRules {
 public:
  virtual ~PathSearchRules() = default;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  /// Asked only for tiles inside the grid.
  virtual bool canStepOn(const Coordinate& tile) const = 0;
  /// The way cost of stepping onto the tile; not negative.
  virtual int getStepCost(const Coordinate& tile) const = 0;
};

/// One tile's state in a search.
struct PathFinderNode {
  enum State { kUntouched = 0, kClosed = 1, kOpen = 2 };
  int state = kUntouched;
  int cost = 0;      ///< accumulated way cost from the start
  int estimate = 0;  ///< hex distance to the target; 0 in a flood
  int parentX = -1;  ///< -1 without a parent
  int parentY = -1;
};

/// The node grid of the search that is running; valid only inside the visit that receives it.
class PathFinderContext {
 public:
  PathFinderContext(int width, int height, const std::vector<PathFinderNode>& nodes)
      : m_width(width), m_height(height), m_nodes(nodes) {}

  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }
  /// Null outside the grid.
  const PathFinderNode* getNode(const Coordinate& tile) const;
  /// The tiles from the start's successor to `tile`, following the parents: the cheapest way
  /// known at this moment. Empty for the start or a tile not reached.
  std::vector<Coordinate> collectSteps(const Coordinate& tile) const;
  /// Appends collectSteps(tile) to the path, step by step.
  void buildPath(const Coordinate& tile, const std::shared_ptr<Path>& path) const;

 private:
  int m_width;
  int m_height;
  const std::vector<PathFinderNode>& m_nodes;  ///< x × height + y
};

/// What a cheapest-path search found.
struct PathSearchResult {
  enum Status { kFound = 1, kNotFound = 2 };
  std::vector<Coordinate> steps;  ///< from the start's successor up to the target
  int status = kNotFound;
  int cost = 0;  ///< kept when the path was found but cost more than allowed
};

/// Hears the tiles a flood reaches.
class FloodListener {
 public:
  virtual ~FloodListener() = default;
  /// The start first with cost 0, then each tile whenever its cost improves within the budget.
  virtual void reached(const Coordinate& tile, int cost, const PathFinderContext& context) = 0;
};

/// A* from start to target, the hex distance as estimate. Open nodes are taken by lowest cost +
/// estimate, then lowest x, then lowest y; closed nodes never reopen. A path costing more than
/// `maxCost` is refused (status 2, no steps, its cost kept) unless `ignoreLimit`. A start outside
/// the grid finds nothing.
PathSearchResult searchPath(const PathSearchRules& rules, const Coordinate& start, const Coordinate& target,
                            bool ignoreLimit, int maxCost);

/// Visits tiles from the start in order of accumulated cost (then lowest x, then lowest y) and
/// reports those within the budget. Nothing is reported for a start outside the grid.
void floodFrom(const PathSearchRules& rules, const Coordinate& start, int budget, FloodListener& listener);

}  // namespace vorrak

#endif
