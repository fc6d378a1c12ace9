#include "MapTestSupport.h"
#include "core/DataChunk.h"
#include "map/HexGeometry.h"

namespace vorrak::test {
namespace {

using HexMapTest = MapTest;

TEST_F(HexMapTest, BuildsOneTilePerCellOfTheLevel) {
  // Column by column: (0, 0) forest, (1, 1) river, (2, 0) depot.
  makeMap(3, 2, {1, 0, 0, 2, 3, 0});
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(HexMap::getCurrent(), map);
  EXPECT_EQ(map->getWidth(), 3);
  EXPECT_EQ(map->getHeight(), 2);
  EXPECT_EQ(map->getSize().width, 3);
  EXPECT_EQ(map->getSize().height, 2);
  EXPECT_EQ(map->getTileWidth(), 62);
  EXPECT_EQ(map->getRowHeight(), 15);
  EXPECT_EQ(map->getDrawList().size(), 6u);

  struct Row {
    int x, y, type, wayCost;
  };
  for (const Row& row : {Row{0, 0, 1, 2}, Row{0, 1, 0, 1}, Row{1, 1, 2, -1}, Row{2, 0, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
    HexTile* tile = map->getTile(row.x, row.y);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTilePosition(), (Coordinate{row.x, row.y}));
    EXPECT_EQ(tile->getTileTypeIndex(), row.type);
    EXPECT_EQ(map->getWayCost(row.x, row.y, nullptr), row.wayCost);
    EXPECT_EQ(tile->getMapLayer(), 6);
    EXPECT_EQ(tile->getParent(), map);
    const gx::GxPoint centre = map->tileToPosition(static_cast<float>(row.x), static_cast<float>(row.y));
    EXPECT_EQ(tile->getMapPosition().x, centre.x);
    EXPECT_EQ(tile->getMapPosition().y, centre.y);
    const gx::GxPoint back = map->positionToTile(centre);
    EXPECT_EQ(back.x, row.x);
    EXPECT_EQ(back.y, row.y);
  }
  EXPECT_EQ(map->getWayCost(3, 0, nullptr), 0);
}

TEST_F(HexMapTest, QueriesOutsideTheMapGiveNothing) {
  makeMap(10, 8);
  EXPECT_EQ(map->getTile(0, 0)->getMapPosition().y, 0);  // the bottom-left tile
  struct Row {
    int x, y;
  };
  for (const Row& row : {Row{-1, 0}, Row{0, -1}, Row{10, 0}, Row{0, 8}, Row{10, 8}}) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
    EXPECT_EQ(map->getTile(row.x, row.y), nullptr);
    EXPECT_EQ(map->getTile(Coordinate{row.x, row.y}), nullptr);
  }
  EXPECT_EQ(map->getNeighbourTile(3, 2, 1), map->getTile(2, 3));
  EXPECT_EQ(map->getNeighbourTile(3, 3, 1), map->getTile(3, 4));
  EXPECT_EQ(map->getNeighbourTile(3, 3, 6), nullptr);
  EXPECT_EQ(map->getNeighbourTile(3, 3, -1), nullptr);
  EXPECT_EQ(map->getNeighbourTile(0, 0, 0), nullptr);
  EXPECT_EQ(map->calculateZOrder(0, 0, 2, 0), 800);
  EXPECT_EQ(map->calculateZOrder(9, 7, 2, 0), 10);

  level.width = 0;  // a map without tiles
  EXPECT_EQ(map->getTile(0, 0), nullptr);
}

TEST_F(HexMapTest, TheCurrentMapPointerEndsWithItsMap) {
  makeMap(2, 2);
  HexMap* other = HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  ASSERT_NE(other, nullptr);
  other->retain();
  EXPECT_EQ(HexMap::getCurrent(), other);
  // A map that is not current leaves the pointer alone.
  dropMap();
  drainPool();
  EXPECT_EQ(HexMap::getCurrent(), other);
  other->cleanup();
  other->release();
  drainPool();
  EXPECT_EQ(HexMap::getCurrent(), nullptr);
}

TEST_F(HexMapTest, AnObjectIsListedAndRetainedOnce) {
  makeMap(4, 4);
  auto* object = new MapObject();
  object->init(nullptr);
  map->addMapObject(object, 10, 20, 4);
  const unsigned int count = object->retainCount();
  map->addMapObject(object, 30, 20, 0);
  EXPECT_EQ(object->retainCount(), count);
  EXPECT_EQ(map->getDrawList().size(), 17u);
  EXPECT_EQ(object->getParent(), map);
  EXPECT_EQ(object->getMapPosition().x, 30);

  map->removeChild(object, true);
  EXPECT_FALSE(map->getDrawList().contains(object));
  EXPECT_EQ(object->getParent(), nullptr);
  EXPECT_EQ(object->retainCount(), 1u);
  object->release();
}

TEST_F(HexMapTest, AnObjectStandsAtTheMeanOfTheTilesItCovers) {
  makeMap(4, 4);
  auto* object = new MapObject();
  object->init(nullptr);
  object->setFootprint({{0, 0}, {1, 0}});
  map->addMapObjectAt(1, 1, object);
  // (1, 1) and (2, 1) have their centres at x 93 and 155.
  EXPECT_EQ(object->getMapPosition().x, 124);
  EXPECT_EQ(object->getMapPosition().y, 15);
  EXPECT_EQ(object->getTilePosition(), (Coordinate{0, 0}));  // left alone
  object->release();
}

TEST_F(HexMapTest, TheVisitSortsThePendingRange) {
  makeMap(3, 3);
  map->visit();
  const auto& drawn = map->getDrawList().getObjects();
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(), HexMap::drawsBefore));
  // Rows further up draw first.
  EXPECT_EQ(drawn.front()->getTilePosition().y, 2);
  EXPECT_EQ(drawn.back()->getTilePosition().y, 0);
  HexTile* tile = map->getTile(0, 0);
  tile->setMapPosition(0, 100);
  map->reorderMapObject(tile);
  EXPECT_TRUE(map->getDrawList().isResortPending());
  map->visit();
  EXPECT_EQ(map->getDrawList().at(0), tile);
}

TEST_F(HexMapTest, UnitShaderName) {
  makeMap(1, 1);
  EXPECT_EQ(map->getUnitShaderName(), "default");
  ThemeData theme;
  theme.unitShader = "theme_units";
  map->setTheme(&theme);
  EXPECT_EQ(map->getTheme(), &theme);
  EXPECT_EQ(map->getUnitShaderName(), "theme_units");
  level.unitShader = "level_units";
  EXPECT_EQ(map->getUnitShaderName(), "level_units");
}

}  // namespace
}  // namespace vorrak::test
