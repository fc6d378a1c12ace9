/*
 * Chooses spaced-out path nodes and gives some of them a random encounter. One pass along the path
 * collects candidates; a second loop draws among them, asks the map data cache for rows matching
 * the terrain and difficulty, and writes the encounter into the path's own node.
 */
#include "worldmap/RandomEncounterPlacement.h"

#include <algorithm>
#include <cstdlib>

#include "data/RandomEncounterManager.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapRandom.h"

namespace vorrak {

namespace {

constexpr int kEncounterNodesApart = 3;
constexpr int kEncounterLocationDistance = 4;

// The zone is a square: 4 tiles off on both axes is still near, 5 on either axis is clear.
bool nearBlockingTile(const worldmap::PathNode& node, const std::vector<Coordinate>& blockingTiles) {
  return std::any_of(blockingTiles.begin(), blockingTiles.end(), [&node](const Coordinate& tile) {
    return std::abs(tile.x - node.x) <= kEncounterLocationDistance &&
           std::abs(tile.y - node.y) <= kEncounterLocationDistance;
  });
}

}  // namespace

int placeRandomEncounters(worldmap::Path& path, const DifficultyData& difficulty, int count,
                          const std::vector<Coordinate>& blockingTiles) {
  // A path of 7 nodes gets none, 15 nodes at most one, and 30 nodes would allow 3 but stop at 2.
  count = std::min({count, static_cast<int>(path.getNodeCount() / 8), 2});
  if (count <= 0) return 0;
  std::vector<worldmap::PathNode*> candidates;
  int passed = 0;
  // The list starts at the destination, which counts as a candidate: the three nodes next to
  // it stay free, as do the three after every candidate.
  bool destination = true;
  for (worldmap::PathNode& node : path.getNodes()) {
    if (destination) {
      destination = false;
      continue;
    }
    // The earliest candidates are nodes 4 and 8, counting the destination as 0. A node refused for
    // its terrain or a nearby location still counts as passed, so the next suitable one can follow
    // directly.
    if (passed >= kEncounterNodesApart && !RandomEncounterManager::getInstance().getLevels(node.terrain).empty() &&
        !nearBlockingTile(node, blockingTiles)) {
      candidates.push_back(&node);
      passed = 0;
    } else {
      ++passed;
    }
  }
  int placed = 0;
  while (placed < count && !candidates.empty()) {
    const size_t pick = drawWorldMapIndex(candidates.size());
    worldmap::PathNode* node = candidates[pick];
    const int terrain = node->terrain;
    const std::vector<GeneratedMapData::Handle> rows =
        GeneratedMapDataCache::findAll([terrain, &difficulty](const GeneratedMapData::Handle& row) {
          return row->getKind() == GeneratedMapData::kKindEncounter && row->getTerrain() == terrain &&
                 row->fitsLevel(difficulty);
        });
    if (!rows.empty()) {
      node->encounter = {rows[drawWorldMapIndex(rows.size())], difficulty};
      ++placed;
    }
    // Removed whether or not a row fitted, which ends the loop and keeps a node from being drawn
    // twice.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return placed;
}

}  // namespace vorrak
