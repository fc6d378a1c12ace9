/*
 * Checks findPath, canEnterAt and the flood functions behind explore in two ways: against small
 * maps with results worked out by hand, and against a reference that asks canEnterAt about one
 * tile at a time. The reference is a rules object handed to searchPath and floodFrom, whose
 * answers must equal those of findPath and explore in status, cost, steps and order of reports.
 * Tests build the map first, then place units, then search, since a search starts from a unit or
 * object on that map. The later tests change the map between searches, compare the sorted tile
 * lists with a set, and search from inside a flood.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "core/HexRange.h"
#include "core/MapObject.h"
#include "map/PathFinder.h"
#include "core/RandomGenerator.h"
#include "map/HexMap.h"
#include "map/HexTile.h"

namespace vorrak::test {
namespace {

using Tiles = std::vector<Coordinate>;

// The enter rule asked tile by tile through canEnterAt, as the path finder states it, with the
// way costs of the unit or of the tile type: what findPath and explore must agree with.
class PathFinderEnterRuleByTile : public PathSearchRules {
 public:
  // The flags are used as given, so the caller adds the bits that make the rule match the search
  // compared: 0x14 beside findPath, 0x16 beside explore. A flood has no target and passes (-1,
  // -1), which equals no tile of the map.
  PathFinderEnterRuleByTile(HexMap* map, Unit* unit, Coordinate target, int flags, bool unitCosts)
      : m_map(map), m_unit(unit), m_source(unit), m_target(target), m_flags(flags), m_unitCosts(unitCosts) {}
  int getWidth() const override { return m_map->getWidth(); }
  int getHeight() const override { return m_map->getHeight(); }
  bool canStepOn(const Coordinate& tile) const override {
    return canEnterAt(tile.x, tile.y, m_source, m_target.x, m_target.y, m_flags);
  }
  // Path comparisons ask for the unit's own way cost, flood comparisons for that of the tile type
  // with no unit given. Swapping the two would compare different prices.
  int getStepCost(const Coordinate& tile) const override {
    return m_unitCosts ? m_map->getWayCost(tile.x, tile.y, m_unit) : m_map->getTile(tile)->getWayCost(nullptr);
  }

 private:
  HexMap* m_map;
  Unit* m_unit;
  // Mutable because canStepOn is const, yet hands this object on to canEnterAt.
  mutable PathFinderSourceUnit m_source;
  Coordinate m_target;
  int m_flags;
  bool m_unitCosts;
};

// Keeps each report in the order it arrives, repeats included, so comparing two lists also checks
// the order and the number of reports.
class PathFinderRecordingFlood : public FloodListener {
 public:
  void reached(const Coordinate& tile, int cost, const PathFinderContext& context) override {
    reports.push_back({tile, cost});
  }
  std::vector<std::pair<Coordinate, int>> reports;
};

class PathFinderTest : public BattleTest {
 protected:
  /// What the flood reports the unit's footprint covering, as a set orders them.
  static TileList setOfReachedTiles(Unit* unit, int budget, int flags) {
    PathFinderSourceUnit source(unit);
    PathFinderVisitor_CollectWithDistance reports;
    explore(reports, source, budget, flags);
    TileSet reached;
    // A set does not replace an entry it already holds, so of two tiles that sort as equal the one
    // reported first stays.
    for (const auto& entry : reports.getEntries()) reached.insert(entry.first);
    return TileList(reached.begin(), reached.end());
  }
  // Reads the position each tile states for itself, not the place where the map holds it.
  Tiles positions(const TileList& tiles) {
    Tiles result;
    for (HexTile* reached : tiles) result.push_back(reached->getTilePosition());
    return result;
  }
};

TEST_F(PathFinderTest, PathsFollowTheMapsWayCostsAndItsEnterRule) {
  // Column by column on a 5 x 3 map: a river across column 2 but for its bottom row, forest at
  // (1, 2).
  makeMap(5, 3,
          {kPlain, kPlain, kPlain, kPlain, kPlain, kForest, kRiver, kRiver, kPlain, kPlain, kPlain, kPlain, kPlain,
           kPlain, kPlain});
  Player* red = addPlayer("red", false);
  Unit* walker = addUnit(red, 0, 0);
  struct Row {
    const char* name;
    Coordinate target;
    int status, cost;
    size_t steps;
  };
  const std::vector<Row> rows = {
      {"own tile", {0, 0}, PathSearchResult::kFound, 0, 0},
      {"around the river, not through the forest", {4, 0}, PathSearchResult::kFound, 6, 6},
      {"into the river", {2, 1}, PathSearchResult::kNotFound, 0, 0},
      {"off the map", {7, 0}, PathSearchResult::kNotFound, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Going through the forest takes six steps as well, for example by (0, 1), (1, 2) and (2, 2),
    // but costs 7 because forest counts 2. The expected cost of 6 therefore proves that cost
    // decides, not the number of steps.
    const PathSearchResult result = findPath(walker, 0, 0, row.target.x, row.target.y, 1, 0, 0);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.cost, row.cost);
    ASSERT_EQ(result.steps.size(), row.steps);
    Coordinate from{0, 0};
    for (const Coordinate& step : result.steps) {
      // The steps leave out the start and end with the target, so the first one must already be a
      // neighbour of (0, 0). This is also why the path to the own tile has no steps.
      EXPECT_EQ(hexDistance(from, step), 1);
      EXPECT_EQ(tile(step.x, step.y)->getTileTypeIndex(), kPlain);
      from = step;
    }
    if (!result.steps.empty()) EXPECT_EQ(result.steps.back(), row.target);
  }
  // The limit keeps the cost of a path it refuses.
  const PathSearchResult refused = findPath(walker, 0, 0, 4, 0, 0, 5, 0);
  // The trip to (4, 0) costs 6, over the limit of 5: the status and the empty steps refuse it
  // while the cost still tells what it would have taken.
  EXPECT_EQ(refused.status, PathSearchResult::kNotFound);
  EXPECT_EQ(refused.cost, 6);
  EXPECT_TRUE(refused.steps.empty());
}

TEST_F(PathFinderTest, ATileWhereAnotherUnitStandsFailsAtTheTargetTest) {
  makeMap(4, 4);
  lightAllTiles();
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", false);
  Unit* walker = addUnit(red, 0, 0);
  addUnit(blue, 2, 2);
  const PathSearchResult result = findPath(walker, 0, 0, 2, 2, 1, 0, 6);
  EXPECT_EQ(result.status, PathSearchResult::kNotFound);
  // Cost 0 sets this refusal apart from one by the limit, which reports the cost of the path it
  // found.
  EXPECT_EQ(result.cost, 0);
  EXPECT_TRUE(result.steps.empty());
  PathFinderSourceUnit source(walker);
  EXPECT_FALSE(canEnterAt(-1, 0, source, -1, 0, 0));
  // With the same flags a free tile can be entered, so it is the blue unit that closes (2, 2).
  EXPECT_TRUE(canEnterAt(1, 1, source, 1, 1, 6));
}

TEST_F(PathFinderTest, AFloodReportsATileAgainWhenItsCostImproves) {
  // A two-tile unit on (1, 1) and (2, 1): stepping onto the swamp (1, 0) covers (2, 0) at cost 3,
  // stepping onto the forest (2, 0) covers it again at cost 2.
  std::vector<int32_t> types(6 * 4, kPlain);
  // Types are stored column by column, so tile (x, y) of this map, four rows high, is at x * 4 +
  // y.
  types[1 * 4 + 0] = kSwamp;
  types[2 * 4 + 0] = kForest;
  makeMap(6, 4, types);
  Unit* wide = addUnit(addPlayer("red", false), 1, 1, {{0, 0}, {1, 0}});
  PathFinderSourceUnit source(wide);
  PathFinderVisitor_CollectWithDistance visitor;
  explore(visitor, source, 3, 0);
  std::vector<int> costsOfTile;
  for (const auto& entry : visitor.getEntries()) {
    // The unit also stands on (2, 1), but the flood reports only its anchor at cost 0; the whole
    // footprint counts from the first step on.
    if (entry.second == 0) EXPECT_EQ(entry.first, tile(1, 1)) << "the start is reported as one tile";
    if (entry.first == tile(2, 0)) costsOfTile.push_back(entry.second);
  }
  // The dearer report comes first: tiles are reported as they are reached, not in order of cost,
  // so a listener must expect a later, lower cost for the same tile.
  EXPECT_EQ(costsOfTile, (std::vector<int>{3, 2}));
}

TEST_F(PathFinderTest, TheBudgetLimitsWhatIsReported) {
  makeMap(5, 5);
  Unit* walker = addUnit(addPlayer("red", false), 2, 2);
  // This stat sets what an action point is worth here: with 2, one point gives a budget of 2. On
  // open plain that covers 1 + 6 + 12 = 19 tiles around (2, 2).
  walker->setStat(5, 2);
  EXPECT_EQ(positions(collectReachableTiles(walker, 0, 0)), (Tiles{{2, 2}}));
  // One action point buys two steps of plain; the set walks row by row.
  const TileList reached = collectReachableTilesForActionPoints(walker, 1, 0);
  std::set<Coordinate> expected;
  for (const Coordinate& position : collectTilesAround({2, 2}, 2)) {
    if (map->getTile(position)) expected.insert(position);
  }
  const Tiles walked = positions(reached);
  EXPECT_EQ(std::set<Coordinate>(walked.begin(), walked.end()), expected);
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
}

TEST_F(PathFinderTest, ExploredAndSeenTilesFilterTheFlood) {
  // In a single row each tile is reached only through the one before it, so a tile that a flag
  // shuts out also cuts off those behind it. The budget of 10 is more than the four steps need,
  // which leaves the flags as the only limit.
  makeMap(5, 1);
  Player* red = addPlayer("red", false);
  Unit* scout = addUnit(red, 0, 0);
  // (1, 0) seen, (2, 0) explored but out of sight, (3, 0) and (4, 0) never explored.
  tile(1, 0)->changeVisibility(false, false);
  tile(2, 0)->setExploredBy(red, true);
  struct Row {
    int flags;
    Tiles reached;
  };
  const std::vector<Row> rows = {
      {0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {kPathSkipUnexplored, {{0, 0}, {1, 0}, {2, 0}}},
      {kPathSkipRemembered, {{0, 0}, {1, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    EXPECT_EQ(positions(collectReachableTiles(scout, 10, row.flags)), row.reached);
  }
}

TEST_F(PathFinderTest, AMapObjectFloodsFromItsOwnTile) {
  makeMap(3, 1, {kPlain, kForest, kPlain});
  // The object is never added to the map; the flood needs only its tile position. The test owns
  // the reference made by new and gives it back at the end.
  MapObject* chest = new MapObject();
  chest->init(nullptr);
  chest->setTilePosition(0, 0);
  const auto entries = collectReachableTilesWithDistance(chest, 4, 0x8);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], std::make_pair(tile(0, 0), 0));
  // Entering the forest costs 2 and the plain behind it 1 more, which gives 2 and 3, within the
  // budget of 4.
  EXPECT_EQ(entries[1], std::make_pair(tile(1, 0), 2));
  EXPECT_EQ(entries[2], std::make_pair(tile(2, 0), 3));
  chest->release();
}

TEST_F(PathFinderTest, AVisitorBuildsTheCheapestPathKnownWhenATileIsReached) {
  makeMap(4, 3);
  Unit* walker = addUnit(addPlayer("red", false), 0, 0);
  PathFinderSourceUnit source(walker);
  std::vector<Tiles> stepsToCorner;
  PathFinderVisitor_Callback visitor([&](HexTile* reached, int cost, const PathFinderContext& context) {
    if (reached == tile(3, 2)) stepsToCorner.push_back(context.collectSteps({3, 2}));
    // A tile off the map has no path, and asking for one gives an empty list.
    EXPECT_TRUE(context.collectSteps({-1, 0}).empty());
  });
  explore(visitor, source, 10, 0);
  ASSERT_EQ(stepsToCorner.size(), 1u);
  const PathSearchResult cheapest = findPath(walker, 0, 0, 3, 2, 1, 0, 0);
  // Only the lengths are compared, because several paths of four steps lead to the corner and the
  // two searches may choose different ones.
  EXPECT_EQ(stepsToCorner[0].size(), cheapest.steps.size());
  EXPECT_EQ(stepsToCorner[0].back(), (Coordinate{3, 2}));
}

// Random maps with other units standing about, walkers of one to three tiles anchored on even
// and odd rows, and the flags the game searches with: findPath and explore answer as the enter
// rule asked of every tile would.
TEST_F(PathFinderTest, PathsAndFloodsMatchTheEnterRuleAskedTileByTileOnRandomMaps) {
  const std::vector<Tiles> footprints = {{{0, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}};
  const int flagChoices[] = {0, 0x2, 0x8, 0x6};
  // The fixed seed gives the same maps on each run. Adding, removing or reordering a draw changes
  // all the maps after it.
  RandomGenerator random(20261217);
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", false);
  for (int round = 0; round < 24; ++round) {
    const int width = 6 + random.nextInt(7);
    const int height = 6 + random.nextInt(7);
    std::vector<int32_t> types(static_cast<size_t>(width * height));
    for (int32_t& type : types) {
      const int draw = random.nextInt(10);
      // Of ten draws, 0 and 1 give river, 2 and 3 forest, 4 swamp and 5 to 9 plain, so about half
      // of the map is plain.
      type = draw < 2 ? kRiver : draw < 4 ? kForest : draw < 5 ? kSwamp : kPlain;
    }
    makeMap(width, height, types);
    if (round % 2 == 0) lightAllTiles();
    const Tiles& footprint = footprints[static_cast<size_t>(round) % footprints.size()];
    // Drawing from one less than the size leaves room for the footprint: on a map 6 wide x is at
    // most 4, so its tile at x + 1 still lies on the map.
    const Coordinate start{random.nextInt(width - 1), random.nextInt(height - 1)};
    Unit* walker = addUnit(red, start.x, start.y, footprint);
    for (int others = 0; others < 4; ++others) {
      const Coordinate at{random.nextInt(width), random.nextInt(height)};
      // Draws on the start or next to it are dropped, as the walker's other tiles lie there; a
      // round may thus have fewer than four blue units.
      if (hexDistance(at, start) > 1) addUnit(blue, at.x, at.y);
    }
    const int flags = flagChoices[random.nextInt(4)];
    SCOPED_TRACE(testing::Message() << "round " << round << ", flags " << flags << ", footprint of "
                                    << footprint.size() << " from " << start.x << "," << start.y);

    for (int query = 0; query < 8; ++query) {
      const Coordinate target{random.nextInt(width), random.nextInt(height)};
      SCOPED_TRACE(testing::Message() << "to " << target.x << "," << target.y);
      PathSearchResult expected;
      PathFinderSourceUnit source(walker);
      // When the rule refuses the target, expected keeps its default values and findPath must
      // return just those. The start is let through without asking, since a path to the own tile
      // is always found.
      if (target == start || canEnterAt(target.x, target.y, source, target.x, target.y, flags)) {
        expected = searchPath(PathFinderEnterRuleByTile(map, walker, target, flags | 0x14, true), start, target, true, 0);
      }
      const PathSearchResult found = findPath(walker, start.x, start.y, target.x, target.y, 1, 0, flags);
      EXPECT_EQ(found.status, expected.status);
      EXPECT_EQ(found.cost, expected.cost);
      EXPECT_EQ(found.steps, expected.steps);
    }

    const int budget = random.nextInt(10);
    PathFinderRecordingFlood expected;
    floodFrom(PathFinderEnterRuleByTile(map, walker, {-1, -1}, flags | 0x16, false), start, budget, expected);
    std::vector<std::pair<Coordinate, int>> reported;
    PathFinderVisitor_Callback visitor([&](HexTile* reached, int cost, const PathFinderContext&) {
      reported.push_back({reached->getTilePosition(), cost});
    });
    PathFinderSourceUnit source(walker);
    explore(visitor, source, budget, flags);
    EXPECT_EQ(reported, expected.reports);
    EXPECT_EQ(collectReachableTiles(walker, budget, flags), setOfReachedTiles(walker, budget, flags));
  }
}

// The searches read the map from a compact grid kept beside it: each change to a tile's type, to
// the units on it or to the map's tiles shows in the next search.
TEST_F(PathFinderTest, TheSearchesSeeEveryChangeOfTheMapSinceTheLastSearch) {
  makeMap(6, 2);
  lightAllTiles();
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", false);
  Unit* walker = addUnit(red, 0, 0);
  // Compares both searches with the reference, which asks the map's tiles anew each time, then
  // returns the status of the path to (5, 0) so that a caller can also state what the change
  // should have done.
  const auto expectAsTileByTile = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const Coordinate target : {Coordinate{5, 0}, Coordinate{3, 1}}) {
      PathSearchResult expected;
      PathFinderSourceUnit source(walker);
      if (canEnterAt(target.x, target.y, source, target.x, target.y, 0)) {
        expected = searchPath(PathFinderEnterRuleByTile(map, walker, target, 0x14, true), {0, 0}, target, true, 0);
      }
      const PathSearchResult found = findPath(walker, 0, 0, target.x, target.y, 1, 0, 0);
      EXPECT_EQ(found.status, expected.status);
      EXPECT_EQ(found.cost, expected.cost);
      EXPECT_EQ(found.steps, expected.steps);
    }
    PathFinderRecordingFlood expected;
    floodFrom(PathFinderEnterRuleByTile(map, walker, {-1, -1}, 0x16, false), {0, 0}, 8, expected);
    std::vector<std::pair<Coordinate, int>> reported;
    PathFinderVisitor_Callback visitor([&](HexTile* reached, int cost, const PathFinderContext&) {
      reported.push_back({reached->getTilePosition(), cost});
    });
    PathFinderSourceUnit source(walker);
    explore(visitor, source, 8, 0);
    EXPECT_EQ(reported, expected.reports);
    return findPath(walker, 0, 0, 5, 0, 1, 0, 0).status;
  };
  // This first search comes before any change, so whatever it keeps of the map must be brought up
  // to date for the calls that follow.
  EXPECT_EQ(expectAsTileByTile("open"), PathSearchResult::kFound);
  tile(2, 0)->setTileType(kRiver);
  tile(2, 1)->setTileType(kRiver);
  EXPECT_EQ(expectAsTileByTile("a river across"), PathSearchResult::kNotFound);
  // (2, 0) stays a river, so from here on (2, 1) is the only way across column 2.
  tile(2, 1)->resetTileType();
  EXPECT_EQ(expectAsTileByTile("a ford"), PathSearchResult::kFound);
  Unit* guard = addUnit(blue, 2, 1);
  // No status is stated for the two steps with the guard; they need only agree with the enter
  // rule.
  expectAsTileByTile("a guard on the ford");
  moveUnit(guard, 4, 0);
  expectAsTileByTile("the guard moved on");
  map->vacateTiles(guard);
  EXPECT_EQ(expectAsTileByTile("the guard gone"), PathSearchResult::kFound);
  map->removeChild(tile(2, 1), true);
  EXPECT_EQ(expectAsTileByTile("the ford's tile gone"), PathSearchResult::kNotFound);
}

// What a wide unit covers is reported again and again; the reachable tiles list each once, in
// the order of a set of them.
TEST_F(PathFinderTest, ReachableTilesAreListedOnceInPositionOrder) {
  std::vector<int32_t> types(6 * 4, kPlain);
  types[1 * 4 + 0] = kSwamp;
  types[2 * 4 + 0] = kForest;
  makeMap(6, 4, types);
  Unit* wide = addUnit(addPlayer("red", false), 1, 1, {{0, 0}, {1, 0}});
  PathFinderSourceUnit source(wide);
  PathFinderVisitor_CollectWithDistance reports;
  explore(reports, source, 3, 0);
  TileSet expected;
  for (const auto& entry : reports.getEntries()) expected.insert(entry.first);
  // Without repeated reports the test would prove nothing about listing each tile once. Here (2,
  // 0) is reported at cost 3 and again at 2.
  ASSERT_GT(reports.getEntries().size(), expected.size()) << "tiles are reported more than once";
  const TileList listed = collectReachableTiles(wide, 3, 0);
  EXPECT_EQ(listed, TileList(expected.begin(), expected.end()));
}

// The reachable tiles are ordered by the tiles' own positions, also when a tile does not stand
// where the map holds it.
TEST_F(PathFinderTest, ReachableTilesFollowTheTilesOwnPositions) {
  makeMap(5, 3);
  Unit* wide = addUnit(addPlayer("red", false), 3, 1, {{0, 0}, {1, 0}});
  EXPECT_EQ(collectReachableTiles(wide, 2, 0), setOfReachedTiles(wide, 2, 0));
  // (1, 0) claims to stand where (4, 2) does: both sort at (4, 2), the first reached kept.
  tile(1, 0)->setTilePosition(4, 2);
  // Budget 4 is needed to bring in both tiles: the unit covers (4, 2) after one step but (1, 0)
  // only after three, out of reach of the budget of 2 used above.
  EXPECT_EQ(collectReachableTiles(wide, 4, 0), setOfReachedTiles(wide, 4, 0));
  EXPECT_EQ(collectReachableTiles(wide, 4, kPathSingleTile), setOfReachedTiles(wide, 4, kPathSingleTile));
}

// A visitor may search again while a flood reports to it: the inner search does not disturb
// the flood's nodes or what it reports.
TEST_F(PathFinderTest, ASearchInsideAFloodLeavesTheFloodAsItWas) {
  makeMap(8, 8, std::vector<int32_t>(64, kForest));
  Unit* walker = addUnit(addPlayer("red", false), 3, 3);
  PathFinderSourceUnit source(walker);
  const auto flood = [&](bool searchInside) {
    std::vector<std::pair<Tiles, int>> reports;
    PathFinderVisitor_Callback visitor([&](HexTile* reached, int cost, const PathFinderContext& context) {
      const Coordinate at = reached->getTilePosition();
      const Tiles before = context.collectSteps(at);
      if (searchInside) {
        // The target is the reached tile mirrored through the middle of the map, so it always lies
        // on the map: (3, 3) gives (4, 4), and (4, 4) gives the walker's own tile, which is found
        // too.
        EXPECT_EQ(findPath(walker, 3, 3, 7 - at.x, 7 - at.y, 1, 0, 0).status, PathSearchResult::kFound);
      }
      // The context must still give the same steps after the inner search, which fails if both
      // searches share their nodes.
      EXPECT_EQ(context.collectSteps(at), before);
      reports.push_back({before, cost});
    });
    explore(visitor, source, 6, 0);
    return reports;
  };
  const auto plain = flood(false);
  // Forest costs 2, so a budget of 6 buys three steps: 1 + 6 + 12 + 18 = 37 tiles, all of them on
  // the map.
  EXPECT_EQ(plain.size(), 37u);  // three rings of forest around the start
  EXPECT_EQ(flood(true), plain);
}

}  // namespace
}  // namespace vorrak::test
