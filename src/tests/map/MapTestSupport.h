#ifndef VORRAK_TESTS_MAP_MAPTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPTESTSUPPORT_H

#include <vector>

#include "../core/CoreTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/Blackboard.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"

namespace vorrak::test {

/// Tile types of the map tests: 0 plain, 1 forest (cost 2, sight -1, blocks sight), 2 river
/// (impassable), 3 depot (supply source).
inline std::vector<TileTypeData> testTileTypes() {
  std::vector<TileTypeData> types(4);
  types[0].name = "plain";
  types[1].name = "forest";
  types[1].wayCost = 2;
  types[1].sightBonus = -1;
  types[1].blocksSightMode1 = true;
  types[2].name = "river";
  types[2].wayCost = -1;
  types[3].name = "depot";
  types[3].allowsSupply = true;
  return types;
}

/// A headless engine with the test tile types and a map built from a level of the test's
/// choosing (64 x 20 points per tile: tile width 62, row height 15).
class MapTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    levelStores().tileTypes = testTileTypes();
  }
  void TearDown() override {
    dropMap();
    levelStores().tileTypes.clear();
    Utility::resetBlackboard();
    MapOverlayFactory::reset();
    CoreTest::TearDown();
  }

  /// A width x height map, tile types given column by column (all plain when empty).
  HexMap* makeMap(int width, int height, std::vector<int32_t> types = {}) {
    dropMap();
    level.width = width;
    level.height = height;
    level.tileWidth = 64;
    level.tileHeight = 20;
    level.tileGrid = types.empty() ? std::vector<int32_t>(static_cast<size_t>(width * height), 0) : types;
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, nullptr);
    GX_SAFE_RETAIN(map);
    return map;
  }
  /// Releases what the autorelease pool holds, as the end of a frame does.
  static void drainPool() { gx::GxAutoreleasePoolStack::sharedStack()->clearAll(); }
  void dropMap() {
    if (map) map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
  }

  LevelData level;
  HexMap* map = nullptr;
};

}  // namespace vorrak::test

#endif
