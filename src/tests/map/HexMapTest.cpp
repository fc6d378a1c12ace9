/*
 * Exercises the hex map itself: the tile grid and its coordinates, the sorted draw list, tile
 * occupancy, highlights, the way cost indicator, range borders and the saved record. A test first
 * calls makeMap with a size and, where needed, tile types listed column by column; a second call
 * replaces the map with a fresh one. Tiles are entries of the draw list like other map objects, so
 * expected list sizes start from width times height. The save tests compare the payload byte by
 * byte and then feed whole, mismatched and damaged records back through load.
 */
#include "MapTestSupport.h"
#include "actions/GxActionAppearance.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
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
  // The tiles themselves are the first entries: 3 x 2 gives 6.
  EXPECT_EQ(map->getDrawList().size(), 6u);

  struct Row {
    int x, y, type, wayCost;
  };
  // A cell's type sits at x * height + y in the list above, so (1, 1) reads entry 1 * 2 + 1 = 3,
  // which is type 2. The river's cost of -1 stays distinct from the 0 that a place off the map
  // gives at the end.
  for (const Row& row : {Row{0, 0, 1, 2}, Row{0, 1, 0, 1}, Row{1, 1, 2, -1}, Row{2, 0, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
    HexTile* tile = map->getTile(row.x, row.y);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTilePosition(), (Coordinate{row.x, row.y}));
    EXPECT_EQ(tile->getTileTypeIndex(), row.type);
    EXPECT_EQ(map->getWayCost(row.x, row.y, nullptr), row.wayCost);
    EXPECT_EQ(tile->getMapLayer(), 6);
    EXPECT_EQ(tile->getParent(), map);
    // The way from tile to position and back has to return the same indices, or a point on the map
    // would be assigned to the wrong tile.
    const gx::GxPoint centre = map->tileToPosition(static_cast<float>(row.x), static_cast<float>(row.y));
    EXPECT_EQ(tile->getMapPosition().x, centre.x);
    EXPECT_EQ(tile->getMapPosition().y, centre.y);
    const gx::GxPoint back = map->positionToTile(centre);
    EXPECT_EQ(back.x, row.x);
    EXPECT_EQ(back.y, row.y);
  }
  // Column 3 is one past the last of three.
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
  // Direction 1 leads one row up. Odd rows lie half a tile further right, so the step lowers x
  // from the even row 2 but keeps it from the odd row 3.
  EXPECT_EQ(map->getNeighbourTile(3, 2, 1), map->getTile(2, 3));
  EXPECT_EQ(map->getNeighbourTile(3, 3, 1), map->getTile(3, 4));
  // Directions run from 0 to 5; a number outside that range gives null, just as a step off the map
  // does.
  EXPECT_EQ(map->getNeighbourTile(3, 3, 6), nullptr);
  EXPECT_EQ(map->getNeighbourTile(3, 3, -1), nullptr);
  EXPECT_EQ(map->getNeighbourTile(0, 0, 0), nullptr);
  // The order falls towards the upper right. Both values fit ((8 - y) * 10 - x) * 10: 80 * 10 =
  // 800 for the first tile and (10 - 9) * 10 = 10 for the last.
  EXPECT_EQ(map->calculateZOrder(0, 0, 2, 0), 800);
  EXPECT_EQ(map->calculateZOrder(9, 7, 2, 0), 10);

  // The bounds are read from the level at each query, so a width changed after building closes off
  // even a tile that was there before.
  level.width = 0;  // a map without tiles
  EXPECT_EQ(map->getTile(0, 0), nullptr);
}

TEST_F(HexMapTest, TheCurrentMapPointerEndsWithItsMap) {
  makeMap(2, 2);
  // The map created last becomes the current one, so the fixture's map loses that place without
  // being destroyed.
  HexMap* other = HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  ASSERT_NE(other, nullptr);
  other->retain();
  EXPECT_EQ(HexMap::getCurrent(), other);
  // A map that is not current leaves the pointer alone.
  dropMap();
  // The first map may still be held by the autorelease pool; draining it makes sure that its
  // destructor has run before the pointer is checked.
  drainPool();
  EXPECT_EQ(HexMap::getCurrent(), other);
  other->cleanup();
  other->release();
  drainPool();
  EXPECT_EQ(HexMap::getCurrent(), nullptr);
}

