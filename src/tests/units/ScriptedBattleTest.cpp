/*
 * Plays short battles through unit tasks and checks the exact order of the tasks and messages that
 * follow. Task recorders on a unit and a receiver on the bus write into one shared trace, so the
 * trace shows how the two kinds interleave. A test selects the soldier, picks a tile, starts the
 * walk and runs frames until it has settled; then it compares the trace, the position and the
 * points left. The trace is cleared just before the action under test, since the setup already
 * fills it.
 */
#include <gtest/gtest.h>

#include "UnitTestSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"
#include "map/Path.h"
#include "units/SupplyComponent.h"
#include "units/UnitMovement.h"

namespace vorrak::test {
namespace {

/// A battle on a 10 x 8 map: the human "red" soldier at (1, 4) against the computer "blue",
/// whose tower stands at (8, 2) between supply bases at one and three steps. Units come from the
/// factory; the path finder and the players are the real ones.
class ScriptedBattleTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    levelStores().units[kSoldierUnit].sounds = {UnitSoundEntry{0, "", "units/vocals/soldier_select", 0.0f}};
    // The tile types are stored column by column, so (x, y) is at x * 8 + y on this map of 10
    // columns and 8 rows: (9, 2) is entry 74 and (5, 2) is entry 42.
    std::vector<int32_t> types(80, kPlain);
    types[9 * 8 + 2] = kSupplyBase;  // (9, 2), next to the tower
    types[5 * 8 + 2] = kSupplyBase;  // (5, 2), three steps away
    seatSides(types);
    // The receiver has to listen before the units are spawned, or their creation messages would be
    // missing from the trace.
    bus->addReceiver(&recorder, kMsgUnitCreated, 0);
    soldier = spawn(kSoldierUnit, 1, 4);
    tower = spawn(kTowerUnit, 8, 2);
    deliverPosted();
  }
  void TearDown() override {
    // The recorder is a member of the fixture, so it leaves the bus while it still exists.
    bus->removeReceiver(&recorder);
    UnitBattleTest::TearDown();
  }
  /// Records the tasks and messages of a walk into the trace.
  void listenToTheWalk(Unit* unit) {
    // Attach this after selecting the unit and choosing the tile when the trace should hold the
    // walk alone.
    TaskRecorder::attach(unit, &trace,
                         {OBJECT_TASK_MOVEMENT_STARTED, OBJECT_TASK_DRAW_ORDER, OBJECT_TASK_VALUES_CHANGED,
                          OBJECT_TASK_TILE_LEFT, OBJECT_TASK_MOVEMENT_RANGE, OBJECT_TASK_MOVEMENT_FINISHED});
    for (int type : {kMsgMovementStarted.value, kMsgMovedOneTile.value, kMsgMovementEnded.value})
      bus->addReceiver(&recorder, type, 0);
  }
  void settleTheWalk() {
    // The frame count is fixed and does not wait for the end of the movement, so a much longer
    // walk would need more frames.
    for (int i = 0; i < 60; ++i) frame();
  }

  Unit* soldier = nullptr;
  Unit* tower = nullptr;
  Log trace;
  // Declared after the trace it writes to, so it is destroyed first and its pointer stays valid.
  RecordingReceiver recorder{&trace, "msg"};
};

TEST_F(ScriptedBattleTest, BothUnitsAreAnnouncedAtOnceAndTheTowerServesItsNearSupplyBase) {
  EXPECT_EQ(trace, (Log{"msg:25", "msg:25"}));
  EXPECT_EQ(soldier->getPlayer(), red);
  EXPECT_EQ(tower->getPlayer(), blue);
  // The base at (5, 2) is three steps away and out of the tower's reach, so the list holds just
  // the one next to it.
  EXPECT_EQ(tower->getSupplyComponent()->getTiles(), (std::vector<HexTile*>{tile(9, 2)}));
  EXPECT_TRUE(tile(1, 4)->hasUnit(soldier));
  EXPECT_TRUE(tile(8, 2)->hasUnit(tower));
  EXPECT_TRUE(tile(3, 4)->isExploredBy(red)) << "the soldier's sight";
}

