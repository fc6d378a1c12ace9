/*
 * Translates terrain kinds to names and path costs through one table. A kind is its row's
 * position, so the rows must stay in the order of the WorldTerrain values; inserting a row in the
 * middle would shift the meaning of every later number.
 */
#include "worldmap/WorldTerrain.h"

#include <array>

namespace vorrak {

namespace {

struct TerrainRow {
  const char* name;
  int cost;
};

// "Forest" is row 2, which is kTerrainForest, and costs 15.
constexpr std::array<TerrainRow, 13> kTerrains{{{"Undef", 13},
                                                {"NotAccessible", -1},
                                                {"Forest", 15},
                                                {"City", 10},
                                                {"Town", 10},
                                                {"Mountain", 20},
                                                {"Street", 10},
                                                {"Swamp", 15},
                                                {"Normal", 13},
                                                {"Corrupted", 13},
                                                {"River", 20},
                                                {"Angel", 15},
                                                {"Snow", 15}}};

}  // namespace

int terrainFromName(const std::string& name) {
  for (size_t kind = 0; kind < kTerrains.size(); ++kind) {
    if (name == kTerrains[kind].name) return static_cast<int>(kind);
  }
  // An unknown name thus gives a cell of cost 13 that can be crossed, not a blocked one.
  return kTerrainNormal;
}

std::string terrainName(int kind) {
  return kind >= 0 && kind < static_cast<int>(kTerrains.size()) ? kTerrains[kind].name : "";
}

int movementCostOfTerrain(int kind) {
  return kind >= 0 && kind < static_cast<int>(kTerrains.size()) ? kTerrains[kind].cost : -1;
}

}  // namespace vorrak
