#include <gtest/gtest.h>

#include "AirplaneTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "units/TaskTypes.h"
#include "units/UnitSaveState.h"

namespace vorrak::test {
namespace {

class AirplaneComponentTest : public AirplaneTest {
 protected:
  void SetUp() override {
    AirplaneTest::SetUp();
    red = addPlayer("red", false);
    blue = addPlayer("blue", true);
  }
  /// A flying airplane with `fuel` turns of fuel and `actionPoints` left.
  AirplaneComponent* addPlaneWith(int x, int y, int fuel, int actionPoints) {
    AirplaneComponent* airplane = addPlane(red, x, y);
    Unit* plane = units.back();
    plane->storeResource(1, fuel);
    airplane->initFuel();
    plane->storeResource(1, actionPoints);
    return airplane;
  }
  Unit* planeOf(AirplaneComponent* airplane) { return airplane->getUnit(); }

  Player* red = nullptr;
  Player* blue = nullptr;
  Log log;
};

TEST_F(AirplaneComponentTest, TheNearestFreeLandingTileIsTheFirstFoundOnEqualDistances) {
  makeMap(10, 4);
  AirplaneComponent* airplane = addPlane(red, 4, 1);
  // Nothing served: no tile, distance 500.
  EXPECT_EQ(airplane->findLandingTile(), nullptr);
  EXPECT_EQ(airplane->getLandingDistance(), 500);

  // Three tiles away on both sides: the earlier base in the registry wins, then the earlier tile
  // of its list; a nearer tile later in the list still wins; an enemy's base serves no one.
  addBase(blue, 9, 3, {{5, 1}});
  addBase(red, 9, 0, {{7, 1}, {1, 1}});
  addBase(red, 0, 0, {{1, 1}});
  EXPECT_EQ(airplane->findLandingTile(), tile(7, 1));
  EXPECT_EQ(airplane->getLandingDistance(), 3);
  addBase(red, 0, 3, {{9, 2}, {6, 1}});
  EXPECT_EQ(airplane->findLandingTile(), tile(6, 1));
  EXPECT_EQ(airplane->getLandingDistance(), 2);
  airplane->refreshLandingDistance();
  EXPECT_EQ(airplane->getLandingDistance(), 3);

  // A later search without a free tile keeps the tile it had.
  for (Unit* unit : units) {
    if (unit->usesSupply()) unit->setPlayer(blue, 0);
  }
  EXPECT_EQ(airplane->findLandingTile(), nullptr);
  EXPECT_EQ(airplane->getLandingTile(), tile(6, 1));
  EXPECT_EQ(airplane->getLandingDistance(), 500);
}

TEST_F(AirplaneComponentTest, AServedTileHeldByAnAirplaneOrABaseIsNotFree) {
  makeMap(10, 4);
  AirplaneComponent* airplane = addPlane(red, 0, 1);
  addBase(red, 9, 3, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  addPlane(blue, 1, 1);
  addBase(blue, 2, 1, {});
  addDefined(blue, 2, 3, 1);  // a soldier
  EXPECT_EQ(airplane->findLandingTile(), tile(3, 1));
  // The airplane's own tile is not free for it either.
  moveUnit(planeOf(airplane), 4, 1);
  EXPECT_EQ(airplane->findLandingTile(), tile(3, 1));
}

TEST_F(AirplaneComponentTest, MustReturnAndCannotReachWeighFuelAgainstTheNearestLandingTile) {
  struct Case {
    int distance, fuel, actionPoints;
    bool mustReturn, cannotReach;
  } cases[] = {
      // The landing distance is the tile's distance + 1; 3 action points at most.
      {4, 1, 1, true, true},                           // 3 >= 3; 5 >= 4
      {3, 1, 1, false, true},                          // 2 < 3; 4 >= 4
      {3, 1, 2, false, false}, {7, 2, 2, true, true},  // 6 >= 6; 8 >= 8
      {6, 2, 0, false, true},
  };
  makeMap(10, 4);
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << row.distance << ", fuel " << row.fuel << ", action points "
                                    << row.actionPoints);
    Unit* base = addBase(red, 9, 3, {{row.distance, 1}});
    AirplaneComponent* airplane = addPlaneWith(0, 1, row.fuel, row.actionPoints);
    EXPECT_FALSE(airplane->mustReturn());  // no landing tile chosen yet
    ASSERT_EQ(airplane->findLandingTile(), tile(row.distance, 1));
    EXPECT_EQ(airplane->mustReturn(), row.mustReturn);
    EXPECT_EQ(airplane->getLandingDistance(), row.distance + 1);
    EXPECT_EQ(airplane->cannotReachLanding(), row.cannotReach);
    base->setPlayer(blue, 0);
  }
}

TEST_F(AirplaneComponentTest, WithoutAnOwnSupplyBaseAFoundLandingTileMeansReturn) {
  makeMap(10, 4);
  Unit* base = addBase(red, 9, 3, {{2, 1}});
  AirplaneComponent* airplane = addPlaneWith(0, 1, 3, 3);
  ASSERT_EQ(airplane->findLandingTile(), tile(2, 1));
  EXPECT_FALSE(airplane->mustReturn());
  base->setPlayer(blue, 0);
  // 501 − 2 >= 3 × 3.
  EXPECT_TRUE(airplane->mustReturn());
  EXPECT_EQ(airplane->getLandingDistance(), 501);
  EXPECT_TRUE(airplane->cannotReachLanding());
}

TEST_F(AirplaneComponentTest, FuelAtTheTurnStart) {
  makeMap(10, 4);
  addBase(red, 9, 3, {{1, 1}});
  struct Case {
    const char* name;
    bool computer, landed;
    int fuel, actionPoints;
    int fuelAfter;
    bool warned, queued;
  } cases[] = {
      {"flying, fuel to spare", false, false, 3, 2, 2, false, false},
      {"flying, the last turn of fuel", false, false, 1, 2, 0, true, false},
      {"flying, no fuel left", false, false, 0, 2, -1, false, true},
      {"a computer's airplane takes its action points", true, false, 0, 2, 2, false, false},
      {"landed airplanes refuel", false, true, 0, 0, 3, false, false},
      {"a computer's landed airplane refuels", true, true, 0, 0, 3, false, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    AirplaneComponent* airplane = addPlaneWith(2, 1, row.fuel, row.actionPoints);
    Unit* plane = planeOf(airplane);
    if (row.computer) plane->setPlayer(blue, 0);
    if (row.landed) airplane->setLandedAtSpawn();
    log.clear();
    TaskRecorder::attach(plane, &log, {OBJECT_TASK_SHOW_WARNING});
    airplane->onTurnStart(1);
    EXPECT_EQ(airplane->getFuel(), row.fuelAfter);
    EXPECT_EQ(airplane->isWarned(), row.warned);
    EXPECT_EQ(log, row.warned ? Log{"task 89 0 0"} : Log{});
    const std::vector<Unit*>& queued = plane->getPlayer()->getQueuedUnits();
    EXPECT_EQ(std::count(queued.begin(), queued.end(), plane), row.queued ? 1 : 0);
    moveUnit(plane, 9, 0);
  }
}

TEST_F(AirplaneComponentTest, AFlyingAirplaneThatCannotReachALandingTileIsWarnedAtTheTurnStart) {
  makeMap(10, 4);
  addBase(red, 9, 3, {{9, 1}});
  // Tile 9 away, landing distance 10 >= 2 × 3 + 3.
  AirplaneComponent* airplane = addPlaneWith(0, 1, 3, 3);
  airplane->onTurnStart(1);
  EXPECT_EQ(airplane->getFuel(), 2);
  EXPECT_TRUE(airplane->isWarned());
}

TEST_F(AirplaneComponentTest, ALandedAirplaneThatRanDryTakesOffAgainTheNextTurn) {
  makeAirfieldMap(10, 4, {{2, 1}});
  addBase(red, 9, 3, {{2, 1}});
  AirplaneComponent* airplane = addPlaneWith(2, 1, 0, 0);
  Unit* plane = planeOf(airplane);
  airplane->setLandedAtSpawn();
  plane->refreshForTurn();
  ASSERT_EQ(plane->getAP(), 0);  // grounded, as it was at every later turn before landing refuelled
  plane->registerForMessages();
  TaskRecorder::attach(plane, &log, {OBJECT_TASK_TAKE_OFF});

  // The owner's turn starts (7), then its units get their action points (140).
  const PlayerMessage turnStarts(kMsgTurnStarted, -1, 0, red);
  const PlayerMessage actionPoints(kMsgTurnStartPassEnd, 0, 0, red);
  bus->dispatch(&turnStarts);
  EXPECT_EQ(airplane->getFuel(), 3);
  bus->dispatch(&actionPoints);
  EXPECT_EQ(plane->getAP(), 3);
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_STARTED));
  EXPECT_EQ(log, Log{"task 92 0 0"});
  EXPECT_FALSE(airplane->isLanded());
}

