/*
 * Drives a unit's tile selection with tasks and checks the messages, the pending target and the
 * walk that follow. A first tap on a reachable tile previews the path and its action-point cost, a
 * second tap on the same tile starts the walk, and a tap elsewhere replaces or drops the preview.
 * The message log writes what is dispatched into a text trace, which the tests clear between steps
 * so that each comparison covers one step. The last tapped tile and the handled flag are read from
 * contexts, not from the component.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../units/UnitTestSupport.h"
#include "battle/HandleNewMapSelection.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "units/ResourceMessage.h"

namespace vorrak::test {
namespace {

/// Logs "20 x y" and "21 x y" of path targets and "70 <kind> <old>><new>", "71 ..." of the
/// action-point preview.
class SelectionMessageLog : public IGameEventReceiver {
 public:
  // The log pointer is not owned, so the target has to outlive this receiver.
  explicit SelectionMessageLog(Log* log) : m_log(log) {
    for (int type : {20, 21, 70, 71}) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
  }
  ~SelectionMessageLog() override { GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    std::string entry = std::to_string(message.getType());
    // Resource messages carry an old and a new value, cut to whole numbers here; the others are
    // written with their first two values, which are tile coordinates for 20 and 21.
    if (const auto* resource = dynamic_cast<const ResourceMessage*>(&message)) {
      entry += " " + std::to_string(resource->getKind()) + " " + std::to_string(int(resource->getOldValue())) + ">" +
               std::to_string(int(resource->getNewValue()));
    } else {
      entry += " " + std::to_string(message.getFirstValue()) + " " + std::to_string(message.getSecondValue());
    }
    m_log->push_back(entry);
  }

 private:
  Log* m_log;
};

/// The red soldier at (1, 4) on an open 10 x 8 map, selected, with its movement range shown:
/// 2 action points that buy 3 movement points each.
class HandleNewMapSelectionTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    seatSides();
    soldier = spawn(kSoldierUnit, 1, 4);
    deliverPosted();
    // The tap selects the soldier. The log is created after it, so messages of the selection
    // itself never reach `trace`.
    soldier->executeTask(TaskData(OBJECT_TASK_TAP, 0, -1));
    selection = findComponent<HandleNewMapSelection>();
    log = std::make_unique<SelectionMessageLog>(&trace);
  }
  void TearDown() override {
    // Destroying the log takes it off the dispatcher before the base fixture is torn down.
    log.reset();
    UnitBattleTest::TearDown();
  }
  template <typename T>
  T* findComponent() const {
    for (Component* component : soldier->getComponents()) {
      if (auto* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
  }
  /// A tap on the tile as the unit's selection passes it on.
  void tap(int x, int y) { soldier->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, x, y)); }
  HexTile* lastTile() const { return dynamic_cast<HexTile*>(Utility::lookUp(red->getContext(), kKeyGameLastTile)); }

  Unit* soldier = nullptr;
  HandleNewMapSelection* selection = nullptr;
  Log trace;
  std::unique_ptr<SelectionMessageLog> log;
};

TEST_F(HandleNewMapSelectionTest, AnotherTileSwitchesThePreviewAndTheSameTileAgainWalks) {
  ASSERT_NE(selection, nullptr);
  ASSERT_TRUE(tile(4, 4)->isMoveTarget());
  tap(4, 4);
  // The target is three steps away and one action point buys three movement points, so the preview
  // goes from 2 to 1.
  EXPECT_EQ(trace, (Log{"20 4 4", "70 1 2>1"}));
  EXPECT_EQ(selection->getPendingTarget(), (Coordinate{4, 4}));
  EXPECT_EQ(lastTile(), tile(4, 4));

  trace.clear();
  tap(3, 4);
  // The old preview is withdrawn completely, first its action points and then its target, before
  // the new one is announced. Two steps still cost one whole action point.
  EXPECT_EQ(trace, (Log{"71 1 2>1", "21 4 4", "20 3 4", "70 1 2>1"}));
  std::shared_ptr<Path> path = getUnitPath(soldier);
  ASSERT_TRUE(path && path->isValid());
  EXPECT_EQ(path->getStepCount(), 2);

  trace.clear();
  tap(3, 4);
  EXPECT_EQ(trace, (Log{"71 1 2>1", "21 3 4"})) << "task 58 of the walk takes the preview away";
  EXPECT_EQ(selection->getPendingTarget(), (Coordinate{-1, -1}));
  // The walk takes time, so frames are run until the soldier has had enough of them to arrive.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{3, 4}));
}

TEST_F(HandleNewMapSelectionTest, ATapOutsideTheShownRangesDropsThePreviewAndStillCountsAsHandled) {
  tap(4, 4);
  trace.clear();
  ASSERT_FALSE(tile(9, 0)->isMoveTarget());
  tap(9, 0);
  EXPECT_EQ(trace, (Log{"71 1 2>1", "21 4 4"}));
  EXPECT_EQ(selection->getPendingTarget(), (Coordinate{-1, -1}));
  EXPECT_EQ(getUnitPath(soldier), nullptr);
  // The flag is set although the tap chose no target, and the tapped tile still becomes the last
  // tile.
  EXPECT_EQ(soldier->getContext()->getInt(kKeySelectionHandled), 1);
  EXPECT_EQ(lastTile(), tile(9, 0));
}

TEST_F(HandleNewMapSelectionTest, AHandledTapOnlyMovesTheLastTileAndTileZeroIsNeverIt) {
  tap(4, 4);
  trace.clear();
  // With the flag already set, the task that would otherwise switch the preview to (3, 4) leaves
  // the pending target at (4, 4) and sends no message.
  soldier->getContext()->setInt(kKeySelectionHandled, 1);
  soldier->executeTask(MapSelectionTaskData(OBJECT_TASK_MOVE_TARGET, 3, 4, 3, 4));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(selection->getPendingTarget(), (Coordinate{4, 4}));
  EXPECT_EQ(lastTile(), tile(3, 4));

  selection->setLastTile(0, 0);
  EXPECT_EQ(lastTile(), tile(3, 4)) << "(0, 0) is not stored";
}

TEST_F(HandleNewMapSelectionTest, APathTheMovementPointsCoverShowsNoActionPointsButDroppingItStillSays71) {
  // Three stored movement points cover the single step to (2, 4), so no action point has to be
  // spent and no 70 is sent.
  soldier->storeResource(5, 3);
  tap(2, 4);
  EXPECT_EQ(trace, (Log{"20 2 4"}));
  trace.clear();
  soldier->executeTask(TaskData(OBJECT_TASK_CLEAR_PATH));
  // The withdrawal is sent even though nothing was previewed, which is why both values are 2.
  EXPECT_EQ(trace, (Log{"71 1 2>2", "21 2 4"}));
}

TEST_F(HandleNewMapSelectionTest, DeselectingForgetsTheTargetAndATapWhileAnotherSideIsOnTurnNeverMoves) {
  tap(4, 4);
  trace.clear();
  soldier->executeTask(TaskData(OBJECT_TASK_DESELECTED));
  // Unlike clearing the path, deselecting sends only the target's withdrawal and no 71.
  EXPECT_EQ(trace, (Log{"21 4 4"}));

  Log tasks;
  TaskRecorder::attach(soldier, &tasks, {OBJECT_TASK_TAP.value, OBJECT_TASK_MOVE_ALONG_PATH.value});
  // On the unit's own turn the two equal tasks below would preview and then walk. With blue on
  // turn each one leads to the same single recorded task, and the soldier stays on (1, 4).
  setActive(blue);
  trace.clear();
  soldier->executeTask(MapSelectionTaskData(OBJECT_TASK_MOVE_TARGET, 4, 4, 4, 4));
  soldier->executeTask(MapSelectionTaskData(OBJECT_TASK_MOVE_TARGET, 4, 4, 4, 4));
  EXPECT_EQ(tasks, (Log{"task 6 0 0", "task 6 0 0"}));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "20 4 4"), 0) << "no preview either";
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{1, 4}));
}

}  // namespace
}  // namespace vorrak::test
