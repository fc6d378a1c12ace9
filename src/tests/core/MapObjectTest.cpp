/*
 * Checks how a map object turns a tile anchor and a footprint into the tiles it covers, how a map
 * point with a height becomes a node position and a depth, and what is sent when the object dies.
 * Tile setters refresh the list that getOccupiedTiles returns, while getFootprintAt and
 * getFootprintAtOffset take the anchor as arguments. The fixture holds the one reference to the
 * object under test, so a test that releases it early must also clear the pointer.
 */
#include "CoreTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"

namespace vorrak::test {
namespace {

class MapObjectTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    object = new MapObject();
    object->init(nullptr);
  }
  void TearDown() override {
    // The dying object announces itself on the message bus, so it goes before the base fixture is
    // torn down. The macro does nothing on null, which the destruction test relies on.
    GX_SAFE_RELEASE(object);
    CoreTest::TearDown();
  }

  MapObject* object = nullptr;
};

using Tiles = std::vector<Coordinate>;

TEST_F(MapObjectTest, ANewObjectCoversItsAnchorTileOnceItIsPlaced) {
  // The footprint already holds the offset (0, 0) here, but the covered tiles stay empty until a
  // tile setter runs.
  EXPECT_TRUE(object->getOccupiedTiles().empty());
  EXPECT_EQ(object->getFootprintOffsets(), (Tiles{{0, 0}}));
  object->setTilePosition(0, 0);
  EXPECT_EQ(object->getOccupiedTiles(), (Tiles{{0, 0}}));
  EXPECT_TRUE(object->occupiesTile(0, 0));
  EXPECT_FALSE(object->occupiesTile(1, 0));
  EXPECT_EQ(object->getMapLayer(), 0);
  EXPECT_EQ(object->getLayerOrder(), 10);
}