// Adding an object a second time only moves it: no second list entry, no further reference. That
// gives 16 tiles plus 1 object, 17 entries.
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
  // The one reference left is the test's own from new, so the removal gave back everything the map
  // had taken.
  EXPECT_EQ(object->retainCount(), 1u);
  object->release();
}

// The position is the average of the centres of the covered tiles, here (93 + 155) / 2 = 124, with
// y 15 for both. The object's own tile position is not set by this call, so code that relies on it
// has to set it separately.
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

// Sorting is deferred: changes only mark a range of the draw list as pending, and visit() sorts
// it. Between a change and the next visit the list may be out of order.
TEST_F(HexMapTest, TheVisitSortsThePendingRange) {
  makeMap(3, 3);
  map->visit();
  const auto& drawn = map->getDrawList().getObjects();
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(), HexMap::drawsBefore));
  // Rows further up draw first.
  EXPECT_EQ(drawn.front()->getTilePosition().y, 2);
  EXPECT_EQ(drawn.back()->getTilePosition().y, 0);
  HexTile* tile = map->getTile(0, 0);
  // Row 2, the highest of this map, lies at y 30, so y 100 puts this tile above all the others and
  // it has to draw first.
  tile->setMapPosition(0, 100);
  map->reorderMapObject(tile);
  EXPECT_TRUE(map->getDrawList().isResortPending());
  map->visit();
  EXPECT_EQ(map->getDrawList().at(0), tile);
}

// Shows the fallback order by adding one source at a time: the level's shader outranks the
// theme's, and "default" serves when neither names one. The level's name takes effect without
// another call on the map.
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

TEST_F(HexMapTest, UnitsOccupyAndVacateTheirTiles) {
  makeMap(4, 4);
  Unit* wagon = makeUnit(kWagon, 1, 1);
  EXPECT_EQ(map->getTile(1, 1)->getUnit(), wagon);
  EXPECT_EQ(map->getTile(2, 1)->getUnit(), wagon);
  // Vacating comes before the move, while the wagon's position still names the tiles it holds.
  map->vacateTiles(wagon);
  wagon->setTilePosition(3, 1);  // the second tile is off the map
  // The wagon now covers (3, 1) and (4, 1). The second lies outside the four columns and is
  // skipped, while the first is still occupied.
  map->occupyTiles(wagon);
  EXPECT_FALSE(map->getTile(1, 1)->hasUnits());
  EXPECT_FALSE(map->getTile(2, 1)->hasUnits());
  EXPECT_TRUE(map->getTile(3, 1)->hasUnit(wagon));
}

TEST_F(HexMapTest, TileWideOperations) {
  makeMap(3, 3);
  makePlayer("red");
  for (int kind : {1, 6, 24, 25, 26}) map->getTile(1, 1)->addHighlight(kind);
  map->getTile(2, 2)->addHighlight(26);
  // This clears what isMoveTarget reads but leaves kind 6, which isRangeMarked reads and which
  // goes only with the removal by kind below.
  map->clearRangeHighlights();
  EXPECT_FALSE(map->getTile(1, 1)->isMoveTarget());
  EXPECT_FALSE(map->getTile(2, 2)->isMoveTarget());
  EXPECT_TRUE(map->getTile(1, 1)->isRangeMarked());
  map->removeHighlightFromAllTiles(6);
  EXPECT_FALSE(map->getTile(1, 1)->isRangeMarked());

  map->getTile(0, 2)->addHighlight(2);
  map->getTile(0, 2)->addHighlight(1);
  // With the first flag false, kind 1 stays on the tile and only the movement step goes; the later
  // call with true takes the move target as well.
  map->hideAllTileSelections(false, false);
  EXPECT_TRUE(map->getTile(0, 2)->isMoveTarget());
  // The step is checked after two frames, so a removal carried out by a running action has had
  // time to finish.
  frame(0.5);
  frame(1.0);
  EXPECT_EQ(map->getTile(0, 2)->getMovementStep()->getParent(), nullptr);
  map->hideAllTileSelections(true, false);
  EXPECT_FALSE(map->getTile(0, 2)->isMoveTarget());
}

