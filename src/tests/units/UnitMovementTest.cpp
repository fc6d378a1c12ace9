/*
 * Exercises the movement of a unit along a stored path: which tiles its points reach, what each
 * step costs, what ends a walk early, and how long steps and animations take. A test gives the
 * unit points, stores a path and starts the move with a task; frames then carry it forward, while
 * receivers on the bus and task recorders on the unit log what it reports. Points, map tiles, stop
 * reason and log are compared after the walk. Points and path have to be in place before the task
 * is executed, and a receiver declared in a test has to leave the bus before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UnitTestSupport.h"
#include "map/Path.h"
#include "map/PathFinder.h"
#include "units/AirplaneComponent.h"
#include "units/BaseVisualComponent.h"
#include "units/SupplyComponent.h"
#include "units/UnitMovement.h"

namespace vorrak::test {
namespace {

/// A figure with half-second "pre_move" and "post_move" animations; logs what it plays and
/// when its moving flag changes.
class WalkingVisual : public BaseVisualComponent {
 public:
  static WalkingVisual* attach(Unit* unit, Log* log) {
    auto* visual = new WalkingVisual();
    visual->init(unit, 0, "drawable");
    // Set before the unit and its representation get to know the visual, because the overrides
    // below write through this pointer as soon as one of them is called.
    visual->m_log = log;
    unit->addComponent(visual);
    unit->getMapRepresentation()->setVisualComponent(visual);
    // Gives up the reference held since new, so the owners it was added to keep it alive; the
    // returned pointer is borrowed.
    visual->release();
    return visual;
  }
  ~WalkingVisual() override {
    // Running actions are stopped before the reference taken in the constructor is given back.
    m_node->cleanup();  // its fades
    m_node->release();
  }
  bool hasAnimation(const std::string& name) override { return name == "pre_move" || name == "post_move"; }
  float getAnimationDuration(const std::string& name) override { return hasAnimation(name) ? 0.5f : 0.0f; }
  void playAnimation(const std::string& name, bool loop) override {
    // Looping clips are left out, so the log holds just the one-shot animations whose order the
    // test checks.
    if (!loop) m_log->push_back("play " + name);
  }
  void onStateFlagChanged(int bit, bool on) override { m_log->push_back(on ? "moving" : "still"); }
  gx::GxNode* getNode() override { return m_node; }
  bool containsPoint(const gx::GxPoint& point) override { return false; }

 private:
  // The node is retained for as long as the visual lives, since it is handed out by getNode
  // without being owned by a parent here.
  WalkingVisual() : m_node(gx::GxNode::create()) { m_node->retain(); }
  Log* m_log = nullptr;
  gx::GxNode* m_node;
};

class UnitMovementTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    seatSides();
  }
  static UnitMovement* movementOf(Unit* unit) {
    // Found by type, not by name. The result is null for a unit without movement, and the callers
    // here use it unchecked, so they must pass units that have one.
    for (Component* component : unit->getComponents()) {
      if (auto* movement = dynamic_cast<UnitMovement*>(component)) return movement;
    }
    return nullptr;
  }
  /// The path of tiles the test lists, as the map selection would store it.
  static std::shared_ptr<Path> planPath(Unit* unit, const std::vector<Coordinate>& steps) {
    // Steps start with the tile after the unit's own. The path is stored on the unit, where the
    // move task picks it up, so this has to run before walk.
    std::shared_ptr<Path> path = Path::create(unit);
    for (const Coordinate& step : steps) path->addStep(step.x, step.y);
    storePath(unit, path);
    return path;
  }
  /// Task 57 (b 1 for a replay), then frames until the move has ended.
  void walk(Unit* unit, int b = 0) {
    unit->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH, 0, b));
    // The limit of 200 frames makes a move that never ends fail in the assertions that follow
    // instead of hanging the run. One further frame is played after the loop for anything still
    // due.
    for (int i = 0; i < 200 && movementOf(unit)->isMoving(); ++i) frame();
    frame();
  }
  /// Points of a unit: action points and movement points.
  static void givePoints(Unit* unit, int actionPoints, int movementPoints) {
    // Resource 1 is read back as action points by getAP, and resource 5 is what steps are paid
    // from.
    unit->storeResource(1, actionPoints);
    unit->storeResource(5, movementPoints);
  }
};

TEST_F(UnitMovementTest, TheNearRangeIsWhatTheMovementPointsReachAndActionPointsBuyTheFullRange) {
  Unit* soldier = spawn(kSoldierUnit, 4, 4);
  struct Case {
    int actionPoints;
    int movementPoints;
    std::vector<int> budgets;  // of the ranges, near first
  };
  // An action point buys 3. The near range is the movement points left, or 3 for a first point
  // bought when there are none; the full range adds all action points. So 1 AP and 2 MP give 2 and
  // 2 + 3 = 5, and 3 AP and 1 MP give 1 and 1 + 9 = 10. With 1 AP and 0 MP both would be 3, so one
  // range is stored.
  const Case cases[] = {
      {2, 0, {3, 6}},  // stat 5 is 3
      {1, 0, {3}},     // one action point and no movement: the near range only
      {1, 2, {2, 5}},
      {0, 2, {2}},
      {3, 1, {1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.actionPoints) + " AP, " + std::to_string(c.movementPoints) + " MP");
    givePoints(soldier, c.actionPoints, c.movementPoints);
    soldier->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 2));
    auto* ranges = dynamic_cast<gx::GxArray*>(soldier->getContext()->getObject(kKeyMovementRanges));
    ASSERT_NE(ranges, nullptr);
    ASSERT_EQ(ranges->count(), c.budgets.size());
    // The single-range key refers to the same array object as the first entry of the list, not to
    // a copy of it.
    EXPECT_EQ(soldier->getContext()->getObject(kKeyMovementRange), ranges->objectAtIndex(0));
    for (size_t i = 0; i < c.budgets.size(); ++i) {
      const TileList expected = collectReachableTiles(soldier, c.budgets[i], 0);
      auto* range = dynamic_cast<gx::GxArray*>(ranges->objectAtIndex(static_cast<unsigned int>(i)));
      EXPECT_EQ(range->count(), expected.size());
    }
  }
  EXPECT_FALSE(tile(4, 5)->isMoveTarget()) << "computing shows nothing";
}

TEST_F(UnitMovementTest, TheRangesShowAndClearByTask27AndTheSelection) {
  Unit* soldier = spawn(kSoldierUnit, 4, 4);
  givePoints(soldier, 1, 0);
  soldier->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
  EXPECT_TRUE(tile(4, 5)->isMoveTarget());
  EXPECT_FALSE(tile(4, 0)->isMoveTarget()) << "four steps away";
  soldier->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 0));
  EXPECT_FALSE(tile(4, 5)->isMoveTarget());
  soldier->executeTask(TaskData(OBJECT_TASK_SELECTED));
  EXPECT_TRUE(tile(4, 5)->isMoveTarget());
  soldier->executeTask(TaskData(OBJECT_TASK_DESELECTED));
  EXPECT_FALSE(tile(4, 5)->isMoveTarget());

  givePoints(soldier, 0, 0);
  // Cleared first, as a range left over from the calls above could otherwise pass for a new one.
  soldier->getContext()->setObject(kKeyMovementRange, nullptr);
  soldier->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
  EXPECT_EQ(soldier->getContext()->getObject(kKeyMovementRange), nullptr) << "nothing to spend, nothing shown";

  // A stunned unit's shown range goes when its state flags change (task 123).
  givePoints(soldier, 1, 0);
  soldier->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
  soldier->setBaseStateFlags(1u << Unit::kStunned);
  // The stun takes effect through the recalculation, which is what raises the task that clears the
  // tiles.
  soldier->recalculateStats();
  EXPECT_FALSE(tile(4, 5)->isMoveTarget());
}

TEST_F(UnitMovementTest, EachStepPaysItsCostAndAnActionPointBuysMovementWhenItIsShort) {
  std::vector<int32_t> types(80, kPlain);
  // Tile types are stored column by column, so the index is x × 8 + y on this map of height 8.
  types[2 * 8 + 1] = kForest;  // (2, 1) costs 2
  makeMap(10, 8, types);
  Unit* soldier = spawn(kSoldierUnit, 0, 1);
  givePoints(soldier, 2, 0);
  planPath(soldier, {{1, 1}, {2, 1}, {3, 1}});
  Log points;
  RecordingReceiver steps(&points, "step");
  // The receiver has already pushed its own entry when this runs; the lambda appends the points
  // left, so each line shows the state just after the step was paid.
  steps.onEvent = [&](const Message&) {
    points.back() += " " + std::to_string(soldier->getAP()) + "/" + std::to_string(soldier->getResource(5));
  };
  bus->addReceiver(&steps, kMsgMovedOneTile, 0);
  walk(soldier);
  bus->removeReceiver(&steps);
  // 0 MP: an action point buys 3; plain 1 leaves 2, forest 2 leaves 0, plain buys again.
  EXPECT_EQ(points, (Log{"step:43 1/2", "step:43 1/0", "step:43 0/2"}));
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{3, 1}));
  EXPECT_EQ(movementOf(soldier)->getStopReason(), UnitMovement::kPathCompleted);
  EXPECT_TRUE(tile(3, 1)->hasUnit(soldier));
  EXPECT_FALSE(tile(0, 1)->hasUnits());
}

TEST_F(UnitMovementTest, NoMovementIsBoughtWithoutAnActionPointAndNoTileOfANegativeCostIsEntered) {
  std::vector<int32_t> types(80, kPlain);
  types[1 * 8 + 1] = kForest;
  types[2 * 8 + 1] = kRiver;  // cost -1
  makeMap(10, 8, types);
  Unit* soldier = spawn(kSoldierUnit, 0, 1);
  // One movement point against a forest of cost 2: the unit still enters, and the balance ends at
  // 0, not at -1.
  givePoints(soldier, 0, 1);
  planPath(soldier, {{1, 1}, {2, 1}});
  Log ends;
  TaskRecorder::attach(soldier, &ends, {OBJECT_TASK_MOVEMENT_FINISHED});
  walk(soldier);
  // The forest costs 2 with 1 left and no action point to spend: nothing is gained.
  EXPECT_EQ(soldier->getResource(5), 0);
  EXPECT_EQ(soldier->getAP(), 0);
  // The river is not entered, and its -1 gives no points either.
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{1, 1}));
  // The first value is 1 for this walk, which ended before its path did; the completed walk of the
  // animated figure below reports 0.
  EXPECT_EQ(ends, (Log{"task 60 1 0"}));
}

TEST_F(UnitMovementTest, AUnitOfAnotherPlayerOnTheNextTileStopsTheMoveAnOwnUnitDoesNot) {
  Unit* soldier = spawn(kSoldierUnit, 0, 2);
  spawn(kSoldierUnit, 2, 2);            // own
  Unit* enemy = spawn(kSoldierUnit, 5, 2, 1);  // blue
  lightAllTiles();
  // The enemy must be visible, since a hidden unit does not bar the way. Two action points buy 6,
  // enough for all six steps, so running out of points cannot explain the stop at (4, 2).
  enemy->setHiddenByFog(false, 0);
  givePoints(soldier, 2, 0);
  planPath(soldier, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}});
  walk(soldier);
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{4, 2}));
  EXPECT_EQ(movementOf(soldier)->getStopReason(), UnitMovement::kBlocked);

  // A replayed move never stops early.
  Unit* replayed = spawn(kSoldierUnit, 1, 4);
  givePoints(replayed, 2, 0);
  planPath(replayed, {{2, 4}, {3, 4}, {4, 4}});
  spawn(kSoldierUnit, 3, 4, 1);
  // With b set to 1 the unit passes the blue soldier on (3, 4) and ends on the last tile of the
  // path.
  walk(replayed, 1);
  EXPECT_EQ(replayed->getTilePosition(), (Coordinate{4, 4}));
}

TEST_F(UnitMovementTest, AnEnemyThatComesIntoSightOnTheWayStopsTheMove) {
  Unit* soldier = spawn(kSoldierUnit, 0, 3);
  Unit* enemy = spawn(kSoldierUnit, 6, 3, 1);
  ASSERT_TRUE(tile(6, 3)->isHidden());
  ASSERT_TRUE(enemy->isHidden()) << "beyond the soldier's sight of 3";
  // Three action points buy 9 for the eight steps to (8, 3), so the points would last to the end.
  givePoints(soldier, 3, 0);
  ASSERT_TRUE(Path::createTo(soldier, 8, 3, 6)->isValid()) << "a hidden unit does not bar the way";
  storePath(soldier, Path::createTo(soldier, 8, 3, 6));
  walk(soldier);
  EXPECT_FALSE(enemy->isHidden());
  // The enemy on (6, 3) comes within the sight of 3 well before this tile. The walk goes on after
  // the sighting and stops when the next tile is the occupied one.
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{5, 3}));
  EXPECT_EQ(movementOf(soldier)->getStopReason(), UnitMovement::kBlocked);
}

TEST_F(UnitMovementTest, AManaUserStopsWhenItsManaRunsOut) {
  Unit* mage = spawn(kMageUnit, 0, 1);
  givePoints(mage, 2, 0);
  ASSERT_EQ(mage->getMana(), 2);
  planPath(mage, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  Log log;
  RecordingReceiver empty(&log, "msg");
  bus->addReceiver(&empty, kMsgManaRunOutMoving, 0);
  walk(mage);
  bus->removeReceiver(&empty);
  // A step uses one mana, so the 2 held last for two of the four tiles; the 6 movement points that
  // two action points buy would have covered the whole path.
  EXPECT_EQ(mage->getTilePosition(), (Coordinate{2, 1}));
  EXPECT_EQ(movementOf(mage)->getStopReason(), UnitMovement::kOutOfMana);
  EXPECT_EQ(log, (Log{"msg:64"}));

  // Without mana an action point buys no move; only movement points left would (task 49).
  givePoints(mage, 1, 0);
  Log refused;
  TaskRecorder::attach(mage, &refused, {OBJECT_TASK_CLEAR_PATH, OBJECT_TASK_MOVEMENT_STARTED});
  planPath(mage, {{3, 1}});
  mage->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  // No movement-started entry appears: the order is refused before anything moves, and the stored
  // path is cleared.
  EXPECT_EQ(refused, (Log{"task 49 0 0"}));
}

TEST_F(UnitMovementTest, AStopRequestOnASharedTileWaitsForTheNextTile) {
  Unit* soldier = spawn(kSoldierUnit, 0, 1);
  spawn(kSoldierUnit, 1, 1);
  givePoints(soldier, 2, 0);
  planPath(soldier, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  Log log;
  RecordingReceiver steps(&log, "step");
  steps.onEvent = [&](const Message&) {
    // The size test fires on the first arrival alone, on (1, 1), where the other soldier stands.
    // Two units must not end up on one tile, so the stop is held back until (2, 1) and then
    // reported with the same reason as an obstacle.
    if (log.size() == 1) soldier->executeTask(TaskData(OBJECT_TASK_STOP_MOVEMENT));
  };
  bus->addReceiver(&steps, kMsgMovedOneTile, 0);
  walk(soldier);
  bus->removeReceiver(&steps);
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{2, 1}));
  EXPECT_EQ(movementOf(soldier)->getStopReason(), UnitMovement::kBlocked);
}

TEST_F(UnitMovementTest, StepsTakeTheAnimationSpeedOverTheUnitsSpeedAndNoneWithoutSpeed) {
  struct Case {
    const char* name;
    float animationSpeed;
    float moveSpeed;
    bool faster;
    int frames;  // of 1/60 s until the first step arrives
  };
  // At 60 frames a second, 1 / 2 × 0.75 = 0.375 s is 22.5 frames and 1 / 2 × 0.5 = 0.25 s is 15.
  // The expected counts lie slightly higher, for the frames in which the move starts and the
  // arrival is noticed, with a tolerance of one either way.
  const Case cases[] = {
      {"normal: 1 / 2 x 0.75 s", 1.0f, 2.0f, false, 24},
      {"faster: 1 / 2 x 0.5 s", 1.0f, 2.0f, true, 16},
      {"animations off", 0.0f, 2.0f, false, 2},
      {"no speed", 1.0f, 0.0f, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, c.animationSpeed);
    PlayerProfile::getInstance()->setFasterMovement(c.faster);
    // Speed belongs to the definition, so it is set before the soldier is made; the map is rebuilt
    // so that each case starts on empty tiles.
    levelStores().units[kSoldierUnit].moveSpeed = c.moveSpeed;
    makeMap(10, 8);
    Unit* soldier = spawn(kSoldierUnit, 0, 1, 0);
    givePoints(soldier, 2, 0);
    planPath(soldier, {{1, 1}, {2, 1}});
    int arrived = 0;
    Log stepped;
    RecordingReceiver first(&stepped, "step");
    bus->addReceiver(&first, kMsgMovedOneTile, 0);
    soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
    // The cap of 60 frames ends a case in which the step never arrives; the count then misses the
    // expected one and the case fails.
    for (int i = 1; i <= 60 && stepped.empty(); ++i) {
      frame();
      arrived = i;
    }
    bus->removeReceiver(&first);
    EXPECT_NEAR(arrived, c.frames, 1);
  }
}

TEST_F(UnitMovementTest, TheFigurePlaysItsPreAndPostMoveAndTheEndWaitsForTheLast) {
  Unit* soldier = spawn(kSoldierUnit, 0, 1);
  Log log;
  WalkingVisual::attach(soldier, &log);
  TaskRecorder::attach(soldier, &log, {OBJECT_TASK_MOVEMENT_FINISHED});
  givePoints(soldier, 2, 0);
  planPath(soldier, {{1, 1}, {2, 1}});
  soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  // pre_move holds the first step for its 0.5 s, whatever the animation speed.
  for (int i = 0; i < 25; ++i) frame();
  EXPECT_EQ(log, (Log{"moving", "play pre_move"}));
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_EQ(log, (Log{"moving", "play pre_move", "still", "play post_move"})) << "the end waits for post_move";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(log, (Log{"moving", "play pre_move", "still", "play post_move", "task 60 0 0"}));
}

TEST_F(UnitMovementTest, AWarnedAirplanesRangeChoosesANearFreeTileAndAHumansFliesThereAfterATenth) {
  std::vector<int32_t> types(80, kPlain);
  types[0 * 8 + 0] = kSupplyBase;
  makeMap(10, 8, types);
  // The landing tile exists because the tower serves the supply base on (0, 0). The test confirms
  // that the airplane finds it before warning it, so the warning has somewhere to point to.
  Unit* base = spawn(kTowerUnit, 1, 0, 0);  // red's tower serves (0, 0)
  ASSERT_EQ(base->getSupplyComponent()->getTiles().size(), 1u);
  Unit* plane = spawn(kPlaneUnit, 5, 4, 0);
  AirplaneComponent* airplane = plane->getAirplaneComponent();
  ASSERT_EQ(airplane->findLandingTile(), tile(0, 0));
  airplane->warn();
  Log targets;
  TaskRecorder::attach(plane, &targets, {OBJECT_TASK_MOVE_TARGET});
  givePoints(plane, 3, 0);
  plane->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
  // The target is chosen while the range task runs, before any frame; the order to fly there comes
  // later.
  const Coordinate chosen = movementOf(plane)->getAirplaneTarget();
  ASSERT_NE(tile(chosen.x, chosen.y), nullptr);
  EXPECT_FALSE(tile(chosen.x, chosen.y)->hasUnits());
  const float dx = static_cast<float>(chosen.x - 5);
  const float dy = static_cast<float>(chosen.y - 4);
  // Below 2.0 admits the eight neighbours, the diagonal ones being about 1.41 away, and rules out
  // a tile two steps off.
  EXPECT_LT(std::sqrt(dx * dx + dy * dy), 2.0f) << "a tile next to the airplane";
  EXPECT_TRUE(targets.empty());
  // Eight frames are about 0.13 s, just past the delay of 0.1 s.
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(targets, (Log{"task 34 " + std::to_string(chosen.x) + " " + std::to_string(chosen.y)}));
}

TEST_F(UnitMovementTest, FinishingAtOnceWalksTheRestOfThePathInOneGo) {
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 1.0f);
  Unit* soldier = spawn(kSoldierUnit, 0, 1);
  givePoints(soldier, 2, 0);
  planPath(soldier, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  Log log;
  RecordingReceiver messages(&log, "msg");
  bus->addReceiver(&messages, kMsgMovedOneTile, 0);
  bus->addReceiver(&messages, kMsgMovementEnded, 0);
  soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  // With animation speed 1.0 one frame is far too short for a step, so the task below interrupts a
  // move that is under way with its whole path still to be reported.
  frame();
  soldier->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  bus->removeReceiver(&messages);
  // No further frame is played, so the four arrivals and the end all have to be sent from within
  // the finishing task, in path order and with the end last.
  EXPECT_EQ(log, (Log{"msg:43", "msg:43", "msg:43", "msg:43", "msg:44"}));
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{4, 1}));
  EXPECT_FALSE(movementOf(soldier)->isMoving());
  // The figure must be placed as well: the unit's tile alone could be right while its picture
  // stayed behind on the way.
  const gx::GxPoint end = map->getObjectPosition(4, 1, soldier->getMapRepresentation());
  EXPECT_EQ(soldier->getMapRepresentation()->getMapPosition().x, end.x);
}

}  // namespace
}  // namespace vorrak::test
