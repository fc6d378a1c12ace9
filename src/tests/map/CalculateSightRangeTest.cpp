/*
 * Places units with a sight component on small maps, sends them tasks and checks which tiles they
 * see, how often each tile is counted as seen and what each player has explored. The unit keeps
 * its list of seen tiles in its context, while the counters live on the tiles and cover only the
 * active player's units. Both have to stay in step when units spawn, recompute, leave or the turn
 * passes. The last test compares the area reveal with a plain recursion on random maps.
 */
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "core/HexRange.h"
#include "core/RandomGenerator.h"
#include "data/UnitData.h"
#include "map/CalculateSightRange.h"
#include "map/IFogCell.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

class SightTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Definition 0 keeps the default class and definition 1 gets class 5; addSeeingUnit() picks
    // between them by index.
    levelStores().units = std::vector<UnitData>(2);
    levelStores().units[1].unitClass = 5;
  }
  void TearDown() override {
    UnitData::clearTable();
    BattleTest::TearDown();
  }

  /// A unit with its sight component; class 0 blocks tiles and gains from terrain, class 5 not.
  Unit* addSeeingUnit(Player* player, int x, int y, int sight, int definition = 0) {
    Unit* unit = addUnit(player, x, y);
    unit->setDataIndex(definition);
    // Stat 6 is the sight radius. Nothing is seen yet after this set-up; the component computes
    // when a task such as the spawn arrives.
    unit->setStat(6, static_cast<float>(sight));
    unit->addComponent(CalculateSightRange::create(unit));
    return unit;
  }
  std::map<Coordinate, int> counters() const {
    std::map<Coordinate, int> result;
    for (int x = 0; x < map->getWidth(); ++x) {
      for (int y = 0; y < map->getHeight(); ++y) {
        // Tiles with a count of zero are left out, so an empty map means that nothing is counted
        // anywhere.
        if (int count = tile(x, y)->getSightCounter()) result[{x, y}] = count;
      }
    }
    return result;
  }
  static std::set<Coordinate> seenPositions(Unit* unit) {
    std::set<Coordinate> positions;
    auto* tiles = dynamic_cast<gx::GxArray*>(unit->getContext()->getObject(kKeyUnitSightRange));
    // A unit without a stored list gives an empty set, the same as one that sees nothing.
    for (unsigned int i = 0; tiles && i < tiles->count(); ++i) {
      positions.insert(dynamic_cast<HexTile*>(tiles->objectAtIndex(i))->getTilePosition());
    }
    return positions;
  }
  static void send(Unit* unit, int task) { unit->executeTask(TaskData(task)); }
};

// Drops positions off the map, which an area near the border contains, before it is compared with
// real tiles.
std::set<Coordinate> withinMap(const std::set<Coordinate>& area, int width, int height) {
  std::set<Coordinate> inside;
  for (const Coordinate& position : area) {
    if (position.x >= 0 && position.y >= 0 && position.x < width && position.y < height) inside.insert(position);
  }
  return inside;
}

// Seeing and counting are separate: the inactive player's unit keeps its tiles and is noted on
// them as a spotter, but raises no counter and explores nothing.
TEST_F(SightTest, AnInactivePlayersUnitObservesItsTilesButCountsNothing) {
  makeMap(9, 9);
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", true);
  setActive(red);
  Unit* watcher = addSeeingUnit(blue, 4, 4, 2);
  send(watcher, OBJECT_TASK_UNIT_SPAWNED);
  EXPECT_EQ(seenPositions(watcher), collectTilesAround({4, 4}, 2));
  EXPECT_TRUE(tile(3, 3)->isSpottedBy(watcher));
  EXPECT_TRUE(counters().empty());
  EXPECT_FALSE(tile(4, 4)->isExploredBy(blue));

  Unit* scout = addSeeingUnit(red, 1, 1, 1);
  send(scout, OBJECT_TASK_UNIT_SPAWNED);
  std::map<Coordinate, int> expected;
  for (const Coordinate& position : collectTilesAround({1, 1}, 1)) expected[position] = 1;
  EXPECT_EQ(counters(), expected);
  EXPECT_TRUE(tile(0, 1)->isExploredBy(red));
}