// Indicators are registered by faction, while one label and its holder serve whichever indicator
// is shown. Showing moves the indicator to the tile, writes the cost with "AP" and hangs the
// holder below it. Hiding finds the indicator through the active player.
TEST_F(HexMapTest, TheWayCostIndicatorFollowsTheShownPath) {
  makeMap(4, 4);
  Player* red = makePlayer("red");
  RecordingIndicator* indicator = RecordingIndicator::create();
  map->setWayCostIndicator("red", indicator);
  TextLabel* label = TextLabel::create();
  gx::GxNode* holder = gx::GxNode::create();
  holder->addChild(label);
  map->setWayCostLabel(label, holder);

  map->showWayCostIndicator(1, 2, "blue", 3);  // a faction without indicator
  EXPECT_TRUE(indicator->log.empty());
  map->showWayCostIndicator(1, 2, "red", 3);
  map->showWayCostIndicator(2, 2, "red", 12);
  EXPECT_EQ(indicator->log, (Log{"show", "show"}));
  EXPECT_EQ(std::string(label->getString()), "12AP");
  EXPECT_EQ(holder->getParent(), indicator);
  EXPECT_EQ(indicator->getMapPosition().x, map->tileToPosition(2, 2).x);
  // Shown twice but listed once: the second call moves the indicator instead of adding it again.
  EXPECT_EQ(std::count(map->getDrawList().getObjects().begin(), map->getDrawList().getObjects().end(), indicator), 1);

  map->setWayCostIndicatorFootprint({{0, 0}, {1, 0}});
  indicator->setTilePosition(2, 2);
  EXPECT_EQ(indicator->getOccupiedTiles(), (std::vector<Coordinate>{{2, 2}, {3, 2}}));

  // Without an active player there is no faction to look up, so this call has no effect. The
  // single "hide" in the log comes from the second call, after the player was put on the
  // blackboard.
  map->hideWayCostIndicator();  // no active player
  Utility::getBlackboard()->setObject(kKeyActivePlayer, red);
  map->hideWayCostIndicator();
  EXPECT_EQ(indicator->log, (Log{"show", "show", "hide"}));
}

// A range overlay that records how the map handles it.
class RecordingRange : public MapObject, public IRangeOverlay, public solvane::DefaultRGBAProtocol {
 public:
  static RecordingRange* create(Log* log, std::string name) {
    auto* range = new RecordingRange();
    range->init(nullptr);
    // The log is borrowed, so it has to outlive the overlay's last fade call.
    range->m_log = log;
    range->m_name = std::move(name);
    return gx::gxAutorelease(range);
  }
  gx::GxAction* createFadeAction(float duration) override {
    // std::to_string gives six decimals, so 0.5 becomes "0.500000" and the first three characters
    // "0.5".
    m_log->push_back(m_name + " fades in over " + std::to_string(duration).substr(0, 3));
    return gx::GxFadeTo::create(duration, 200);
  }
  void fadeOutAndRemove(float duration) override {
    // The entry is written first, because the removal below may drop the last reference to this
    // object. Leaving at once instead of fading lets a test count the draw list straight after the
    // call.
    m_log->push_back(m_name + " fades out over " + std::to_string(duration).substr(0, 3));
    removeFromParentAndCleanup(true);
  }

 private:
  Log* m_log = nullptr;
  std::string m_name;
};