TEST_F(ScriptedBattleTest, ATapSelectsATapOnATileInRangePreviewsThePathAndASecondTapWalksItStepByStep) {
  Log voices;
  RecordingReceiver voice(&voices, "voice");
  bus->addReceiver(&voice, kMsgUnitSound, 0);
  TaskRecorder::attach(soldier, &trace, {OBJECT_TASK_SELECTED});
  for (int type : {kMsgCloseTooltipKind.value, kMsgUnitSelected.value, kMsgSelectionCleared.value})
    bus->addReceiver(&recorder, type, 0);
  trace.clear();
  // The values 0 and -1 travel on into the selection task, where they appear as "29 0 -1", and
  // make the selection silent. The plain tap further down does speak.
  soldier->executeTask(TaskData(OBJECT_TASK_TAP, 0, -1));
  EXPECT_EQ(trace, (Log{"msg:201", "task 29 0 -1", "msg:17", "msg:16"}));
  EXPECT_TRUE(voices.empty()) << "a silent selection says nothing";
  soldier->executeTask(TaskData(OBJECT_TASK_TAP));
  EXPECT_EQ(voices, (Log{"voice:183"}));
  bus->removeReceiver(&voice);
  // This takes the recorder off the bus altogether, so that it hears nothing but the path preview
  // in the next part.
  bus->removeReceiver(&recorder);

  // The first tap on a tile of the shown range previews the path there.
  bus->addReceiver(&recorder, kMsgPathPreviewShown, 0);
  trace.clear();
  soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 4, 4));
  bus->removeReceiver(&recorder);
  EXPECT_EQ(trace, (Log{"msg:20"}));
  std::shared_ptr<Path> path = getUnitPath(soldier);
  ASSERT_TRUE(path && path->isValid());
  // From (1, 4) to (4, 4) is three steps, exactly what one action point buys, so the walk should
  // leave one action point and no movement points.
  ASSERT_EQ(path->getStepCount(), 3);

  // 2 action points, no movement points, 3 bought per action point: the first step buys 3. The
  // second tap on the tile walks the path.
  ASSERT_EQ(soldier->getAP(), 2);
  ASSERT_EQ(soldier->getResource(5), 0);
  listenToTheWalk(soldier);
  trace.clear();
  soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 4, 4));
  // The later steps have one "task 21" less than the first, because the action point is spent
  // once. "Task 59" names the tile being left, so it runs from (1, 4) to (3, 4) and never shows
  // the goal.
  settleTheWalk();
  // Per step: 22, the payment's 21s (an action point, then the movement points), the arrival's
  // 21, 59 and 43; at the end 22, 27 (the ranges again for the active selection), 60 and 44.
  EXPECT_EQ(trace, (Log{"task 58 0 0",  "msg:42",
                        "task 22 0 0",  "task 21 0 0", "task 21 0 0", "task 21 0 0", "task 59 1 4", "msg:43",
                        "task 22 0 0",  "task 21 0 0", "task 21 0 0", "task 59 2 4", "msg:43",
                        "task 22 0 0",  "task 21 0 0", "task 21 0 0", "task 59 3 4", "msg:43",
                        "task 22 0 0",  "task 27 1 0", "task 60 0 0", "msg:44"}));
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{4, 4}));
  EXPECT_EQ(soldier->getAP(), 1);
  EXPECT_EQ(soldier->getResource(5), 0);
  EXPECT_TRUE(tile(4, 4)->isMoveTarget()) << "the ranges of what is left are shown again";
}

TEST_F(ScriptedBattleTest, AMoveStopsOnAnEnemyThatComesIntoSight) {
  Unit* scout = spawn(kSoldierUnit, 6, 4, 1);
  ASSERT_TRUE(scout->isHidden());
  // The goal at (8, 4) is seven steps away, while the soldier's two action points would buy six.
  soldier->storeResource(1, 3);
  soldier->executeTask(TaskData(OBJECT_TASK_TAP));
  soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 8, 4));
  listenToTheWalk(soldier);
  trace.clear();
  soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  settleTheWalk();
  EXPECT_FALSE(scout->isHidden());
  // The scout stands on (6, 4), so the soldier halts on the tile before it, three steps short of
  // the goal.
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{5, 4}));
  // The last entry is the message that ends the movement, and the one before it is the finishing
  // task. Its first value is 1 for a walk cut short, where a completed walk has 0.
  EXPECT_EQ(trace.end()[-2], "task 60 1 0");
}