// A recomputation has to take off exactly what it put on before, or the counters would creep up
// with each task.
TEST_F(SightTest, RecomputingWithoutAChangeLeavesEveryCounter) {
  makeMap(9, 9);
  Player* red = addPlayer("red", false);
  setActive(red);
  Unit* first = addSeeingUnit(red, 3, 3, 2);
  Unit* second = addSeeingUnit(red, 4, 4, 2);
  send(first, OBJECT_TASK_UNIT_SPAWNED);
  send(second, OBJECT_TASK_UNIT_SPAWNED);
  const std::map<Coordinate, int> before = counters();
  EXPECT_EQ(before.at({4, 3}), 2) << "seen by both";
  send(first, OBJECT_TASK_RECALCULATE_SIGHT);
  send(first, OBJECT_TASK_TILE_LEFT);
  EXPECT_EQ(counters(), before);
  EXPECT_EQ(seenPositions(first), collectTilesAround({3, 3}, 2));

  // Task 104 drops the tiles without taking them off; task 2 takes them off and sees nothing.
  send(second, OBJECT_TASK_SIGHT_CHANGED);
  // The second unit's old tiles were forgotten while still counted, and then counted again: 2 from
  // it and 1 from the first unit make 3.
  EXPECT_EQ(counters().at({4, 3}), 3);
  send(first, OBJECT_TASK_UNIT_REMOVED);
  EXPECT_TRUE(seenPositions(first).empty());
  EXPECT_FALSE(tile(3, 3)->isSpottedBy(first));
  // Only the first unit's single count comes off, 3 − 1 = 2.
  EXPECT_EQ(counters().at({4, 3}), 2);
}

// The counters belong to whoever is active. After the switch each unit gets the task: the red one
// gives its counts back and the blue one adds its own.
TEST_F(SightTest, TheTurnSwitchMovesTheCountsToTheNewActivePlayer) {
  makeMap(9, 9);
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", false);
  setActive(red);
  Unit* redUnit = addSeeingUnit(red, 2, 2, 1);
  Unit* blueUnit = addSeeingUnit(blue, 6, 6, 1);
  for (Unit* unit : {redUnit, blueUnit}) send(unit, OBJECT_TASK_UNIT_SPAWNED);
  EXPECT_EQ(counters().count({2, 2}), 1u);
  setActive(blue);
  for (Unit* unit : {redUnit, blueUnit}) send(unit, OBJECT_TASK_TURN_CHANGED);
  std::map<Coordinate, int> expected;
  for (const Coordinate& position : collectTilesAround({6, 6}, 1)) expected[position] = 1;
  EXPECT_EQ(counters(), expected);
  EXPECT_TRUE(tile(2, 2)->isExploredBy(red)) << "explored stays explored";
}

