#ifndef VORRAK_WORLDMAP_RANDOMENCOUNTERPLACEMENT_H
#define VORRAK_WORLDMAP_RANDOMENCOUNTERPLACEMENT_H

#include <vector>

#include "battle/DifficultyData.h"
#include "core/Coordinate.h"
#include "worldmap/WorldmapPath.h"

namespace vorrak {

/// Puts up to `count` random encounters (never more than node count / 8, nor 2) of the
/// difficulty on the path's nodes: candidates lie at least four nodes apart and from the
/// destination, on a terrain that has encounter levels (RandomEncounterManager), and not
/// within 4 tiles in x and y of a blocking tile (the locations that are not invisible). A drawn
/// candidate without a fitting encounter row is used up. Returns how many were placed.
int placeRandomEncounters(worldmap::Path& path, const DifficultyData& difficulty, int count,
                          const std::vector<Coordinate>& blockingTiles);

}  // namespace vorrak

#endif
