/*
 * Sends tap and tile tasks to two spawned soldiers and checks what the selection makes of them.
 * The recorders on both units and the message receiver write into one shared log, so each expected
 * sequence fixes the order of tasks and bus messages relative to each other. The selected unit
 * itself is read from the blackboard. Revive offers go to a recording service, which lets the
 * tests check whether an offer was made and at what price.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UnitTestSupport.h"
#include "core/FlagHandler.h"
#include "units/UnitSelection.h"

namespace vorrak::test {
namespace {

/// Takes the taps of other objects (33) as a target would, or lets them through.
class TapTaker : public Component {
 public:
  // Drops its own reference once the unit holds the component, so the returned pointer is good as
  // long as the unit keeps it.
  static TapTaker* attach(Unit* unit, bool takes) {
    auto* taker = new TapTaker();
    taker->init(unit, 0, "tap taker");
    taker->m_takes = takes;
    unit->addComponent(taker);
    unit->registerTaskHandler(OBJECT_TASK_OTHER_OBJECT_TAPPED, taker);
    taker->release();
    return taker;
  }
  // The cast to a reference throws std::bad_cast for a task without an object payload, so register
  // this handler just for tasks that carry one.
  void handleTask(const TaskData& task) override {
    auto* owner = dynamic_cast<Unit*>(dynamic_cast<const ObjectTaskData&>(task).getObject());
    if (m_takes && owner) m_taken = owner;
    // Reports the tap as taken through the context of the unit that holds this component. It is
    // set even when the tapped object is no Unit and m_taken stays as it was.
    if (m_takes) m_self->getContext()->setInt(kKeySelectionHandled, 1);
  }
  bool init(GameObject* owner, int id, const char* name) override {
    m_self = owner;
    return Component::init(owner, id, name);
  }
  Unit* m_taken = nullptr;

 private:
  GameObject* m_self = nullptr;
  bool m_takes = false;
};

// Fixture with a soldier at (2, 2) and another at (5, 5), the log they share and the recorded
// revive offers.
class UnitSelectionTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    // The sides and the map have to exist before the spawns, because the spawn handler skips a
    // unit when there is no current map.
    seatSides();
    first = spawn(kSoldierUnit, 2, 2);
    second = spawn(kSoldierUnit, 5, 5);
    for (Unit* unit : {first, second}) {
      // Entries do not say which unit logged them, so the tests check selected() as well to tell
      // the two apart.
      TaskRecorder::attach(unit, &log, {OBJECT_TASK_SELECTED, OBJECT_TASK_DESELECTED, OBJECT_TASK_OTHER_OBJECT_TAPPED,
                                        OBJECT_TASK_MOVE_TARGET});
    }
    for (int type : {kMsgCloseTooltipKind.value, kMsgUnitSelected.value, kMsgSelectionCleared.value})
      bus->addReceiver(&messages, type, 0);
    offersScope.emplace(&offers);
  }
  void TearDown() override {
    // Taken off the bus first, so that messages sent while the battle is dismantled no longer
    // reach the log.
    bus->removeReceiver(&messages);
    UnitBattleTest::TearDown();
  }
  // Gives null when the key holds nothing or an object that is no GameObject.
  static GameObject* selected() {
    return dynamic_cast<GameObject*>(Utility::getBlackboard()->getObject(kKeyActiveSelection));
  }

  Unit* first = nullptr;
  Unit* second = nullptr;
  Log log;
  RecordingReceiver messages{&log, "msg"};
  RecordingReviveOffers offers;
  // Declared after offers and so destroyed before it: the scope ends while the service it points
  // to still exists.
  std::optional<ServiceScope<ReviveOfferServices>> offersScope;
};

// The second value of the tap travels into the selection task: a plain tap logs "task 29 0 0", one
// with -1 logs "task 29 0 -1". The bus messages around it are the same in both cases.
TEST_F(UnitSelectionTest, ATapSelectsAnnouncesAndWithBMinusOneStaysSilent) {
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  EXPECT_EQ(log, (Log{"msg:201", "task 29 0 0", "msg:17", "msg:16"}));
  EXPECT_EQ(selected(), first);
  EXPECT_TRUE(dynamic_cast<UnitSelection*>(first->getComponent("unit_selection"))->isSelected());

  // A second plain tap on the selected unit gives the tap to itself, deselects, selects again.
  log.clear();
  first->executeTask(TaskData(OBJECT_TASK_TAP, 0, -1));
  // The first three entries belong to giving up the old selection, the last four repeat the
  // sequence of a first selection.
  EXPECT_EQ(log, (Log{"task 33 0 0", "task 30 0 0", "msg:16", "msg:201", "task 29 0 -1", "msg:17", "msg:16"}));
  EXPECT_EQ(selected(), first);

  // A finger lifted on the selected unit itself (true) leaves the selection as it is, unannounced.
  log.clear();
  first->executeTask(CustomValueTaskData<bool>(OBJECT_TASK_TAP, true));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(selected(), first);
}

TEST_F(UnitSelectionTest, ATapOnAnotherUnitGoesToTheSelectionFirst) {
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  log.clear();
  second->executeTask(TaskData(OBJECT_TASK_TAP));
  // The selected unit did not take the tap: the tapped unit's own deselect runs, then it is selected.
  EXPECT_EQ(log, (Log{"task 33 0 0", "task 30 0 0", "msg:16", "msg:201", "task 29 0 0", "msg:17", "msg:16"}));
  EXPECT_EQ(selected(), second);

  // A selection that takes the tap (a target) keeps it.
  TapTaker* taker = TapTaker::attach(second, true);
  log.clear();
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  // The recorder and the taker both hear task 33. With the tap taken, neither a deselection nor a
  // new selection follows.
  EXPECT_EQ(log, (Log{"task 33 0 0"}));
  // The task carries the tapped unit, not the one that handles it.
  EXPECT_EQ(taker->m_taken, first);
  EXPECT_EQ(selected(), second);
}

TEST_F(UnitSelectionTest, AChosenTileBecomesTheMoveTargetOnlyOfTheSelectedUnit) {
  // 7 is neither the cleared value nor the 1 of a handled tap, so a write of either kind would
  // show.
  first->getContext()->setInt(kKeySelectionHandled, 7);
  first->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 3, 2));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(first->getContext()->getInt(kKeySelectionHandled), 7) << "untouched while not selected";

  first->executeTask(TaskData(OBJECT_TASK_TAP));
  log.clear();
  first->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, 3, 2));
  // The tile of the tap comes through unchanged as the two values of the move target.
  EXPECT_EQ(log, (Log{"task 34 3 2"}));
  // Cleared before the unit's map selection saw the tap, which then marks it handled.
  EXPECT_EQ(first->getContext()->getInt(kKeySelectionHandled), 1);
  EXPECT_NE(first->getContext()->getObject(kKeyMovementRange), nullptr) << "the range was computed for the stand";
}

// The second soldier stays alive throughout, because an offer needs a living unit on the side.
TEST_F(UnitSelectionTest, ADeadUnitThatKeepsItsBodyIsOfferedItsRevive) {
  levelStores().units[kSoldierUnit].keepsBody = true;
  first->setHealth(0);
  ASSERT_FALSE(first->isAlive());
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  ASSERT_EQ(offers.offers.size(), 1u);
  // A price of 0 would mean a free revive. The check leaves the actual amount open and rules out
  // just that one.
  EXPECT_NE(offers.offers[0], "offer " + first->getName() + " 0") << "a party character pays";
  auto* selection = dynamic_cast<UnitSelection*>(first->getComponent("unit_selection"));
  EXPECT_NE(selection->getReviveOffer(), nullptr);

  // Shown once; the tooltip layer closing it (202) lets it come back on the next selection.
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  EXPECT_EQ(offers.offers.size(), 1u);
  // The offer is the address of a token, not a real tooltip, so it can be compared but must not be
  // dereferenced.
  const CustomValueMessage<PointingTooltip*> closed(kMsgTooltipClosed, selection->getReviveOffer());
  bus->dispatch(&closed);
  EXPECT_EQ(selection->getReviveOffer(), nullptr);
  first->executeTask(TaskData(OBJECT_TASK_TAP));
  EXPECT_EQ(offers.offers.size(), 2u);
}

// Starts each row from a state in which a paid offer is made, lets the row change one thing and
// taps the dead unit once.
TEST_F(UnitSelectionTest, TheReviveOfferNeedsEveryConditionAndIsFreeWithTheGoldFlagOrInTheTutorial) {
  levelStores().units[kSoldierUnit].keepsBody = true;
  FlagHandler rules;
  flags = &rules;
  struct Case {
    const char* name;
    // Run after the units are spawned and the first one is dead, so that it reaches the units of
    // its own round through the fixture.
    std::function<void()> arrange;
    bool offered;
    bool free;
  };
  const Case cases[] = {
      {"every condition", [] {}, true, false},
      {"rule flag 9", [&rules] { rules.setFlag(FlagHandler::kGold, true); }, true, true},
      {"the tutorial", [] { Utility::getBlackboard()->setInt(kKeyGameTutorial, 1); }, true, true},
      {"revives switched off by the level",
       [this] { map->getLevelProperties().setValue("RevivesEnabled", "0"); }, false, false},
      {"no party data", [this] { offers.allowed = false; }, false, false},
      {"an invincible unit", [this] { first->setInvincible(true); }, false, false},
      {"no living unit left", [this] { second->setHealth(0); }, false, false},
      {"a definition without remains",
       [] { levelStores().units[kSoldierUnit].keepsBody = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what earlier rows changed in the flags, the blackboard, the offers and the
    // definition, none of which are replaced by the new units.
    rules.setFlag(FlagHandler::kGold, false);
    Utility::getBlackboard()->setInt(kKeyGameTutorial, 0);
    offers.allowed = true;
    offers.offers.clear();
    levelStores().units[kSoldierUnit].keepsBody = true;
    makeMap(10, 8);
    // A side of its own for each case, so that no earlier unit counts as its living one.
    setActive(addPlayer("red", false));
    // The side just added is the last in the list: with three players its index is 2.
    const int seat = static_cast<int>(playerList()->count()) - 1;
    first = spawn(kSoldierUnit, 2, 2, seat);
    second = spawn(kSoldierUnit, 5, 5, seat);
    first->setHealth(0);
    c.arrange();
    first->executeTask(TaskData(OBJECT_TASK_TAP));
    ASSERT_EQ(offers.offers.size(), c.offered ? 1u : 0u);
    // Compares two truth values: the entry ends in price 0 exactly when the row expects a free
    // revive.
    if (c.offered) EXPECT_EQ(offers.offers[0] == "offer " + first->getName() + " 0", c.free);
  }
  // Points at the local rules, so it is cleared before they go out of scope. The map is dropped
  // while they still exist.
  flags = nullptr;
  dropMap();
}

}  // namespace
}  // namespace vorrak::test
