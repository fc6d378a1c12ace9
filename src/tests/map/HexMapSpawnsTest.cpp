/*
 * Checks where a battle map places things: whether a footprint fits, which tile a search settles
 * on, which named position or drop tile is chosen, and which objects answer to a name. The tests
 * share a 12 x 10 map of type-0 tiles and block parts of it with units, a river or fog before
 * asking. Random choices draw on the global generator, so tests seed it to get repeatable answers,
 * and it is reseeded afterwards. The last test leaves the map aside and measures the currency
 * shares of the loot chooser.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "MapBuildTestSupport.h"
#include "core/RandomGenerator.h"
#include "data/UnitData.h"

namespace vorrak::test {
namespace {

/// Spawn places, drops, named positions and objects on a 12 x 10 map of the recording services.
class HexMapSpawnsTest : public MapBuildTest {
 protected:
  // The level is filled in before build() makes the map from it; 120 is 12 x 10 cells.
  void SetUp() override {
    MapBuildTest::SetUp();
    level.width = 12;
    level.height = 10;
    level.tileGrid.assign(120, 0);
    build();
  }
  // Tests here set fixed seeds, and without this the next test would continue their sequence.
  void TearDown() override {
    RandomGenerator::seedGlobal();
    MapBuildTest::TearDown();
  }
  /// A soldier standing on the tile, owned by the player.
  MapTestUnit* standOn(int x, int y, Player* owner = nullptr) {
    // Ownership is recorded on both sides: makeUnit is given the owner, and addUnit lists the unit
    // with the player. Without an owner the unit merely blocks its tile.
    MapTestUnit* unit = makeUnit(kSoldier, x, y, owner);
    if (owner) owner->addUnit(unit);
    return unit;
  }
  // Turns a null result into (-1, -1), so that a failed search can be compared, and printed on a
  // mismatch, like any other coordinate.
  Coordinate anchorFor(const std::vector<FootprintOffset>& footprint, Coordinate near) {
    HexTile* tile = map->findSpawnAnchor(footprint, near);
    return tile ? tile->getTilePosition() : Coordinate{-1, -1};
  }

  // Offsets count from the anchor tile; {1, 0} is its neighbour to the east.
  const std::vector<FootprintOffset> oneTile{{0, 0}};
  const std::vector<FootprintOffset> twoTiles{{0, 0}, {1, 0}};
};

TEST_F(HexMapSpawnsTest, AFootprintNeedsEveryCellOnTheMapFreeAndPassable) {
  // The wagon covers its anchor and the tile east of it, so anchor (5, 5) fails on the unit at (6,
  // 5) and anchor (11, 1) on x 12, past the last column.
  const std::vector<FootprintOffset> wagon = levelStores().units[kWagon].footprint;
  const std::vector<FootprintOffset> diagonal = {{0, 0}, {0, 1}};
  standOn(6, 5);
  map->getTile(3, 3)->setTileType(2);  // a river
  struct Row {
    const char* name;
    const std::vector<FootprintOffset>* footprint;
    Coordinate anchor;
    bool fits;
  };
  // With no cells there is nothing to fail, so it fits even on the occupied tile (6, 5).
  const std::vector<FootprintOffset> none;
  const Row rows[] = {
      {"an empty footprint", &none, {6, 5}, true},
      {"both cells free", &wagon, {1, 1}, true},
      {"the second cell holds a unit", &wagon, {5, 5}, false},
      {"the second cell is a river", &wagon, {2, 3}, false},
      {"the second cell is off the map", &wagon, {11, 1}, false},
      {"an even row above an odd one shifts right", &diagonal, {4, 4}, true},
      {"its upper cell holds the unit", &diagonal, {6, 4}, false},
      {"the upper cell of an odd row is above right: (6, 5) from (5, 4)", &diagonal, {5, 4}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(map->footprintFits(*row.footprint, map->getTile(row.anchor)), row.fits);
  }
  // A missing anchor tile is refused before the cells matter, even for the empty footprint.
  EXPECT_FALSE(map->footprintFits(none, nullptr));
}

TEST_F(HexMapSpawnsTest, ATwoTileUnitGoesToTheNearestRingTileWhereBothCellsAreFree) {
  EXPECT_EQ(anchorFor(twoTiles, {5, 5}), (Coordinate{5, 5}));
  standOn(6, 5);  // its second cell
  // Ring 1 from the west, then north-east, east...: (4, 5) fits first.
  EXPECT_EQ(anchorFor(twoTiles, {5, 5}), (Coordinate{4, 5}));
  // Takes the anchor cell of the previous answer, so the search has to move further round the
  // ring.
  standOn(4, 5);
  standOn(3, 5);
  // Next on ring 1, north-east of its start: (5, 6) with (6, 6).
  EXPECT_EQ(anchorFor(twoTiles, {5, 5}), (Coordinate{5, 6}));
}

TEST_F(HexMapSpawnsTest, OnAFullMapTheSearchEndsWithOneLogLine) {
  // A unit on each of the 120 tiles makes every ring fail, so the search has to end by itself once
  // the map is used up.
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 10; ++y) standOn(x, y);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(anchorFor(oneTile, {4, 4}), (Coordinate{-1, -1}));
  // The failed search reaches the caller as a null unit, so the result has to be tested before
  // use.
  EXPECT_EQ(map->spawnUnitNear(kWagon, "", "", {4, 4}), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Gx: HexMap: no tile of the map fits a unit's footprint near (4, 4)\n"), std::string::npos);
}

// The answer is a pointer into level.points, so a later push_back may leave earlier answers
// dangling; first and taken are not used after one.
TEST_F(HexMapSpawnsTest, NamedPositionsAnswerByNameOrAtRandomWithTheirErrors) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(map->getNamedPosition("camp"), nullptr);
  level.points = {{"camp", 2, 2}, {"ford", 6, 4}, {"hill", 9, 7}};
  EXPECT_EQ(map->getNamedPosition("ford"), &level.points[1]);
  // Names match by case. The comparison below is on the whole output, which also shows that the
  // successful lookup of "ford" prints nothing.
  EXPECT_EQ(map->getNamedPosition("Ford"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Gx: Error: getNamedPosition() : positionName=camp : namedPositions.size == 0\n"
            "Gx: Error: position name not available in level data! : positionName=Ford\n");

  // "random": shuffled with the global generator, the last free one visited is taken.
  RandomGenerator::getGlobal() = RandomGenerator(3);
  const LevelPoint* first = map->getNamedPosition("random");
  EXPECT_NE(RandomGenerator::getGlobal().getState(), RandomGenerator(3).getState())
      << "drawn from the global generator";
  RandomGenerator::getGlobal() = RandomGenerator(3);
  EXPECT_EQ(map->getNamedPosition("random"), first) << "the same seed, the same place";
  // Occupies all three places, so no free one is left to prefer; the answer must still be a place
  // rather than null.
  for (const LevelPoint& point : level.points) standOn(point.x, point.y);
  const LevelPoint* taken = map->getNamedPosition("random");
  EXPECT_NE(taken, nullptr) << "all taken: the first of the order";
  // Column 40 lies outside the 12 columns, so this point has no tile, and the random answer
  // becomes null although the other three places are on the map.
  level.points.push_back({"beyond", 40, 4});
  EXPECT_EQ(map->getNamedPosition("random"), nullptr);
}

// A drop tile is judged by its distance from the target and by the human units beside it. Occupied
// and fogged tiles are passed over, and a target off the map gives null.
TEST_F(HexMapSpawnsTest, ADropGoesNearAndNextToTheHumanSideWhereNothingStands) {
  Player* human = new SidePlayer(false);
  players.push_back(human);
  for (int x = 0; x < 12; ++x) {
    // A first argument of true hides a tile, as done to (6, 5) further down, so this lifts the fog
    // from the whole map.
    for (int y = 0; y < 10; ++y) map->getTile(x, y)->changeVisibility(false, false);
  }
  EXPECT_EQ(map->calculateDropSpawnTile({5, 5}), map->getTile(5, 5)) << "the tile itself, distance 0";
  standOn(5, 5);
  // Distance 1 everywhere; the one beside the human's unit east of it scores 35.
  standOn(7, 5, human);
  // Of the six tiles around (5, 5), only (6, 5) also touches the human's unit on (7, 5), which
  // makes it the one winner.
  EXPECT_EQ(map->calculateDropSpawnTile({5, 5}), map->getTile(6, 5));
  map->getTile(6, 5)->changeVisibility(true, false);  // hidden in the fog
  // Which tile comes next is left open; the test only asks for a tile other than the fogged one.
  const HexTile* next = map->calculateDropSpawnTile({5, 5});
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, map->getTile(6, 5));
  EXPECT_EQ(map->calculateDropSpawnTile({40, 5}), nullptr);
}

// Expects the units first and the interactables after them. The flag decides whether names with
// the suffix "_spawn" count as well.
TEST_F(HexMapSpawnsTest, ObjectsByNameAreTheLivingUnitsOfThatNameThenTheInteractables) {
  Player* red = makePlayer("red");
  MapTestUnit* chief = standOn(2, 2, red);
  chief->setName("chief");
  MapTestUnit* spawned = standOn(3, 2, red);
  spawned->setName("chief_spawn");
  MapTestUnit* fallen = standOn(4, 2, red);
  fallen->setName("chief");
  // A unit in state 2 is missing from both lists below although its name matches.
  fallen->setState(2);
  auto* statue = new MapObject();
  statue->init(nullptr);
  mapServices.interactables = {statue};
  // An interactable's name comes from the services, not from the object, so it has to be entered
  // here.
  mapServices.names[statue] = "chief";
  EXPECT_EQ(map->findMapObjectsByName("chief", false),
            (std::vector<MapObject*>{chief->getMapRepresentation(), statue}));
  EXPECT_EQ(map->findMapObjectsByName("chief", true),
            (std::vector<MapObject*>{chief->getMapRepresentation(), spawned->getMapRepresentation(), statue}));
  statue->release();
}

// Expects shares of 75, 15 and 10 percent: 3000, 600 and 400 of 4000 draws. The tolerances are
// more than four standard deviations wide (about 27, 23 and 19), so they catch a wrong weight
// rather than ordinary scatter.
TEST(LootKindChooserTest, ACurrencyIsDrawnByItsShareOfTheWeights) {
  LootKindChooser chooser;
  std::map<Currency, int> drawn;
  RandomGenerator::getGlobal() = RandomGenerator(77);
  for (int i = 0; i < 4000; ++i) ++drawn[chooser()];
  EXPECT_NEAR(drawn[kCurrencyGold], 3000, 150);
  EXPECT_NEAR(drawn[kCurrencyHealthPotion], 600, 100);
  EXPECT_NEAR(drawn[kCurrencyManaPotion], 400, 100);
  const LootKindChooser gold = LootKindChooser::onlyGold();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(gold(), kCurrencyGold);
  // This test has no fixture whose TearDown would reseed the generator, so it does so itself.
  RandomGenerator::seedGlobal();
}

}  // namespace
}  // namespace vorrak::test
