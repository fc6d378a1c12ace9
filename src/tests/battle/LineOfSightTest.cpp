/*
 * Checks how Utility traces straight lines over hex tiles, and what is built on those lines:
 * filtering tiles, finding objects in range and selecting units. The fixture builds a small open
 * map whose tile types differ in whether they stop sight, ability lines or neither. Tests then
 * change single tiles on that map and query the lines through it. The tile types live in the
 * shared level stores, so they are filled before the map is created and emptied once it is
 * released.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestSupport.h"
#include "GxTestSupport.h"
#include "battle/LineOfSight.h"
#include "battle/Utility.h"
#include "core/MapObject.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace {

// Tile types: 0 open ground, 1 wall (stops both modes), 2 reeds (stop ability lines only),
// 3 tower (lines starting on it see over everything).
enum : int { kOpen = 0, kWall = 1, kReeds = 2, kTower = 3 };

// An 8 × 8 map of open ground on which a test places tile types.
class LineOfSightTest : public CoreTest {
 protected:
  // The type table has to be in place before tiles refer to it by index. The flags differ by type:
  // walls set both blocking flags, reeds just the second, towers none but the overlook flag, and
  // type 0 keeps its defaults.
  void SetUp() override {
    CoreTest::SetUp();
    std::vector<TileTypeData>& types = levelStores().tileTypes;
    types.assign(4, TileTypeData());
    types[kWall].blocksSightMode0 = types[kWall].blocksSightMode1 = true;
    types[kReeds].blocksSightMode1 = true;
    types[kTower].overlooksBlockers = true;
    m_level.width = 8;
    m_level.height = 8;
    // The grid holds one entry per tile, so its 64 entries must stay equal to width times height
    // (8 × 8).
    m_level.tileGrid.assign(64, kOpen);
    m_map = HexMap::create(nullptr, &m_level, nullptr, {}, nullptr, true, nullptr);
    m_map->retain();
  }
  // Releases the reference taken in SetUp while the tile types still exist, then empties the
  // shared table so that later tests don't find these four types.
  void TearDown() override {
    m_map->release();
    levelStores().tileTypes.clear();
    CoreTest::TearDown();
  }

  // Also serves to undo itself: placing kOpen on the same tiles restores the ground.
  void place(const std::vector<Coordinate>& tiles, int type) {
    for (const Coordinate& tile : tiles) m_map->getTile(tile)->setTileType(type);
  }
  // Takes a plain int instead of TileMode so that a test can pass a number that names no mode,
  // such as 5.
  bool sees(int mode, Coordinate from, Coordinate to) {
    return Utility::testLineOfSight(static_cast<TileMode>(mode), m_map, from, to);
  }

  LevelData m_level;
  HexMap* m_map = nullptr;
};

using Tiles = std::vector<Coordinate>;

// Sight leaves the target tile out of the check while an ability line includes it, so a walled
// neighbour at (3, 2) is seen from (2, 2) but not reached. The start tile is not checked in either
// mode: a wall on (2, 2) still sees itself. A tower counts just as the start of a line, not on the
// way.
TEST_F(LineOfSightTest, BlockersOnTheLineStopItByMode) {
  struct Case {
    const char* name;
    Tiles walls;
    Tiles reeds;
    Tiles towers;
    Coordinate from;
    Coordinate to;
    bool sight;
    bool abilityLine;
  };
  const Case cases[] = {
      {"open ground", {}, {}, {}, {1, 2}, {6, 5}, true, true},
      {"a neighbour that blocks is seen but not reached", {{3, 2}}, {}, {}, {2, 2}, {3, 2}, true, false},
      {"from a tower even the blocking neighbour", {{3, 2}}, {}, {{2, 2}}, {2, 2}, {3, 2}, true, true},
      {"a wall in the row", {{3, 2}}, {}, {}, {1, 2}, {5, 2}, false, false},
      {"reeds stop ability lines only", {}, {{3, 2}}, {}, {1, 2}, {5, 2}, true, false},
      {"a tower sees over walls", {{3, 2}}, {}, {{1, 2}}, {1, 2}, {5, 2}, true, true},
      {"a tower on the way helps nothing", {{3, 2}}, {}, {{2, 2}}, {1, 2}, {5, 2}, false, false},
      // Straight up in half tiles (e = 0): both tiles of the row between are on the line.
      {"column, left tile between", {{1, 3}}, {}, {}, {2, 2}, {2, 4}, false, false},
      {"column, right tile between", {{2, 3}}, {}, {}, {2, 2}, {2, 4}, false, false},
      {"column, tile beside the line", {{3, 3}, {0, 3}}, {}, {}, {2, 2}, {2, 4}, true, true},
      {"a wall behind the target", {{5, 2}}, {}, {}, {1, 2}, {4, 2}, true, true},
      {"off the map", {}, {}, {}, {1, 2}, {8, 2}, false, false},
      {"from off the map", {}, {}, {}, {-1, 2}, {3, 2}, false, false},
      {"a tile sees itself", {{2, 2}}, {}, {}, {2, 2}, {2, 2}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(c.walls, kWall);
    place(c.reeds, kReeds);
    place(c.towers, kTower);
    EXPECT_EQ(sees(kTileModeSight, c.from, c.to), c.sight);
    EXPECT_EQ(sees(kTileModeAbilityLine, c.from, c.to), c.abilityLine);
    // All cases share one map, so the tiles of this case go back to open ground before the next
    // one places its own.
    for (const Tiles* tiles : {&c.walls, &c.reeds, &c.towers}) place(*tiles, kOpen);
  }
}

// From (1, 2) to (4, 2) neither mode reports the start. Sight reports the two tiles between, and
// the ability line adds the target (4, 2), which it has to enter. In the column from (2, 2) to (2,
// 4) the line runs between two tiles of row 3, and both are reported, left one first.
TEST_F(LineOfSightTest, TheVisitorHearsEveryOpenTileOnTheLine) {
  Tiles sight;
  Tiles line;
  Utility::testLineOfSight(kTileModeSight, m_map, {1, 2}, {4, 2}, [&](const Coordinate& c) { sight.push_back(c); });
  Utility::testLineOfSight(kTileModeAbilityLine, m_map, {1, 2}, {4, 2},
                           [&](const Coordinate& c) { line.push_back(c); });
  EXPECT_EQ(sight, (Tiles{{2, 2}, {3, 2}}));
  EXPECT_EQ(line, (Tiles{{2, 2}, {3, 2}, {4, 2}}));
  Tiles column;
  Utility::testLineOfSight(kTileModeSight, m_map, {2, 2}, {2, 4}, [&](const Coordinate& c) { column.push_back(c); });
  EXPECT_EQ(column, (Tiles{{1, 3}, {2, 3}}));
}

// Both tiles between start and target are walls, which would stop either valid mode. With mode 5
// the line still passes, and the assertion text appears twice, once for (2, 2) and once for (3,
// 2).
TEST_F(LineOfSightTest, AnUnknownModeAssertsForEachTileAndBlocksNowhere) {
  place({{2, 2}, {3, 2}}, kWall);
  bool seen = false;
  const std::string log = gxtest::captureStdout([&] { seen = sees(5, {1, 2}, {4, 2}); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(gxtest::countOf(log, "no valid mode"), 2) << log;
}

TEST_F(LineOfSightTest, FilteringKeepsSourcesOnlyWhenAsked) {
  place({{3, 2}}, kWall);
  const std::set<Coordinate> candidates{{1, 2}, {2, 2}, {5, 2}, {1, 5}};
  // The wall at (3, 2) hides (5, 2) from the source (1, 2). The neighbour (2, 2) and the tile (1,
  // 5) are seen, and the source itself is dropped.
  EXPECT_EQ(Utility::filterTilesInLineOfSight(kTileModeSight, {{1, 2}}, candidates, false),
            (std::set<Coordinate>{{2, 2}, {1, 5}}));
  // The second source (6, 6) sees (5, 2) past the wall. With keepSources it also enters the result
  // although it is not among the candidates.
  EXPECT_EQ(Utility::filterTilesInLineOfSight(kTileModeSight, {{1, 2}, {6, 6}}, candidates, true),
            (std::set<Coordinate>{{1, 2}, {2, 2}, {5, 2}, {1, 5}, {6, 6}}));
  // A source listed among the candidates stays out without keepSources, even when another
  // source sees it.
  EXPECT_EQ(Utility::filterTilesInLineOfSight(kTileModeSight, {{1, 2}, {2, 2}}, candidates, false),
            (std::set<Coordinate>{{1, 5}}));
}

// The range is measured to the object's tiles: from (1, 2) the nearer one, (4, 2), is 3 away, so
// range 3 succeeds and range 2 fails. Standing on (4, 2) with range 0 is not enough; range 1
// succeeds through (5, 2).
TEST_F(LineOfSightTest, AnObjectIsInSightRangeWhenOneOfItsTilesIsSeenInRange) {
  MapObject* object = new MapObject();
  object->init(nullptr);
  object->setFootprint({{0, 0}, {1, 0}});
  object->setTilePosition(4, 2);  // covers (4, 2) and (5, 2)
  TestActor actor(object);
  EXPECT_TRUE(Utility::isObjectInSightRange(kTileModeSight, {{1, 2}}, &actor, 3));
  EXPECT_FALSE(Utility::isObjectInSightRange(kTileModeSight, {{1, 2}}, &actor, 2));
  EXPECT_FALSE(Utility::isObjectInSightRange(kTileModeSight, {{4, 2}}, &actor, 0));
  EXPECT_TRUE(Utility::isObjectInSightRange(kTileModeSight, {{4, 2}}, &actor, 1));  // its other tile
  // The wall now cuts the row, so range 4 from (1, 2) fails although (5, 2) is 4 away. Adding (5,
  // 4) succeeds, since one source that sees one tile is enough.
  place({{3, 2}}, kWall);
  EXPECT_FALSE(Utility::isObjectInSightRange(kTileModeSight, {{1, 2}}, &actor, 4));
  EXPECT_TRUE(Utility::isObjectInSightRange(kTileModeSight, {{1, 2}, {5, 4}}, &actor, 4));
  EXPECT_FALSE(Utility::isObjectInSightRange(kTileModeSight, {{1, 2}}, nullptr, 4));
  object->release();
}

// A unit of the map whose hiding and owner the test sets.
class SelectableUnit : public Unit {
 public:
  void setHidden(bool hidden) { m_invisible = hidden; }
  void setOwner(Player* player) { m_player = player; }
};

// Walks one unit through the conditions one at a time, so each expectation differs from the one
// before by a single change: fog, hiding, active player and position. Ownership matters just while
// the unit is hidden; a visible unit of another player can be selected.
TEST_F(LineOfSightTest, OnlyUnitsOnSeenTilesCanBeSelected) {
  auto* unit = new SelectableUnit();
  ASSERT_TRUE(unit->init(false));
  unit->setTilePosition(3, 3);
  TestPlayer owner;
  TestPlayer other;
  unit->setOwner(&owner);
  Context* blackboard = Utility::getBlackboard();
  blackboard->setObject(kKeyActivePlayer, &owner);

  EXPECT_FALSE(Utility::canSelectUnit(unit));  // the tile is in the fog
  // Takes the tile out of the fog; nothing about the unit itself changes.
  m_map->getTile(3, 3)->changeVisibility(false, false);
  EXPECT_TRUE(Utility::canSelectUnit(unit));
  unit->setHidden(true);
  EXPECT_TRUE(Utility::canSelectUnit(unit));  // hidden, but the active player's own
  blackboard->setObject(kKeyActivePlayer, &other);
  EXPECT_FALSE(Utility::canSelectUnit(unit));
  unit->setHidden(false);
  EXPECT_TRUE(Utility::canSelectUnit(unit));
  // The map's coordinates run from 0 to 7, so (9, 9) has no tile and the unit on it can't be
  // selected.
  unit->setTilePosition(9, 9);
  EXPECT_FALSE(Utility::canSelectUnit(unit));

  // The blackboard is shared and outlives this test, while both players are locals. The pointer to
  // the active player must be gone before they are destroyed.
  unit->setOwner(nullptr);
  blackboard->setObject(kKeyActivePlayer, nullptr);
  unit->teardown();
  unit->release();
  Utility::resetBlackboard();
}

}  // namespace
}  // namespace vorrak::test
