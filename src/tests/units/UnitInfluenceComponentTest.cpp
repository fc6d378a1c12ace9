/*
 * Checks the pair of influence grids a unit carries, one for allies and one for enemies: how
 * empathy weights turn into values spread over the map, how turn and replay messages age and
 * extend the stored history, and how both grids survive chunks and save states. A test seats the
 * red unit through the fixture, gives it empathy entries if weights matter, attaches the influence
 * component, and then either asks for refreshed copies or changes the stored grids by messages,
 * chunk reads or a restored state. Cells and update counters are compared side by side, because a
 * grid can count an update without any cell changing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "AirplaneTestSupport.h"
#include "battle/GameMessages.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "units/EmpathyComponent.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitSaveState.h"

namespace vorrak::test {
namespace {

/// Red's unit "seer" with its empathy and its influence grids on a 12 × 8 map; blue is hostile.
class UnitInfluenceComponentTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The replay services are in scope before any player, unit or component exists, so the
    // component under test finds them from its first message on.
    replaysScope.emplace(&replays);
    makeMap(12, 8);
    red = addPlayer("red", true);
    blue = addPlayer("blue", false);
    seer = addUnit(red, 1, 1);
  }
  /// The seer's grids; made after its empathy, as the factory orders them.
  UnitInfluenceComponent* watch() {
    influence = UnitInfluenceComponent::create(seer, 0, UnitInfluenceComponent::kName);
    seer->addComponent(influence);
    return influence;
  }
  /// Gives the seer an empathy component holding these (unit, affinity, hostility) entries.
  EmpathyComponent* remember(const std::vector<std::tuple<Unit*, float, float>>& entries, int state = 0) {
    // The weights enter through a component chunk, so the affinity and hostility totals are
    // exactly the sums of the entries listed. Calls come before watch() to keep the order in which
    // the two components are attached.
    EmpathyComponent* empathy = EmpathyComponent::create(seer);
    empathy->readComponentStates(empathyStates(entries, state));
    seer->addComponent(empathy);
    return empathy;
  }
  /// A component chunk holding grids 11 and 12 with the cells and counters given.
  DataChunk* gridsWith(const std::vector<std::pair<Coordinate, float>>& cells, int counter) {
    // One grid is built and written twice under the two chunk types, so allies and enemies start
    // with equal cells and counters; a test that needs them to differ has to build its own chunks.
    // The size follows the fixture's current map, which matters once a test has called makeMap
    // again.
    InfluenceMap grid(map);
    for (const auto& cell : cells) grid.set(cell.first, cell.second);
    for (int i = 0; i < counter; ++i) grid.incrementCounter();
    DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
    states->addChild(grid.toDataChunk(kUnitInfluenceMapChunk));
    states->addChild(grid.toDataChunk(kUnitSecondInfluenceMapChunk));
    return states;
  }
  static void send(int type, Player* player) {
    // The message lives on this stack frame, so whatever a receiver does with it has to be
    // finished when dispatch returns; the tests read the results right after the call.
    const PlayerMessage message(type, -1, 0, player);
    GameEventDispatcher::getInstance()->dispatch(&message);
  }

  ReplayServices replays;
  // Declared after replays and therefore destroyed before it, so the scope never outlives the
  // services it points to.
  std::optional<ServiceScope<PlayerServices>> replaysScope;
  Player* red = nullptr;
  Player* blue = nullptr;
  Unit* seer = nullptr;
  UnitInfluenceComponent* influence = nullptr;
};

TEST_F(UnitInfluenceComponentTest, UnitsSpreadTheirEmpathySharesIntoTheTwoGrids) {
  Unit* friendUnit = addUnit(red, 3, 3);
  Unit* enemy = addUnit(blue, 8, 5);
  Unit* weakEnemy = addUnit(blue, 10, 1);
  Unit* hiddenEnemy = addUnit(blue, 5, 6);
  Unit* deadEnemy = addUnit(blue, 6, 2);
  hiddenEnemy->setHiddenByFog(true, 0.0f);
  ASSERT_TRUE(hiddenEnemy->isHidden());
  deadEnemy->setState(0);
  remember({{friendUnit, 10, 0}, {enemy, 0, 20}, {weakEnemy, 0, 10}, {hiddenEnemy, 0, 10}, {deadEnemy, 0, 40}});
  watch();

  // Shares of the totals: 10 of 10 affinity; 20, 10 and 10 of 80 hostility (the dead one's 40
  // counts in the total but it spreads nothing). A hidden enemy the empathy knows counts.
  InfluenceMap expectedAllies(map);
  // The single friend holds the whole affinity, 10 / 10 = 1.0. Hostility adds up to 20 + 10 + 10 +
  // 40 = 80, which gives 20 / 80 = 0.25 for the strong enemy and 10 / 80 = 0.125 for each of the
  // two weaker ones.
  expectedAllies.spread({3, 3}, 1.0f);
  InfluenceMap expectedEnemies(map);
  expectedEnemies.spread({8, 5}, 0.25f);
  expectedEnemies.spread({10, 1}, 0.125f);
  expectedEnemies.spread({5, 6}, 0.125f);
  InfluenceMap allies = influence->getRefreshedAllyMap();
  InfluenceMap enemies = influence->getRefreshedEnemyMap();
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 8; ++y) {
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      ASSERT_FLOAT_EQ(allies.get({x, y}), expectedAllies.get({x, y}));
      ASSERT_FLOAT_EQ(enemies.get({x, y}), expectedEnemies.get({x, y}));
    }
  }
  // The strong enemy's own tile holds exactly its share, so the two other sources add nothing on
  // top of it there.
  EXPECT_FLOAT_EQ(enemies.get({8, 5}), 0.25f);
  // Had the dead unit spread its weight, its tile would hold at least 40 / 80 = 0.5.
  EXPECT_LT(enemies.get({6, 2}), 0.5f);
  EXPECT_EQ(allies.getCounter(), 1);
  // The queries leave the component's own grids alone.
  EXPECT_EQ(influence->getAllyMap().getCounter(), 0);
  EXPECT_EQ(influence->getAllyMap().get({3, 3}), 0.0f);
}

// No empathy component is attached here, so there are no totals to divide by. The refresh has to
// leave each cell at zero and still raise the counter from 0 to 1.
TEST_F(UnitInfluenceComponentTest, WithoutWeightsTheGridsStayEmptyButCountTheirUpdates) {
  addUnit(blue, 4, 4);
  watch();
  InfluenceMap enemies = influence->getRefreshedEnemyMap();
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 8; ++y) ASSERT_EQ(enemies.get({x, y}), 0.0f);
  }
  EXPECT_EQ(enemies.getCounter(), 1);
}

TEST_F(UnitInfluenceComponentTest, TheFrontIsTheNormalisedProductOfBothRefreshedGrids) {
  Unit* friendUnit = addUnit(red, 4, 3);
  Unit* enemy = addUnit(blue, 6, 3);
  remember({{friendUnit, 10, 0}, {enemy, 0, 10}});
  watch();
  // Both stored grids now hold 2.0 at (5, 3) and a counter of 3, standing for earlier turns; the
  // queries below start from that history.
  influence->readChunks(gridsWith({{{5, 3}, 2.0f}}, 3));
  InfluenceMap front = influence->getFrontMap();
  InfluenceMap allies = influence->getRefreshedAllyMap();
  InfluenceMap enemies = influence->getRefreshedEnemyMap();
  // The history's 2.0 in both grids makes (5, 3) the largest product.
  EXPECT_FLOAT_EQ(front.get({5, 3}), 1.0f);
  // The divisor is the largest product, 2.0 × 2.0 = 4.0. That fixes two things about a refresh:
  // the stored 2.0 is not decayed by a query, and the present 0.85 of the same tile is not added
  // to it.
  EXPECT_FLOAT_EQ(front.get({4, 3}), allies.get({4, 3}) * enemies.get({4, 3}) / 4.0f);
  // The product is a new grid with no updates of its own, while the refreshed enemy grid continues
  // the stored count, 3 + 1 = 4.
  EXPECT_EQ(front.getCounter(), 0);
  EXPECT_EQ(enemies.getCounter(), 4);

  // This query starts from an empty grid, hence the counter of 1. The lone enemy has a share of
  // 1.0 and stands one tile away, where 0.85 of it arrives.
  InfluenceMap now = influence->getCurrentEnemyMap();
  EXPECT_EQ(now.getCounter(), 1);
  EXPECT_FLOAT_EQ(now.get({5, 3}), 0.85f);  // no history
}

TEST_F(UnitInfluenceComponentTest, TurnsDecayAndAddAndReplaysOfOthersAdd) {
  watch();
  influence->readChunks(gridsWith({{{2, 2}, 0.5f}}, 0));
  // The rows run in order against the same component, so counter and history are running values,
  // not changes per row; moving or inserting a row changes what the later ones must expect. With
  // no empathy attached the present adds nothing to the cells, and the one decay is visible alone:
  // 0.5 × 0.9 = 0.45.
  struct Step {
    const char* name;
    int type;
    Player* player;
    bool replayPending;
    int counter;
    float history;
  } steps[] = {
      {"another player's turn starts", kMsgTurnStarted, nullptr, false, 0, 0.5f},
      {"the unit's player's turn starts: decay, then the present", kMsgTurnStarted, nullptr, false, 1, 0.45f},
      {"the same while a replay waits", kMsgTurnStarted, nullptr, true, 1, 0.45f},
      {"its turn ends", kMsgTurnEnded, nullptr, false, 2, 0.45f},
      {"its turn ends while a replay waits", kMsgTurnEnded, nullptr, true, 2, 0.45f},
      {"another player's turn ends", kMsgTurnEnded, nullptr, false, 2, 0.45f},
      {"another player's replay ended, even while one waits", kMsgReplayFinished, nullptr, true, 3, 0.45f},
      {"its own replay ended", kMsgReplayFinished, nullptr, false, 3, 0.45f},
  };
  // Players are assigned by row index, so these lines have to follow the order of the table; a row
  // missed here would send a null player.
  steps[0].player = blue;
  steps[1].player = steps[2].player = steps[3].player = steps[4].player = red;
  steps[5].player = blue;
  steps[6].player = blue;
  steps[7].player = red;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Set before the dispatch, because the handler runs inside it.
    replays.replayPending = step.replayPending;
    send(step.type, step.player);
    EXPECT_EQ(influence->getAllyMap().getCounter(), step.counter);
    EXPECT_EQ(influence->getEnemyMap().getCounter(), step.counter);
    EXPECT_FLOAT_EQ(influence->getAllyMap().get({2, 2}), step.history);
    EXPECT_FLOAT_EQ(influence->getEnemyMap().get({2, 2}), step.history);
  }
  // Disabled, it hears nothing.
  influence->disable();
  send(kMsgTurnEnded, red);
  EXPECT_EQ(influence->getAllyMap().getCounter(), 3);
}

TEST_F(UnitInfluenceComponentTest, TheGridsTravelAsChunksElevenAndTwelve) {
  watch();
  influence->readChunks(gridsWith({{{0, 0}, 0.75f}, {{11, 7}, 0.25f}}, 2));
  DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
  influence->writeChunks(states);
  ASSERT_EQ(states->getChildCount(), 2u);
  const DataChunk* first = *states->childrenBegin();
  const DataChunk* second = *(states->childrenBegin() + 1);
  EXPECT_EQ(first->getType(), kUnitInfluenceMapChunk);
  EXPECT_EQ(second->getType(), kUnitSecondInfluenceMapChunk);
  EXPECT_EQ(first->getVersion(), 0);
  // Layout of a grid chunk: width, height and counter as integers, then the cells as floats from
  // (11, 7) back to (0, 0).
  DataChunkInputStream& in = *(*states->childrenBegin())->getInputStream();
  EXPECT_EQ(in.readInt(), 12);
  EXPECT_EQ(in.readInt(), 8);
  EXPECT_EQ(in.readInt(), 2);
  EXPECT_EQ(in.readFloat(), 0.25f);  // the last cell first
  // 96 cells less the first and the last leave 94 to skip before (0, 0) comes up.
  for (int i = 0; i < 12 * 8 - 2; ++i) in.readFloat();
  EXPECT_EQ(in.readFloat(), 0.75f);
  // Three integers take 12 bytes and 96 floats take 384, so the payload is 396 bytes.
  EXPECT_EQ(first->getPayload().size(), 12u + 4u * 12 * 8);

  // Read back by a unit of the same map.
  Unit* twin = addUnit(red, 2, 2);
  UnitInfluenceComponent* copy = UnitInfluenceComponent::create(twin, 0, UnitInfluenceComponent::kName);
  twin->addComponent(copy);
  // The first of these chunks has just been read to its end by hand, so this relies on reading
  // starting again at the beginning.
  copy->readChunks(states);
  EXPECT_EQ(copy->getEnemyMap().getCounter(), 2);
  EXPECT_EQ(copy->getEnemyMap().get({11, 7}), 0.25f);
  EXPECT_EQ(copy->getAllyMap().get({0, 0}), 0.75f);

  // A unit of a map of another size reads and drops them.
  makeMap(10, 8);
  Unit* stranger = addUnit(red, 2, 2);
  UnitInfluenceComponent* other = UnitInfluenceComponent::create(stranger, 0, UnitInfluenceComponent::kName);
  stranger->addComponent(other);
  // gridsWith now builds on the 10 × 8 map, so this read is accepted and sets the counter to 5.
  // The 12 × 8 chunks that follow must leave that 5 standing instead of their own 2.
  other->readChunks(gridsWith({{{9, 7}, 0.5f}}, 5));
  other->readChunks(states);
  EXPECT_EQ(other->getAllyMap().getCounter(), 5);
  EXPECT_EQ(other->getAllyMap().get({9, 7}), 0.5f);
}

TEST_F(UnitInfluenceComponentTest, TheGridsAreSavedAndRestoredWithTheUnit) {
  watch();
  influence->readChunks(gridsWith({{{4, 5}, 0.6f}}, 4));
  UnitSaveState state = seer->getSaveState();
  ASSERT_NE(state.componentChunk->getChild(kUnitInfluenceMapChunk), nullptr);
  ASSERT_NE(state.componentChunk->getChild(kUnitSecondInfluenceMapChunk), nullptr);
  UnitSaveState read;
  // The state goes through its own chunk form and back, so the grids have to survive being nested
  // in a unit's save, not just a direct component read.
  ASSERT_TRUE(read.fromDataChunk(state.toDataChunk()));
  Unit* restored = addUnit(red, 7, 7);
  UnitInfluenceComponent* grids = UnitInfluenceComponent::create(restored, 0, UnitInfluenceComponent::kName);
  // Attached before the state is applied, so that the restored data finds a component to fill.
  restored->addComponent(grids);
  restored->applySaveState(read);
  EXPECT_EQ(grids->getAllyMap().getCounter(), 4);
  EXPECT_EQ(grids->getEnemyMap().get({4, 5}), 0.6f);
}

TEST_F(UnitInfluenceComponentTest, ADamagedGridIsRefusedWithOneLineAndTheGridKept) {
  watch();
  influence->readChunks(gridsWith({{{3, 3}, 0.5f}}, 1));
  DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
  DataChunk* cut = DataChunk::create(kUnitSecondInfluenceMapChunk, 0);
  DataChunkOutputStream& out = *cut->getOutputStream();
  // The header is valid: the size matches the map and the counter says 9. The damage shows only in
  // the length, 95 floats where 96 are due, so a reader that stored the header first would leave a
  // counter of 9 behind.
  for (int value : {12, 8, 9}) out.writeInt(value);
  for (int i = 0; i < 12 * 8 - 1; ++i) out.writeFloat(1.0f);  // one cell short
  states->addChild(cut);
  testing::internal::CaptureStdout();
  influence->readChunks(states);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("refused"), std::string::npos) << output;
  EXPECT_EQ(influence->getEnemyMap().getCounter(), 1);
  EXPECT_EQ(influence->getEnemyMap().get({3, 3}), 0.5f);
  // The chunks held nothing for the first grid, and a missing chunk leaves its cells as they were.
  EXPECT_EQ(influence->getAllyMap().get({3, 3}), 0.5f);
}

TEST_F(UnitInfluenceComponentTest, TheComponentIsFoundByNameAndNeedsAUnit) {
  watch();
  EXPECT_EQ(UnitInfluenceComponent::getFrom(seer), influence);
  // A null unit is answered with null by the lookup and by create alike, so callers must test what
  // they get back.
  EXPECT_EQ(UnitInfluenceComponent::getFrom(nullptr), nullptr);
  EXPECT_EQ(UnitInfluenceComponent::create(nullptr, 0, UnitInfluenceComponent::kName), nullptr);
  EXPECT_EQ(influence->getAllyMap().getWidth(), 12);
  EXPECT_EQ(influence->getEnemyMap().getHeight(), 8);
}

}  // namespace
}  // namespace vorrak::test
