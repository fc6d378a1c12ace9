#ifndef VORRAK_WORLDMAP_WORLDTERRAIN_H
#define VORRAK_WORLDMAP_WORLDTERRAIN_H

#include <string>

namespace vorrak {

/// The terrain kind of a world-map cell; the map file's tile gid is the kind.
enum WorldTerrain : int {
  kTerrainUndef = 0,
  kTerrainNotAccessible = 1,
  kTerrainForest = 2,
  kTerrainCity = 3,
  kTerrainTown = 4,
  kTerrainMountain = 5,
  kTerrainStreet = 6,
  kTerrainSwamp = 7,
  kTerrainNormal = 8,
  kTerrainCorrupted = 9,
  kTerrainRiver = 10,
  kTerrainAngel = 11,
  kTerrainSnow = 12,
};

/// The kind of an exact (case-sensitive) name such as "Forest"; any other text is Normal.
int terrainFromName(const std::string& name);
/// The name of a kind ("Undef" to "Snow"); empty for any other value.
std::string terrainName(int kind);
/// What crossing a cell of the kind costs the path finder; -1 for NotAccessible and for a kind
/// outside 0 to 12.
int movementCostOfTerrain(int kind);

}  // namespace vorrak

#endif
