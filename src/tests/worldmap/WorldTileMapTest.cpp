#include <string>
#include <vector>

#include "WorldMapTestSupport.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldTileMap.h"

namespace vorrak::test {
namespace {

using WorldTileMapTest = WorldMapTest;

// A grid of the given kinds in one row, each cell `cell` pixels square.
WorldMapData rowOfKinds(const std::vector<int>& kinds, int cell = 10) {
  WorldMapData data;
  data.resizeGrid(static_cast<int>(kinds.size()), 1);
  data.setPictureSize(cell * static_cast<int>(kinds.size()), cell);
  for (int kind : kinds) data.writeNextTile(kind);
  return data;
}

TEST_F(WorldTileMapTest, EveryKindHasItsCostAndUnknownKindsCannotBeCrossed) {
  const std::vector<int> costs = {13, -1, 15, 10, 10, 20, 10, 15, 13, 13, 20, 15, 15};
  const WorldMapData data = rowOfKinds({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -2});
  WorldTileMap* map = WorldTileMap::create(&data, {150, 10}, {150, 10});
  for (int kind = 0; kind <= 12; ++kind) {
    SCOPED_TRACE(terrainName(kind));
    EXPECT_EQ(map->getTerrain({kind, 0}), kind);
    EXPECT_EQ(map->getMovementCost({kind, 0}), costs[static_cast<size_t>(kind)]);
  }
  EXPECT_EQ(map->getMovementCost({13, 0}), -1);
  EXPECT_EQ(map->getMovementCost({14, 0}), -1);
}

// Outside the grid (negative coordinates included) the terrain is Undef, yet the cost is not
// Undef's 13: nothing outside can be crossed.
TEST_F(WorldTileMapTest, OutsideTheGridTheTerrainIsUndefAndTheCostMinusOne) {
  const WorldMapData data = rowOfKinds({8, 8, 8});
  WorldTileMap* map = WorldTileMap::create(&data, {30, 10}, {30, 10});
  for (const Coordinate& tile : std::vector<Coordinate>{{-1, 0}, {0, -1}, {3, 0}, {0, 1}, {-5, -5}}) {
    SCOPED_TRACE(testing::Message() << tile.x << ", " << tile.y);
    EXPECT_EQ(map->getTerrain(tile), kTerrainUndef);
    EXPECT_EQ(map->getMovementCost(tile), -1);
  }
}

TEST(WorldTerrainTest, TerrainNamesAreExact) {
  const std::vector<std::pair<std::string, int>> names = {
      {"Undef", 0},    {"NotAccessible", 1}, {"Forest", 2}, {"City", 3},      {"Town", 4},   {"Mountain", 5},
      {"Street", 6},   {"Swamp", 7},         {"Normal", 8}, {"Corrupted", 9}, {"River", 10}, {"Angel", 11},
      {"Snow", 12},    {"snow", 8},          {"forest", 8}, {" Snow", 8},     {"", 8},       {"12", 8},
      {"Mountains", 8}};
  for (const auto& [name, kind] : names) EXPECT_EQ(terrainFromName(name), kind) << '"' << name << '"';
}

TEST_F(WorldTileMapTest, FindTilesVisitsColumnByColumn) {
  WorldMapData data;
  data.resizeGrid(3, 2);
  data.setPictureSize(30, 20);
  for (int kind : {8, 2, 8, 2, 8, 8}) data.writeNextTile(kind);
  WorldTileMap* map = WorldTileMap::create(&data, {30, 20}, {30, 20});
  std::vector<Coordinate> visited;
  const std::vector<Coordinate> grass = map->findTiles([&visited](const WorldMapTile& tile) {
    visited.push_back({tile.x, tile.y});
    return tile.data->terrain == kTerrainNormal;
  });
  EXPECT_EQ(visited, (std::vector<Coordinate>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  // Row by row it would be (0, 0), (2, 0), (1, 1), (2, 1).
  EXPECT_EQ(grass, (std::vector<Coordinate>{{0, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

// Cells are whole pixels: 100 pixels over 3 columns make cells of 33, the last pixel is lost.
// A point on a border belongs to the cell further from zero (halves round away from zero), so
// the picture's left edge belongs to column -1.
TEST_F(WorldTileMapTest, PicturePointsAndTilesUseWholePixelCells) {
  WorldMapData data;
  data.resizeGrid(3, 2);
  data.setPictureSize(100, 50);
  WorldTileMap* map = WorldTileMap::create(&data, {100, 50}, {100, 50});
  EXPECT_FLOAT_EQ(map->picturePointOfTile({2, 1}).x, 82.5f);
  EXPECT_FLOAT_EQ(map->picturePointOfTile({2, 1}).y, 37.5f);
  struct PointCase {
    gx::GxPoint point;
    Coordinate tile;
  };
  const std::vector<PointCase> cases = {{{0.5f, 0.5f}, {0, 0}}, {{32.9f, 24.9f}, {0, 0}}, {{33, 25}, {1, 1}},
                                        {{99, 49}, {3, 1}},     {{0, 12.5f}, {-1, 0}},    {{-16.5f, 37.5f}, {-1, 1}},
                                        {{66, 12}, {2, 0}}};
  for (const PointCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.point.x << ", " << test.point.y);
    EXPECT_EQ(map->tileAtPicturePoint(test.point), test.tile);
  }
}

// Layer positions for a map shown at half the picture's size: the cell's share of the display
// (y up), and the marker's place, the picture point moved right by half a displayed cell.
TEST_F(WorldTileMapTest, LayerPositionsFollowTheDisplayedSize) {
  WorldMapData data;
  data.resizeGrid(32, 24);
  data.setPictureSize(1024, 768);
  WorldTileMap* map = WorldTileMap::create(&data, {512, 384}, {1024, 768});
  EXPECT_EQ(map->getGridSize(), (Coordinate{32, 24}));
  const gx::GxPoint centre = map->getTileCenter({0, 0});
  EXPECT_FLOAT_EQ(centre.x, 8.0f);
  EXPECT_FLOAT_EQ(centre.y, 376.0f);
  const gx::GxPoint marker = map->getMarkerPosition({0, 0});
  EXPECT_FLOAT_EQ(marker.x, 16.0f);
  EXPECT_FLOAT_EQ(marker.y, 376.0f);
  const gx::GxPoint last = map->getMarkerPosition({31, 23});
  EXPECT_FLOAT_EQ(last.x, 504.0f + 8.0f);
  EXPECT_FLOAT_EQ(last.y, 8.0f);
}

// Without a grid there is no cell size to divide by: no tile is found and nothing crashes.
TEST_F(WorldTileMapTest, AnEmptyGridAnswersNoTile) {
  WorldMapData data;
  data.setPictureSize(1024, 768);
  WorldTileMap* map = WorldTileMap::create(&data, {512, 384}, {1024, 768});
  EXPECT_EQ(map->tileAtPicturePoint({100, 100}), (Coordinate{-1, -1}));
  EXPECT_TRUE(map->findTiles([](const WorldMapTile&) { return true; }).empty());
  EXPECT_EQ(map->getMovementCost({0, 0}), -1);
  EXPECT_EQ(map->getTileCenter({0, 0}).x, 0.0f);
  EXPECT_EQ(map->getMarkerPosition({0, 0}).x, 0.0f);
  EXPECT_EQ(map->getGridSize(), (Coordinate{0, 0}));
}

// On the authored map every cell's picture point leads back to the cell, and so does every
// point of its cell short of the borders.
TEST_F(WorldTileMapTest, OnTheAuthoredMapPicturePointsAndTilesAgree) {
  useBuiltResources();
  WorldMapData* data = WorldMapData::getInstance();
  ASSERT_TRUE(data->hasGrid());
  WorldTileMap* map = WorldTileMap::create(data, {512, 384}, {1024, 768});
  const float cell = static_cast<float>(data->getPictureWidth() / data->getGridWidth());
  for (int x = 0; x < data->getGridWidth(); ++x) {
    for (int y = 0; y < data->getGridHeight(); ++y) {
      const gx::GxPoint point = map->picturePointOfTile({x, y});
      ASSERT_EQ(map->tileAtPicturePoint(point), (Coordinate{x, y}));
      const float inset = cell / 2.0f - 0.5f;
      ASSERT_EQ(map->tileAtPicturePoint({point.x - inset, point.y + inset}), (Coordinate{x, y}));
      ASSERT_EQ(map->tileAtPicturePoint({point.x + inset, point.y - inset}), (Coordinate{x, y}));
    }
  }
}

}  // namespace
}  // namespace vorrak::test