TEST_F(AirplaneComponentTest, TakeOffOnAMoveFromAnAirfieldAndLandingWhereTheMoveEndsInSupplyRange) {
  makeAirfieldMap(10, 4, {{2, 1}, {7, 1}});
  setActive(red);
  addBase(red, 9, 3, {{2, 1}});
  AirplaneComponent* airplane = addPlane(red, 2, 1, true);
  Unit* plane = planeOf(airplane);
  TaskRecorder::attach(plane, &log,
                       {OBJECT_TASK_SHOW_WARNING, OBJECT_TASK_HIDE_WARNING, OBJECT_TASK_LAND, OBJECT_TASK_TAKE_OFF});
  ASSERT_EQ(plane->getSortPriority(), 5);

  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_STARTED));
  EXPECT_EQ(log, Log{"task 92 0 0"});
  EXPECT_FALSE(airplane->isLanded());
  EXPECT_EQ(plane->getLayer(), 7);
  EXPECT_EQ(plane->getSortPriority(), 7);

  // Flying: a start elsewhere takes nothing off; an airfield another side serves is no landing.
  log.clear();
  moveUnit(plane, 7, 1);
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_STARTED));
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  EXPECT_EQ(log, Log{"task 90 0 0"});
  EXPECT_FALSE(airplane->isLanded());
  EXPECT_EQ(airplane->getLandingTile(), tile(2, 1));

  log.clear();
  moveUnit(plane, 2, 1);
  tile(2, 1)->addHighlight(kHighlightMoveTarget26);
  ASSERT_TRUE(tile(2, 1)->isMoveTarget());
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  // The airplane hears 91 first and gives its all-clear while the task is delivered.
  EXPECT_EQ(log, (Log{"task 90 0 0", "task 91 0 0"}));
  EXPECT_TRUE(airplane->isLanded());
  EXPECT_FALSE(airplane->isWarned());
  EXPECT_FALSE(tile(2, 1)->isMoveTarget());
  EXPECT_EQ(plane->getSortPriority(), 5);
}

