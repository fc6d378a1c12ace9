#ifndef VORRAK_WORLDMAP_WORLDMAPPATH_H
#define VORRAK_WORLDMAP_WORLDMAPPATH_H

#include <cstddef>
#include <list>
#include <memory>

#include "battle/DifficultyData.h"
#include "core/Coordinate.h"
#include "worldmap/GeneratedMapData.h"

namespace vorrak::worldmap {

/// One tile of a journey, also the path finder's search node.
struct PathNode {
  /// The encounter placed on a tile; no data means none.
  struct EncounterEntry {
    GeneratedMapData::Handle data;
    DifficultyData difficulty;
  };

  Coordinate tile() const { return Coordinate{x, y}; }
  bool hasEncounter() const { return static_cast<bool>(encounter.data); }

  int x = 0;
  int y = 0;
  int searchState = 0;  ///< 0 not seen, 1 open, 2 closed
  int costSoFar = 0;
  int estimate = 0;
  int total = 0;
  PathNode* parent = nullptr;  ///< toward the start; search only
  EncounterEntry encounter;
  int terrain = 0;
};

/// A journey as tile nodes: the destination first, the start last, so walking from the start
/// walks from the back.
class Path {
 public:
  using Handle = std::shared_ptr<Path>;
  using Nodes = std::list<PathNode>;

  Nodes& getNodes() { return m_nodes; }
  const Nodes& getNodes() const { return m_nodes; }
  size_t getNodeCount() const { return m_nodes.size(); }
  /// Whether a node carries an encounter.
  bool hasEncounter() const;

 private:
  Nodes m_nodes;
};

}  // namespace vorrak::worldmap

#endif