// The hill adds one to the sight radius, 3 to 4, but only for the class that blocks tiles. The map
// of 13 × 13 leaves room for the larger area around (6, 6), so nothing is cut off at the border.
TEST_F(SightTest, OnlyUnitsThatBlockTilesGainFromTheTerrain) {
  struct Row {
    const char* name;
    int32_t ground;
    int definition;
    int radius;
  };
  const std::vector<Row> rows = {
      {"building on a hill", kHill, 0, 4},
      {"non-blocking unit on a hill", kHill, 1, 3},
      {"building on plain", kPlain, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<int32_t> types(13 * 13, kPlain);
    // Tiles are stored row by row, y × width + x, so this is (6, 6).
    types[6 * 13 + 6] = row.ground;
    makeMap(13, 13, types);
    Player* red = addPlayer("red", false);
    setActive(red);
    Unit* unit = addSeeingUnit(red, 6, 6, 3, row.definition);
    send(unit, OBJECT_TASK_UNIT_SPAWNED);
    EXPECT_EQ(seenPositions(unit), collectTilesAround({6, 6}, row.radius));
    // The unit gives up its tiles while they still exist; the next row builds a new map.
    send(unit, OBJECT_TASK_UNIT_REMOVED);
    dropMap();
  }
}

TEST_F(SightTest, AUnitThatCannotSeeKeepsNothing) {
  makeMap(5, 5);
  Player* red = addPlayer("red", false);
  setActive(red);
  Unit* blind = addSeeingUnit(red, 2, 2, 0);
  send(blind, OBJECT_TASK_UNIT_SPAWNED);
  EXPECT_TRUE(seenPositions(blind).empty());
  // Has a sight of 2, so only being carried can explain that it sees nothing.
  Unit* carried = addSeeingUnit(red, 1, 1, 2);
  carried->setCarrier(blind);
  send(carried, OBJECT_TASK_UNIT_SPAWNED);
  EXPECT_TRUE(seenPositions(carried).empty());
  carried->setCarrier(nullptr);
  EXPECT_TRUE(counters().empty());
}

// The blue unit covers (3, 4), (4, 4) and (5, 4). The scout's radius of 2 reaches just the first,
// and the other two are added, with counter, exploration and spotter like any seen tile.
TEST_F(SightTest, AMultiTileUnitInSightIsRevealedWhole) {
  makeMap(9, 9);
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", true);
  setActive(red);
  addUnit(blue, 3, 4, {{0, 0}, {1, 0}, {2, 0}});
  Unit* scout = addSeeingUnit(red, 1, 4, 2);
  send(scout, OBJECT_TASK_UNIT_SPAWNED);
  std::set<Coordinate> expected = collectTilesAround({1, 4}, 2);
  expected.insert({4, 4});
  expected.insert({5, 4});
  // The area around x = 1 with radius 2 extends past the left edge, hence the clipping.
  EXPECT_EQ(seenPositions(scout), withinMap(expected, 9, 9));
  EXPECT_EQ(tile(5, 4)->getSightCounter(), 1);
  EXPECT_TRUE(tile(5, 4)->isExploredBy(red));
  EXPECT_TRUE(tile(5, 4)->isSpottedBy(scout));
}

// Counts the fog refreshes of a tile.
class CountingFog : public IFogCell {
 public:
  void setClear(bool clear) override {}
  // A refresh is counted here only; setClear() adds nothing, so one refresh can't count twice.
  void setExplored(bool explored) override { ++refreshes; }
  int refreshes = 0;
};

// The area reveal as first written down: every branch into all six neighbours until its depth
// is used up.
void exploreByRecursion(HexMap* map, HexTile* tile, Player* player, int depth) {
  if (!tile) return;
  // An explored tile ends a branch only when the depth is used up. With depth left the branch goes
  // on through it, since unexplored tiles may lie behind.
  if (depth <= 0 && tile->isExploredBy(player)) return;
  tile->setExploredBy(player, true);
  if (tile->isHidden()) tile->refreshFog();
  if (depth <= 0) return;
  for (int direction = 0; direction < 6; ++direction) {
    exploreByRecursion(map, map->getNeighbourTile(tile->getTileX(), tile->getTileY(), direction), player, depth - 1);
  }
}

// The recursion can reach a tile along many ways and serves as the reference for the result;
// exploreAround() must give the same result with at most one refresh per tile.
TEST_F(SightTest, ExploringAroundReachesWhatTheRecursionReachesVisitingEachTileOnce) {
  // The fixed seed gives the same maps in each run, so a failing round can be repeated.
  RandomGenerator random(4711);
  for (int round = 0; round < 12; ++round) {
    const int width = 3 + random.nextInt(7);
    const int height = 3 + random.nextInt(7);
    makeMap(width, height);
    Player* red = addPlayer("red", false);
    // Sized once and not grown afterwards, because the tiles keep pointers to its elements.
    std::vector<CountingFog> fog(static_cast<size_t>(width * height));
    std::vector<bool> start(fog.size());
    for (int i = 0; i < width * height; ++i) {
      HexTile* cell = tile(i % width, i / width);
      cell->setFogTile(&fog[static_cast<size_t>(i)]);
      if (random.nextInt(3) == 0) cell->setExploredBy(red, true);
      if (random.nextInt(4) == 0) cell->changeVisibility(false, false);
      start[static_cast<size_t>(i)] = cell->isExploredBy(red);
    }
    const Coordinate centre{random.nextInt(width - 1), random.nextInt(height - 1)};
    // The subtraction lets the depth fall to 0 and −1, where at most the centre tile itself is
    // explored.
    const int depth = random.nextInt(4) - 1;
    SCOPED_TRACE(testing::Message() << "round " << round << " depth " << depth);

    // Restores the starting exploration and clears the refresh counts before each run, so both
    // ways begin alike. It records whether a tile was refreshed and not how often, as the
    // recursion may refresh one more than once.
    auto run = [&](const std::function<void()>& explore) {
      std::vector<std::pair<uint32_t, bool>> outcome;
      for (int i = 0; i < width * height; ++i) {
        fog[static_cast<size_t>(i)].refreshes = 0;
        tile(i % width, i / width)->setExploredBy(red, start[static_cast<size_t>(i)]);
      }
      explore();
      for (int i = 0; i < width * height; ++i) {
        outcome.emplace_back(tile(i % width, i / width)->getExploredMask(), fog[static_cast<size_t>(i)].refreshes > 0);
      }
      return outcome;
    };
    const auto expected = run([&] { exploreByRecursion(map, tile(centre.x, centre.y), red, depth); });
    // Has to run second: the check below reads the counts left by the latest run.
    const auto actual = run([&] { exploreAround(map, tile(centre.x, centre.y), red, depth); });
    EXPECT_EQ(actual, expected);
    for (const CountingFog& cell : fog) EXPECT_LE(cell.refreshes, 1) << "each tile once";

    // Detaches the fog cells, which end with this round, before the map is dropped.
    for (int i = 0; i < width * height; ++i) tile(i % width, i / width)->setFogTile(nullptr);
    dropMap();
  }
  // Must return without touching its null arguments; getting past this call is the whole check.
  exploreAround(nullptr, nullptr, nullptr, 3);
}

}  // namespace
}  // namespace vorrak::test