TEST_F(MapObjectTest, FootprintsConvertOnTheOffsetRowLayout) {
  struct Row {
    const char* name;
    Tiles footprint;
    Coordinate anchor;
    Tiles occupied;  // updateOccupiedTiles at the anchor
    Tiles at;        // getFootprintAt(anchor)
    Tiles atOffset;  // getFootprintAtOffset(anchor, 0, 0)
  };
  // Stepping down from an odd row adds one to x, from an even row it does not: offset (0, 1) leads
  // from (4, 3) to (5, 4), but from (4, 2) to (4, 3). For a step up the three functions give
  // different columns, hence the separate expectations: from (4, 3) the results are (4, 2), (3, 2)
  // and (4, 2).
  const std::vector<Row> rows = {
      {"three tiles on an odd row",
       {{0, 0}, {1, 0}, {0, 1}},
       {4, 3},
       {{4, 3}, {5, 3}, {5, 4}},
       {{4, 3}, {5, 3}, {5, 4}},
       {{4, 3}, {5, 3}, {5, 4}}},
      {"three tiles on an even row",
       {{0, 0}, {1, 0}, {0, 1}},
       {4, 2},
       {{4, 2}, {5, 2}, {4, 3}},
       {{4, 2}, {5, 2}, {4, 3}},
       {{4, 2}, {5, 2}, {4, 3}}},
      {"a row above an odd row", {{0, -1}}, {4, 3}, {{4, 2}}, {{3, 2}}, {{4, 2}}},
      {"a row above an even row", {{0, -1}}, {4, 2}, {{4, 1}}, {{4, 1}}, {{3, 1}}},
      {"two rows down", {{1, 2}}, {0, 1}, {{2, 3}}, {{2, 3}}, {{2, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    object->setFootprint(row.footprint);
    object->setTilePosition(row.anchor);
    EXPECT_EQ(object->getOccupiedTiles(), row.occupied);
    EXPECT_EQ(object->getFootprintAt(row.anchor.x, row.anchor.y), row.at);
    EXPECT_EQ(object->getFootprintAtOffset(row.anchor.x, row.anchor.y, 0, 0), row.atOffset);
  }
}

TEST_F(MapObjectTest, FootprintAtOffsetMovesTheAnchorFirst) {
  object->setFootprint({{0, 0}, {1, 0}, {0, 1}});
  // The anchor (3, 2) moved by (1, 1) becomes (4, 3), and the footprint is then laid out from that
  // odd row, so its last tile is (5, 4) rather than (4, 4).
  EXPECT_EQ(object->getFootprintAtOffset(3, 2, 1, 1), (Tiles{{4, 3}, {5, 3}, {5, 4}}));
  EXPECT_EQ(object->getFootprintAtOffset(4, 3, 0, -1), (Tiles{{4, 2}, {5, 2}, {4, 3}}));
}

TEST_F(MapObjectTest, EveryTileSetterRecomputesTheOccupiedTiles) {
  object->setFootprint({{0, 0}, {0, 1}});
  object->setTileX(2);
  EXPECT_EQ(object->getOccupiedTiles(), (Tiles{{2, 0}, {2, 1}}));
  object->setTileY(1);
  // Changing only y also changes a column: the anchor is now on odd row 1, so offset (0, 1) lands
  // on (3, 2) instead of (2, 2).
  EXPECT_EQ(object->getOccupiedTiles(), (Tiles{{2, 1}, {3, 2}}));
  object->setTilePosition(Coordinate{5, 4});
  EXPECT_EQ(object->getTilePosition(), (Coordinate{5, 4}));
  EXPECT_EQ(object->getOccupiedTiles(), (Tiles{{5, 4}, {5, 5}}));
}

TEST_F(MapObjectTest, AMapPointWithAHeightPlacesTheNodeAlongTheSecondAxis) {
  object->setMapPoint(10, 20, 4);
  // The node moves by half the height along the depth axis (-0.1391731, 0.99026805): a height of 4
  // gives 2 * -0.1391731 = -0.2783462 in x and 2 * 0.99026805 = 1.9805361 in y. The depth itself
  // takes only the map point.
  EXPECT_NEAR(object->getPositionX(), 10 - 0.2783462f, 1e-5f);
  EXPECT_NEAR(object->getPositionY(), 20 + 1.9805361f, 1e-5f);
  EXPECT_NEAR(object->getDepth(), 10 * -0.1391731f + 20 * 0.99026805f, 1e-5f);
  object->setHeight(0);
  EXPECT_NEAR(object->getPositionX(), 10, 1e-6f);
  object->setMapY(0);
  EXPECT_NEAR(object->getDepth(), -1.391731f, 1e-5f);
  object->setMapPosition(gx::GxPoint(1, 1));
  EXPECT_NEAR(object->getPositionY(), 1, 1e-6f);
  const gx::GxPoint point = MapObject::screenPointFor(10, 20, 4);
  EXPECT_NEAR(point.x, 10 - 0.2783462f, 1e-5f);
  EXPECT_NEAR(MapObject::depthFor(10, 20), 10 * -0.1391731f + 20 * 0.99026805f, 1e-5f);
}

TEST_F(MapObjectTest, DestroyingAnnouncesTheObjectFirst) {
  Log log;
  RecordingReceiver receiver(&log, "ambient");
  MapObject* seen = nullptr;
  receiver.onEvent = [&](const Message& message) {
    const auto* destroyed = messageAs(message, kMsgMapObjectDestroyed);
    ASSERT_NE(destroyed, nullptr);
    seen = destroyed->getValue();
    EXPECT_EQ(seen->getLayerOrder(), 4) << "its fields are still there";
  };
  bus->addReceiver(&receiver, kMsgMapObjectDestroyed, 0);
  object->setLayerOrder(4);
  MapObject* gone = object;
  object->release();
  // The test has given up the fixture's reference, so the pointer is cleared to keep TearDown from
  // releasing it again. From here on the old address is only compared, not followed.
  object = nullptr;
  bus->removeReceiver(&receiver);
  EXPECT_EQ(log, (Log{"ambient:24"}));
  EXPECT_EQ(seen, gone);
}

}  // namespace
}  // namespace vorrak::test