// Each group that has tiles gets a background and then a border. The background is also given the
// tiles of the earlier groups, which it spares: the far group receives the 2 tiles of the near
// one.
TEST_F(HexMapTest, RangeBordersOutlineEachGroup) {
  makeMap(4, 4);
  Log log;
  MapOverlayFactory& overlays = MapOverlayFactory::get();
  overlays.createRangeBackground = [&log](gx::GxArray* tiles, gx::GxArray* earlier, int colour, int mode) {
    log.push_back("background of " + std::to_string(tiles->count()) + " sparing " + std::to_string(earlier->count()) +
                  " in colour " + std::to_string(colour) + " mode " + std::to_string(mode));
    return static_cast<MapObject*>(RecordingRange::create(&log, "background"));
  };
  overlays.createRangeBorder = [&log](gx::GxArray* tiles, int colour) {
    log.push_back("border of " + std::to_string(tiles->count()) + " in colour " + std::to_string(colour));
    return static_cast<MapObject*>(RecordingRange::create(&log, "border"));
  };
  gx::GxArray* near = gx::GxArray::create(map->getTile(1, 1), map->getTile(2, 1), nullptr);
  gx::GxArray* far = gx::GxArray::create(map->getTile(3, 3), nullptr);
  // The empty group draws nothing but keeps its place. With two layer orders per place, the near
  // group gets 0 and 1, the empty one would have 2 and 3, and the far group gets 4 and 5.
  map->showRangeBorders(gx::GxArray::create(near, gx::GxArray::create(), far, nullptr));
  EXPECT_EQ(log, (Log{"background of 2 sparing 0 in colour 3 mode 3", "background fades in over 0.5",
                      "border of 2 in colour 3", "border fades in over 0.5",
                      "background of 1 sparing 2 in colour 4 mode 3", "background fades in over 0.5",
                      "border of 1 in colour 4", "border fades in over 0.5"}));
  std::vector<int> priorities;
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (object->getMapLayer() == 5) priorities.push_back(object->getLayerOrder());
  }
  std::sort(priorities.begin(), priorities.end());
  EXPECT_EQ(priorities, (std::vector<int>{0, 1, 4, 5}));

  // Showing again replaces the shown ones at once.
  log.clear();
  // Something is already shown, so the old overlays leave and the new ones enter in 0.0 instead of
  // 0.5. The far group keeps colour 4 although it now stands in place 0, so the colour does not
  // follow the place; in both calls it is the last group.
  map->showRangeBorders(gx::GxArray::create(far, nullptr));
  EXPECT_EQ(log, (Log{"border fades out over 0.0", "border fades out over 0.0", "background fades out over 0.0",
                      "background fades out over 0.0", "background of 1 sparing 0 in colour 4 mode 3",
                      "background fades in over 0.0", "border of 1 in colour 4", "border fades in over 0.0"}));
  log.clear();
  // The first call fades the remaining pair out, borders before backgrounds, and the second finds
  // nothing, so the log holds one pair. The list is then back to the 16 tiles.
  map->clearRangeBorders(false);
  map->clearRangeBorders(false);
  EXPECT_EQ(log, (Log{"border fades out over 0.5", "background fades out over 0.5"}));
  EXPECT_EQ(map->getDrawList().size(), 16u);
}

using HexMapSaveTest = MapTest;

// Builds the text value by value because a string literal would end at its first zero byte; values
// above 127 keep their bits in the cast.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text.push_back(static_cast<char>(value));
  return text;
}

// The record is big-endian: width and height in four bytes each, then six bytes per tile, four for
// the explored mask and two for the type. A 1 x 1 map therefore takes 8 + 6 = 14 bytes. In the
// mask, bit 0 stands for the first player and bit 31 for no player, so both together give
// 0x80000001.
TEST_F(HexMapSaveTest, TheRecordLayout) {
  makeMap(1, 1);
  Player* red = makePlayer("red");
  HexTile* tile = map->getTile(0, 0);
  tile->setExploredBy(red, true);
  tile->setExploredBy(nullptr, true);
  tile->setTileType(3);
  DataChunk* chunk = map->save();
  EXPECT_EQ(chunk->getType(), kHexMapChunk);
  EXPECT_EQ(chunk->getVersion(), 0);
  EXPECT_EQ(chunk->getPayload(), bytes({0, 0, 0, 1, 0, 0, 0, 1, 0x80, 0, 0, 1, 0, 3}));

  // Column by column: x outer, y inner.
  makeMap(2, 2, {0, 1, 2, 3});
  EXPECT_EQ(map->save()->getPayload(),
            bytes({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 3}));
}

TEST_F(HexMapSaveTest, TilesKeepTheirStateAcrossSaveAndLoad) {
  makeMap(3, 2);
  Player* red = makePlayer("red");
  Player* blue = makePlayer("blue");
  map->getTile(0, 0)->setExploredBy(red, true);
  map->getTile(2, 1)->setExploredBy(blue, true);
  map->getTile(1, 1)->setTileType(2);
  DataChunk* saved = map->save();
  // Keeps the chunk alive while makeMap replaces the map that saved it.
  saved->retain();

  makeMap(3, 2);
  // The saved type of this tile is 0, so the load has to write zeros too and not just the tiles
  // that differ from the default.
  map->getTile(0, 1)->setTileType(1);
  EXPECT_TRUE(map->load(*saved));
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 2; ++y) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      EXPECT_EQ(map->getTile(x, y)->getTileTypeIndex(), x == 1 && y == 1 ? 2 : 0);
    }
  }
  EXPECT_TRUE(map->getTile(0, 0)->isExploredBy(red));
  EXPECT_TRUE(map->getTile(2, 1)->isExploredBy(blue));
  EXPECT_FALSE(map->getTile(2, 1)->isExploredBy(red));
  // Saving again has to give the same bytes, which covers whatever the single checks above leave
  // out.
  EXPECT_EQ(map->save()->getPayload(), saved->getPayload());
  saved->release();
}

