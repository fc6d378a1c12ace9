/*
 * Tests the influence grid and the threat map a player's component keeps in one. Some tests work
 * on InfluenceMap directly: spreading a value over neighbours, decay, scaling, products and the
 * saved form, with a plain recursive spread as the reference. The others send messages through the
 * event dispatcher to PlayerInfluenceComponent and read the grid's counter to see whether a
 * rebuild took place. A grid belongs to the map it was made for, so the map comes first.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "battle/GameMessages.h"
#include "battle/PlayerInfluenceComponent.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/InfluenceMap.h"

namespace vorrak::test {
namespace {

// The spread as first written down: recursion without a visited set.
void spreadByRecursion(InfluenceMap& grid, HexMap* map, const Coordinate& position, float value) {
  // Magnitudes are compared, so a value enters a cell only if it is larger than what lies there,
  // whatever the signs. This also ends the recursion, since a step back meets a value larger than
  // the faded one.
  if (!(std::fabs(grid.get(position)) < std::fabs(value))) return;
  grid.set(position, value);
  // The faded value is tested with its sign, so a negative one stops at its own cell.
  if (!(value * 0.85f > 0.01f)) return;
  for (int direction = 0; direction < 6; ++direction) {
    HexTile* next = map->getNeighbourTile(position.x, position.y, direction);
    if (!next || next->blocksSightInMode0()) continue;
    spreadByRecursion(grid, map, next->getTilePosition(), value * 0.85f);
  }
}

// Compares bits, not numbers, so even 0.0 and -0.0 would count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Red is the owner of the threat map; blue's units can strike two tiles far (an ability that
/// targets hostile units with range 2).
class InfluenceTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The unit definition keeps pointers to elements of this vector, so it gets its full size at
    // once and must not be resized afterwards.
    levelStores().abilities = std::vector<AbilityData>(2);
    levelStores().abilities[0].id = "bolt";
    levelStores().abilities[0].targetRelation = 1;
    levelStores().abilities[0].range.setExpression("2");
    // Mend reaches farther than bolt but is not set to target hostile units, so its range of 5
    // must not widen the threat.
    levelStores().abilities[1].id = "mend";
    levelStores().abilities[1].range.setExpression("5");
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].abilities = {&levelStores().abilities[0], &levelStores().abilities[1]};
  }
  void TearDown() override {
    // The unit definitions point into the ability table, so they are cleared first.
    UnitData::clearTable();
    AbilityData::clearTable();
    BattleTest::TearDown();
  }
  Unit* addStriker(Player* player, int x, int y) {
    Unit* unit = addUnit(player, x, y);
    unit->setDataIndex(0);
    return unit;
  }
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }
};

TEST_F(InfluenceTest, AValueFadesByAFixedShareEachStepUntilItIsTooSmall) {
  makeMap(31, 3);
  InfluenceMap grid(map);
  grid.spread({0, 1}, 1.0f);
  float expected = 1.0f;
  // The cut-off is 0.01: 0.85 to the power 28 is about 0.0106 and still written, while power 29 is
  // about 0.0090 and is not.
  for (int step = 0; step <= 29; ++step) {
    SCOPED_TRACE(step);
    EXPECT_FLOAT_EQ(grid.get({step, 1}), step <= 28 ? expected : 0.0f);
    if (step <= 28) EXPECT_GT(grid.get({step, 1}), 0.01f);
    expected *= 0.85f;
  }
  EXPECT_FLOAT_EQ(grid.get({0, 0}), 0.85f);
  EXPECT_FLOAT_EQ(grid.get({1, 2}), 0.85f);
  // A smaller value where a larger one lies changes nothing, not even the neighbours; a
  // negative one changes only its own cell.
  InfluenceMap small(map);
  small.set({5, 1}, 0.5f);
  small.spread({5, 1}, 0.4f);
  // This value fades out after 18 steps, at column 11, so anything found at column 6 could come
  // only from the 0.4 that was turned away.
  small.spread({29, 1}, 0.2f);
  // The magnitude beats the 0.2 already there, so the cell is replaced, but column 28 keeps 0.2 ×
  // 0.85 = 0.17.
  small.spread({29, 1}, -0.5f);
  EXPECT_FLOAT_EQ(small.get({5, 1}), 0.5f);
  EXPECT_FLOAT_EQ(small.get({6, 1}), 0.0f);
  EXPECT_FLOAT_EQ(small.get({29, 1}), -0.5f);
  EXPECT_FLOAT_EQ(small.get({28, 1}), 0.17f);
  small.spread({70, 3}, 1.0f);
  EXPECT_FLOAT_EQ(small.get({70, 3}), 0.0f);
}

TEST_F(InfluenceTest, RingsFadeStepByStepAndGridsDecayAndNormaliseInPlace) {
  makeMap(9, 9);
  InfluenceMap grid(map);
  const Coordinate centre{4, 4};
  grid.spread(centre, 1.0f);
  EXPECT_FLOAT_EQ(grid.get(centre), 1.0f);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const int steps = hexDistance(centre, {x, y});
      SCOPED_TRACE(testing::Message() << x << "," << y << " at " << steps);
      if (steps == 1) EXPECT_FLOAT_EQ(grid.get({x, y}), 0.85f);
      if (steps == 2) EXPECT_FLOAT_EQ(grid.get({x, y}), 0.7225f);
    }
  }
  // Decay multiplies by 0.9 and normalising divides by the largest cell, so the centre goes from 1
  // to 0.9 and then to 0.9 / 4 = 0.225.
  grid.decay();
  EXPECT_FLOAT_EQ(grid.get(centre), 0.9f);
  EXPECT_FLOAT_EQ(grid.get({5, 4}), 0.765f);
  grid.set({0, 0}, 4.0f);
  grid.set({1, 0}, 2.0f);
  grid.normalize();
  EXPECT_FLOAT_EQ(grid.get({1, 0}), 0.5f);
  EXPECT_FLOAT_EQ(grid.get(centre), 0.225f);
  InfluenceMap negative(map);
  negative.set({1, 0}, -2.0f);
  negative.normalize();
  EXPECT_FLOAT_EQ(negative.get({1, 0}), -2.0f);
}

TEST_F(InfluenceTest, ASpreadGoesAroundTilesThatBlockSight) {
  // A wall of forest across column 2 but for its top row.
  std::vector<int32_t> types(5 * 5, kPlain);
  // Row 0 stays open as the one way through. Five steps leave about 0.44 at (3, 2), where a path
  // through the wall would leave 0.72.
  for (int y = 1; y < 5; ++y) types[2 * 5 + y] = kForest;
  makeMap(5, 5, types);
  InfluenceMap grid(map);
  grid.spread({1, 2}, 1.0f);
  EXPECT_FLOAT_EQ(grid.get({2, 2}), 0.0f) << "never entered";
  // (3, 2) lies 2 steps away straight through the wall, 5 around it.
  EXPECT_FLOAT_EQ(grid.get({3, 2}), std::pow(0.85f, 5));
}

TEST_F(InfluenceTest, TheWorkListLeavesTheCellsTheRecursionLeaves) {
  RandomGenerator random(31337);
  for (int round = 0; round < 20; ++round) {
    const int width = 2 + random.nextInt(10);
    const int height = 2 + random.nextInt(10);
    std::vector<int32_t> types(static_cast<size_t>(width * height));
    for (int32_t& type : types) type = random.nextInt(4) == 0 ? kForest : kPlain;
    makeMap(width, height, types);
    InfluenceMap expected(map);
    for (int i = 0; i < width * height / 3; ++i) {
      expected.set({random.nextInt(width - 1), random.nextInt(height - 1)}, random.nextFloat() * 2.0f - 1.0f);
    }
    InfluenceMap actual(map);
    actual.assign(expected);
    for (int spread = 0; spread < 6; ++spread) {
      const Coordinate at{random.nextInt(width - 1), random.nextInt(height - 1)};
      // The value 0.011 is just above the cut-off but fades to 0.00935, and -0.7 does not spread,
      // so both change their own cell at most.
      const float values[] = {1.0f, 0.011f, -0.7f, random.nextFloat() * 3.0f};
      const float value = values[random.nextInt(3)];
      spreadByRecursion(expected, map, at, value);
      actual.spread(at, value);
    }
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        SCOPED_TRACE(testing::Message() << "round " << round << " cell " << x << "," << y);
        EXPECT_TRUE(sameBits(actual.get({x, y}), expected.get({x, y})));
      }
    }
    dropMap();
  }
}

TEST_F(InfluenceTest, TheGridIsSavedFromItsLastCellAndReadOnlyAtItsOwnSize) {
  makeMap(3, 2);
  InfluenceMap grid(map);
  // Cell i holds the value i, counted row by row, so the saved order shows in the values: width,
  // height, counter, then cells 5 down to 0.
  for (int i = 0; i < 6; ++i) grid.set({i % 3, i / 3}, static_cast<float>(i));
  grid.incrementCounter();
  DataChunk* chunk = grid.toDataChunk(kPlayerInfluenceMapChunk);
  EXPECT_EQ(chunk->getType(), kPlayerInfluenceMapChunk);
  DataChunkInputStream& in = *chunk->getInputStream();
  EXPECT_EQ(in.readInt(), 3);
  EXPECT_EQ(in.readInt(), 2);
  EXPECT_EQ(in.readInt(), 1);
  for (int cell = 5; cell >= 0; --cell) EXPECT_EQ(in.readFloat(), static_cast<float>(cell));

  InfluenceMap copy(map);
  EXPECT_TRUE(copy.fromDataChunk(chunk));
  EXPECT_EQ(copy.getCounter(), 1);
  EXPECT_EQ(copy.get({2, 1}), 5.0f);

  makeMap(4, 2);
  InfluenceMap wider(map);
  wider.set({3, 1}, 9.0f);
  // True means the record is sound, not that it was loaded: the 4 × 2 grid passes over a 3 × 2
  // record and keeps its cells and counter.
  EXPECT_TRUE(wider.fromDataChunk(chunk));
  EXPECT_EQ(wider.getCounter(), 0);
  EXPECT_EQ(wider.get({3, 1}), 9.0f);

  // A record shorter than its size says is refused; the grid keeps its cells.
  DataChunk* cut = DataChunk::create(kPlayerInfluenceMapChunk, 0);
  DataChunkOutputStream& out = *cut->getOutputStream();
  // The header promises 3 × 2 = 6 cells but one follows. The counter of the copy stays 1 and does
  // not become 7, so a refused record leaves no trace.
  for (int value : {3, 2, 7}) out.writeInt(value);
  out.writeFloat(1.0f);
  EXPECT_FALSE(copy.fromDataChunk(cut));
  EXPECT_EQ(copy.getCounter(), 1);
  EXPECT_FALSE(wider.fromDataChunk(cut)) << "a damaged grid of another size too";
  EXPECT_FALSE(copy.fromDataChunk(DataChunk::create(kPlayerInfluenceMapChunk, 0)));
}

TEST_F(InfluenceTest, ProductsNeedOneMapAndOneSizeAndNormalisingKeepsAnEmptyGrid) {
  makeMap(3, 2);
  InfluenceMap a(map);
  InfluenceMap b(map);
  a.set({0, 0}, 2.0f);
  a.set({1, 1}, 4.0f);
  b.set({0, 0}, 0.5f);
  b.set({1, 1}, -1.0f);
  a.incrementCounter();
  // Cells are multiplied pairwise: 2 × 0.5 = 1 and 4 × -1 = -4. A product starts with counter 0,
  // while a normalised copy keeps its source's counter.
  InfluenceMap product = a.product(b);
  EXPECT_EQ(product.getMap(), map);
  EXPECT_EQ(product.getCounter(), 0);
  EXPECT_EQ(product.get({0, 0}), 1.0f);
  EXPECT_EQ(product.get({1, 1}), -4.0f);
  InfluenceMap normalized = product.normalized();
  EXPECT_EQ(normalized.get({0, 0}), 1.0f);  // the largest cell was 1
  EXPECT_EQ(a.normalized().get({0, 0}), 0.5f);
  EXPECT_EQ(a.normalized().getCounter(), 1);
  // Nothing above 0: an unchanged copy.
  InfluenceMap negative(map);
  negative.set({2, 1}, -3.0f);
  EXPECT_EQ(negative.normalized().get({2, 1}), -3.0f);

  HexMap* first = map;
  // The extra reference keeps the first map alive while makeMap replaces it. The grids then have
  // equal sizes but different maps, and their product is an empty grid without a map.
  first->retain();
  makeMap(3, 2);
  InfluenceMap elsewhere(map);
  EXPECT_EQ(a.product(elsewhere).getWidth(), 0);
  EXPECT_EQ(a.product(elsewhere).getMap(), nullptr);
  first->release();
}

TEST_F(InfluenceTest, EveryHostileUnitInReachGrowsTheThreatOfATile) {
  // Forest at (4, 2) blocks sight; the two blue units reach (3, 2) and (4, 2) both.
  std::vector<int32_t> types(8 * 5, kPlain);
  types[4 * 5 + 2] = kForest;
  makeMap(8, 5, types);
  Player* red = addPlayer("red", false);
  Player* blue = addPlayer("blue", true);
  addStriker(blue, 1, 2);
  addStriker(blue, 5, 2);
  addStriker(red, 7, 4);
  PlayerInfluenceComponent* influence = red->getInfluenceComponent();
  ASSERT_NE(influence, nullptr);
  EXPECT_EQ(PlayerInfluenceComponent::getFrom(red), influence);
  const float g = PlayerInfluenceComponent::kGrowthFactor;
  EXPECT_FLOAT_EQ(g, 1.0882353f);

  // The end of red's turn rebuilds the grid: a tile counts 1, times g for each visible hostile
  // unit that reaches it. Tile (3, 2) is two steps from both strikers and gets g × g, about 1.184,
  // while (0, 2) is reached from (1, 2) alone.
  send(PlayerMessage(kMsgTurnEnded, 0, 0, red));
  const InfluenceMap& threat = influence->getInfluenceMap();
  EXPECT_EQ(threat.getCounter(), 1);
  EXPECT_FLOAT_EQ(threat.get({3, 2}), g * g);
  EXPECT_FLOAT_EQ(threat.get({4, 2}), 1.0f) << "a tile that blocks sight keeps 1";
  EXPECT_FLOAT_EQ(threat.get({0, 2}), g);
  EXPECT_FLOAT_EQ(threat.get({7, 0}), 1.0f) << "out of reach; red's own units are no threat";

  // The owner's turn start lets it fade; other players' turn ends and the owner's replay leave it.
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  EXPECT_FLOAT_EQ(threat.get({0, 2}), g * 0.9f);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, blue));
  send(PlayerMessage(kMsgReplayFinished, 0, 0, red));
  EXPECT_EQ(threat.getCounter(), 1);
  send(PlayerMessage(kMsgReplayFinished, 0, 0, blue));
  EXPECT_EQ(threat.getCounter(), 2);

  // Hidden hostile units are no threat; the rebuild spreads into what the grid held.
  for (Unit* unit : blue->getUnitList()) unit->setHiddenByFog(true, 0.0f);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, red));
  EXPECT_EQ(threat.getCounter(), 3);
  // With no threat in view the new value would be 1, less than the 1.184 already there, and a
  // spread leaves a larger value in place.
  EXPECT_FLOAT_EQ(threat.get({3, 2}), g * g) << "what the grid held stays";
  EXPECT_GE(threat.get({7, 0}), 1.0f);
}

TEST_F(InfluenceTest, NothingChangesWhileARecordedTurnWaits) {
  struct ReplayWaiting : public PlayerServices {
    bool hasReplay() override { return true; }
  } replay;
  makeMap(6, 4);
  Player* red = addPlayer("red", false);
  addStriker(addPlayer("blue", true), 2, 2);
  // Declared after the replay object, so the scope ends before the object it points to.
  const ServiceScope<PlayerServices> replayScope(&replay);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, red));
  send(PlayerMessage(kMsgTurnStarted, 1, 0, red));
  // A counter of 0 means no rebuild. Had one run, the striker's own tile would hold at least 1.
  EXPECT_EQ(red->getInfluenceComponent()->getInfluenceMap().getCounter(), 0);
  EXPECT_FLOAT_EQ(red->getInfluenceComponent()->getInfluenceMap().get({2, 2}), 0.0f);
}

}  // namespace
}  // namespace vorrak::test