TEST_F(AirplaneComponentTest, WarningsFollowMovesAndChangesUnlessAReplayWaits) {
  makeMap(10, 4);
  addBase(red, 9, 3, {{8, 1}});
  // Fuel 1 of 3: the tile 8 away (distance 9) is beyond what the fuel alone flies (7 >= 3).
  AirplaneComponent* airplane = addPlaneWith(0, 1, 1, 3);
  Unit* plane = planeOf(airplane);
  plane->executeTask(TaskData(OBJECT_TASK_SELECTED));
  ASSERT_EQ(airplane->getLandingTile(), tile(8, 1));
  TaskRecorder::attach(plane, &log, {OBJECT_TASK_SHOW_WARNING, OBJECT_TASK_HIDE_WARNING});

  plane->executeTask(TaskData(OBJECT_TASK_TILE_LEFT));
  plane->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  EXPECT_EQ(log, (Log{"task 89 0 0", "task 89 0 0"}));

  log.clear();
  replays.replayPending = true;
  plane->executeTask(TaskData(OBJECT_TASK_TILE_LEFT));
  plane->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED));
  EXPECT_TRUE(log.empty());
  replays.replayPending = false;

  // In reach again: the all-clear. A landed airplane hears no change of its values.
  moveUnit(plane, 6, 1);
  plane->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  airplane->setLandedAtSpawn();
  plane->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  EXPECT_EQ(log, Log{"task 90 0 0"});
}

TEST_F(AirplaneComponentTest, FuelAndPoseAreSavedWithTheUnitAndAnOlderRecordLandsByItsSupplyRange) {
  makeAirfieldMap(10, 4, {{2, 1}, {5, 1}});
  addBase(red, 9, 3, {{2, 1}});
  AirplaneComponent* saved = addPlaneWith(2, 1, 2, 3);
  ASSERT_FALSE(saved->isLanded());
  UnitSaveState state = planeOf(saved)->getSaveState();
  EXPECT_EQ(state.fuel, 2);
  EXPECT_EQ(state.airplaneLanded, 0);
  UnitSaveState read;
  ASSERT_TRUE(read.fromDataChunk(state.toDataChunk()));

  // The saved pose stands, also on the airfield its side serves.
  AirplaneComponent* restored = addPlane(red, 0, 3);
  planeOf(restored)->applySaveState(read);
  EXPECT_FALSE(restored->isLanded());
  EXPECT_EQ(restored->getFuel(), 2);
  EXPECT_EQ(planeOf(restored)->getSortPriority(), 7);
  // A plane that landed where it was made stays landed on an airfield no base serves.
  restored->restore(1, {5, 1}, 1);
  EXPECT_TRUE(restored->isLanded());
  EXPECT_EQ(restored->getFuel(), 1);
  EXPECT_EQ(planeOf(restored)->getSortPriority(), 5);

  // A record without the pose lands on the airfield its side serves and flies elsewhere.
  restored->restore(2, {5, 1});
  EXPECT_FALSE(restored->isLanded());
  restored->restore(2, {2, 1});
  EXPECT_TRUE(restored->isLanded());
}

}  // namespace
}  // namespace vorrak::test