TEST_F(ScriptedBattleTest, ATrapStopsTheWalkerAndFiresAsItsMoveEndsAMoveActivatedObjectWhereAMoveEnds) {
  auto place = [this](int kind, int x, int y) {
    InteractableObjectData data;
    data.kind = LevelObject::Interactable;
    data.activationKind = kind;
    data.activationRadius = 1;
    InteractableObject* object = InteractableObject::create(data, false);
    object->setTilePosition(x, y);
    map->addMapObjectAt(x, y, object);
    return object;
  };
  InteractableObject* trap = place(InteractableObject::kTrap, 3, 4);
  place(InteractableObject::kMoveActivated, 6, 4);  // the chest
  Log activations;
  RecordingReceiver interactions(&activations, "");
  interactions.onEvent = [&](const Message& message) {
    const auto* activation = messageAs(message, kMsgInteraction);
    // The receiver has already logged the message when this runs, so the last entry is replaced
    // with a readable one: which object was activated, and the message's third value.
    activations.back() = (activation->getValue1() == trap ? "trap " : "chest ") +
                         std::to_string(static_cast<int>(activation->getValue3()));
  };
  bus->addReceiver(&interactions, kMsgInteraction, 0);
  Log stops;
  TaskRecorder::attach(soldier, &stops, {OBJECT_TASK_STOP_MOVEMENT});

  soldier->storeResource(1, 3);
  soldier->executeTask(TaskData(OBJECT_TASK_TAP));
  soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 6, 4));
  soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  settleTheWalk();
  // The goal was the chest's tile, three steps further on, so the stop came from the trap and not
  // from the end of the path.
  EXPECT_EQ(stops, (Log{"task 61 0 0"}));
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{3, 4})) << "stopped on the trap's tile";
  EXPECT_EQ(activations, (Log{"trap 4"}));

  soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 6, 4));
  soldier->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  settleTheWalk();
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{6, 4}));
  // Leaving the trap's area changes its stored state, which fires it again; then the chest.
  EXPECT_EQ(activations, (Log{"trap 4", "trap 4", "chest 1"}));
  // The handler refers to local variables, so it must not stay on the bus after the test returns.
  bus->removeReceiver(&interactions);
}

TEST_F(ScriptedBattleTest, TheTowerDiesOnceAndItsRemainsKeepItsTile) {
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 1.0f);
  // The short impact time lets the whole death sequence finish within the 20 frames below.
  tower->getContext()->setFloat(kKeyImpactDuration, 0.1f);
  TaskRecorder::attach(tower, &trace,
                       {OBJECT_TASK_UNIT_DIED, OBJECT_TASK_DEATH_STARTED, OBJECT_TASK_HIDE_WARNING,
                        OBJECT_TASK_DEATH_FINISHED});
  for (int type : {kMsgUnitDying.value, kMsgUnitDied.value, kMsgUnitKilled.value}) bus->addReceiver(&recorder, type, 0);
  trace.clear();
  tower->executeTask(TaskData(OBJECT_TASK_KILL));
  for (int i = 0; i < 20; ++i) frame();
  // Each entry appears a single time, which shows that the kill is not carried out twice while the
  // frames run on.
  EXPECT_EQ(trace, (Log{"msg:40", "task 90 0 0", "task 18 0 0", "msg:66", "task 23 0 0", "task 56 0 0", "msg:41"}));
  EXPECT_TRUE(tile(8, 2)->hasUnit(tower));
  // The tower has left blue's unit list although its tile still holds it, so code that finds a
  // unit on a tile cannot take it to be alive.
  EXPECT_EQ(std::find(blue->getUnitList().begin(), blue->getUnitList().end(), tower), blue->getUnitList().end());
}

}  // namespace
}  // namespace vorrak::test