// The reader steps through the record by the saved height of 2, not by the map's 3. The third
// entry therefore belongs to (1, 0); counted by the map's height it would land on (0, 2).
TEST_F(HexMapSaveTest, RecordsFollowTheSavedSize) {
  // A 3 x 2 record onto a 2 x 3 map: (2, y) is skipped, (x, 2) keeps its state.
  makeMap(3, 2, {0, 1, 2, 3, 1, 2});
  DataChunk* saved = map->save();
  saved->retain();
  makeMap(2, 3);
  EXPECT_TRUE(map->load(*saved));
  EXPECT_EQ(map->getTile(0, 1)->getTileTypeIndex(), 1);
  EXPECT_EQ(map->getTile(1, 0)->getTileTypeIndex(), 2);
  EXPECT_EQ(map->getTile(1, 1)->getTileTypeIndex(), 3);
  EXPECT_EQ(map->getTile(1, 2)->getTileTypeIndex(), 0);
  saved->release();
}

// A refused record must not change a single tile, so the size is judged before the first write.
// The map starts with type 1 everywhere and one explored bit, which makes a partial load visible.
TEST_F(HexMapSaveTest, ADamagedRecordLeavesTheMapAsBuilt) {
  makeMap(2, 2, {1, 1, 1, 1});
  map->getTile(0, 0)->setExploredBy(nullptr, true);
  struct Row {
    const char* name;
    std::string payload;
  };
  // The 2 x 2 row needs 8 + 4 * 6 = 32 bytes and has 14. The huge size overflows 32 bits when
  // multiplied out, so the check cannot rely on such a product. The last row brings all the bytes
  // for its 0x1001 = 4097 columns, so only the limit on the width can refuse it.
  const Row rows[] = {
      {"empty", ""},
      {"no height", bytes({0, 0, 0, 2})},
      {"more tiles than bytes", bytes({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0})},
      {"a huge size", bytes({0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0})},
      {"a negative width", bytes({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})},
      // No tile to read, but a loop of 2^31 - 1 columns.
      {"a long width and no height", bytes({0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 0})},
      {"no width", bytes({0, 0, 0, 0, 0, 0, 0, 5})},
      {"wider than any level", bytes({0, 0, 0x10, 0x01, 0, 0, 0, 1}) + std::string(4097 * 6, '\0')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DataChunk* chunk = DataChunk::create(kHexMapChunk, 0);
    chunk->setPayload(row.payload);
    const std::string output = gxtest::captureStdout([&] { EXPECT_FALSE(map->load(*chunk)); });
    EXPECT_NE(output.find("HexMap: refused a map record"), std::string::npos) << output;
    // One line per refused record, however much of it is wrong.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    for (int x = 0; x < 2; ++x) {
      for (int y = 0; y < 2; ++y) EXPECT_EQ(map->getTile(x, y)->getTileTypeIndex(), 1);
    }
    EXPECT_EQ(map->getTile(0, 0)->getExploredMask(), 0x80000000u);
  }
  // The widest level the content compiler writes.
  DataChunk* widest = DataChunk::create(kHexMapChunk, 0);
  // 0x1000 is 4096 columns, exactly the limit, and still loads. On this 2 x 2 map only the records
  // of (0, 0) and (1, 0) find a tile.
  widest->setPayload(bytes({0, 0, 0x10, 0, 0, 0, 0, 1}) + std::string(4096 * 6, '\0'));
  EXPECT_TRUE(map->load(*widest));
}

// Bad types do not refuse the record. 9 and 0xffff both lie outside the table, each tile falls
// back to type 0, and a single log line gives the count of 2 instead of one line per tile.
TEST_F(HexMapSaveTest, ATileTypeOutsideTheTableReadsAsTypeZero) {
  makeMap(1, 2, {1, 1});
  DataChunk* chunk = DataChunk::create(kHexMapChunk, 0);
  chunk->setPayload(bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0xff, 0xff}));
  const std::string output = gxtest::captureStdout([&] { EXPECT_TRUE(map->load(*chunk)); });
  EXPECT_EQ(map->getTile(0, 0)->getTileTypeIndex(), 0);
  EXPECT_EQ(map->getTile(0, 1)->getTileTypeIndex(), 0);
  EXPECT_NE(output.find("HexMap: 2 saved tiles name a tile type"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
}

}  // namespace
}  // namespace vorrak::test
