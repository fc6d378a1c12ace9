/*
 * Checks the objectives that watch units in battle: spent action points, low mana, high health and
 * units reaching the health floor. The first test builds objectives from a tag and attributes; the
 * others start trackers, change resources, state flags or the turn, and read isComplete(). Action
 * points need a settled message before the trackers are read, whereas mana and health are expected
 * to take effect through storeResource() alone. Whose turn it is decides many outcomes, so the
 * tests move it explicitly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BattleQuestTestSupport.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "quests/UnitConditionObjectives.h"

namespace vorrak::test {
namespace unit_condition_objectives_test {

TEST(UnitConditionAttributesTest, TheFourKindsDescribeThemselvesAndAreAlwaysAccepted) {
  // One row holds a tag, its attributes and the exact description. The low-mana row gives a
  // percent that is no number and must still yield an objective.
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* described;
  };
  const Case cases[] = {
      {"unit-would-die", {{"name", "hero"}}, "Objective: unit-would-die(name: (hero)"},
      {"no-ap", {{"unitID", "ghoul"}}, "Objective: no-ap"},
      {"low-mana", {{"percent", "lots"}}, "Objective: low-mana"},
      {"more-hp", {{"name", "boss"}, {"percent", "0.5"}}, "Objective: more-hp(name: (boss)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::unique_ptr<Objective> objective = createObjective(c.tag, c.attributes);
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->describe(), c.described);
    EXPECT_EQ(objective->getAmount(), 0.0f);
    EXPECT_EQ(objective->getIconName(), "");
  }
  // "completeGroup" wins over a unit type, and only the exact word sets it.
  struct ScopeCase {
    QuestAttributes attributes;
    int32_t scope;
  };
  const ScopeCase scopes[] = {
      {{}, ObjectiveNoMoreAp::kAnyUnit},
      {{{"unitID", "ghoul"}}, ObjectiveNoMoreAp::kOneType},
      {{{"unitID", "ghoul"}, {"completeGroup", "true"}}, ObjectiveNoMoreAp::kWholeGroup},
      {{{"completeGroup", "yes"}}, ObjectiveNoMoreAp::kAnyUnit},
  };
  for (const ScopeCase& c : scopes) {
    std::unique_ptr<Objective> objective = createObjective("no-ap", c.attributes);
    EXPECT_EQ(static_cast<ObjectiveNoMoreAp*>(objective.get())->getScope(), c.scope);
  }
}

class UnitConditionObjectivesTest : public BattleQuestTest {
 protected:
  void setAp(Unit* unit, int points) { unit->storeResource(kResourceActionPoints, points); }
  void settle(Unit* unit) { send(UnitMessage(kMsgMoveSettled, unit)); }
  /// A maximum of 100 for the resource.
  void setFull(Unit* unit, int kind) { unit->setStat(kind, 100.0f); }
  /// Recalculates the stats, which cuts the resources to the new maxima: set them after. -1 clears.
  void setStateBit(Unit* unit, int bit) {
    // The argument is a bit position, not a mask, and the flags are replaced as a whole, so a unit
    // holds one state at a time here.
    unit->setBaseStateFlags(bit < 0 ? 0u : 1u << bit);
    unit->recalculateStats();
  }
};

TEST_F(UnitConditionObjectivesTest, NoApFollowsItsScopeDuringTheFirstPlayersTurnOnly) {
  // Neither unit has a name; the one added with 1 as its last argument is what unitID='ghoul'
  // matches.
  Unit* scout = add(player(0), 0, 0, "", 0);
  Unit* ghoul = add(player(0), 1, 0, "", 1);
  setAp(scout, 2);
  setAp(ghoul, 2);
  std::vector<ObjectiveTracker*> trackers =
      startAll({"<no-ap/>", "<no-ap completeGroup='true'/>", "<no-ap unitID='ghoul'/>"});
  ObjectiveTracker* any = trackers[0];
  ObjectiveTracker* group = trackers[1];
  ObjectiveTracker* ghouls = trackers[2];
  ASSERT_TRUE(any && group && ghouls);

  // The scout at 0 satisfies the any-unit scope, while the group still waits for the ghoul with
  // its 2 points.
  setAp(scout, 0);
  settle(scout);
  EXPECT_TRUE(any->isComplete());
  EXPECT_FALSE(group->isComplete());
  EXPECT_FALSE(ghouls->isComplete()) << "a spent scout is not a ghoul";

  // A stunned unit is spent whatever its points.
  setStateBit(ghoul, Unit::kStunned);
  // Stored again because the recalculation may have cut the points; with 2 left, it is the stun
  // alone that makes the ghoul spent.
  setAp(ghoul, 2);
  // A settled cast makes the trackers look again just as a settled move does.
  send(UnitMessage(kMsgCastSettled, ghoul));
  EXPECT_TRUE(group->isComplete());
  EXPECT_TRUE(ghouls->isComplete());

  // Outside the first player's turn the state stays as it was, refilled points or not.
  setTurn(1, 1);
  setAp(scout, 2);
  setStateBit(ghoul, Unit::kShackled);
  settle(scout);
  EXPECT_TRUE(any->isComplete());
  EXPECT_TRUE(group->isComplete());
  // Back in the first player's turn the states are worked out anew: the scout has 2 points, so the
  // group is no longer spent, but the shackled ghoul still satisfies the any-unit scope.
  setTurn(0, 2);
  settle(scout);
  EXPECT_TRUE(any->isComplete()) << "a shackled ghoul is spent";
  EXPECT_FALSE(group->isComplete());
  setStateBit(ghoul, -1);
  // One point and no state flag are enough to count as not spent, so objectives that were complete
  // turn incomplete again.
  setAp(ghoul, 1);
  settle(ghoul);
  EXPECT_FALSE(any->isComplete());
  EXPECT_FALSE(ghouls->isComplete());
}

TEST_F(UnitConditionObjectivesTest, LowManaIsStrictlyBelowTheFractionAndIgnoresHeldUnits) {
  Unit* mage = add(player(0), 0, 0, "mage");
  Unit* ghoul = add(player(0), 1, 0, "", 1);
  setFull(mage, kResourceMana);
  setFull(ghoul, kResourceMana);
  // Both units start at 80 of 100, well above the 30 per cent limit, so neither objective is met
  // at the start.
  mage->storeResource(kResourceMana, 80);
  ghoul->storeResource(kResourceMana, 80);
  std::vector<ObjectiveTracker*> trackers =
      startAll({"<low-mana percent='0.3' id='mage'/>", "<low-mana percent='0.3' id='ghoul'/>"});
  ObjectiveTracker* byName = trackers[0];
  ObjectiveTracker* byDefinition = trackers[1];
  ASSERT_TRUE(byName && byDefinition);

  mage->storeResource(kResourceMana, 30);
  EXPECT_FALSE(byName->isComplete()) << "exactly 30 per cent is not below it";
  mage->storeResource(kResourceMana, 29);
  EXPECT_TRUE(byName->isComplete());
  EXPECT_FALSE(byDefinition->isComplete());

  setStateBit(ghoul, Unit::kSilenced);
  // The maximum is set again after the state change, and before the store it limits. At 5 of 100
  // the ghoul would be below the limit if it counted.
  setFull(ghoul, kResourceMana);
  ghoul->storeResource(kResourceMana, 5);
  EXPECT_FALSE(byDefinition->isComplete()) << "a silenced unit is ignored";

  // Any change heard outside the first player's turn reports incomplete.
  setTurn(1, 1);
  // 10 of 100 is below 30 per cent, yet the objective falls back to incomplete, unlike no-ap,
  // which keeps its state outside that turn.
  mage->storeResource(kResourceMana, 10);
  EXPECT_FALSE(byName->isComplete());
}

TEST_F(UnitConditionObjectivesTest, MoreHealthLooksAtTheUnitsOfEveryPlayer) {
  Unit* boss = add(player(1), 3, 3, "boss");
  setFull(boss, kResourceHealth);
  boss->storeResource(kResourceHealth, 100);
  ObjectiveTracker* tracker = startWith("<more-hp name='boss' percent='0.5'/>");
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->isComplete()) << "checked when the quest starts";
  // 50 of 100 equals the fraction 0.5 and fails the strict comparison; 51 passes it.
  boss->storeResource(kResourceHealth, 50);
  EXPECT_FALSE(tracker->isComplete()) << "half is not more than half";
  boss->storeResource(kResourceHealth, 51);
  EXPECT_TRUE(tracker->isComplete());
}

TEST_F(UnitConditionObjectivesTest, UnitWouldDieWaitsForAHumanTurnUnlessAComputerUnitFellInOne) {
  Unit* hero = add(player(0), 0, 0, "hero");
  Unit* ogre = add(player(1), 3, 3, "ogre");
  Unit* nameless = add(player(1), 4, 3);
  std::vector<ObjectiveTracker*> trackers =
      startAll({"<unit-would-die name='hero'/>", "<unit-would-die name='ogre'/>", "<unit-would-die/>"});
  ASSERT_TRUE(trackers[0] && trackers[1] && trackers[2]);
  // The active player is put on the blackboard by hand, so the messages below arrive during the
  // first player's turn.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, player(0));

  send(UnitMessage(kMsgUnitAtHealthFloor, hero));
  EXPECT_FALSE(trackers[0]->isComplete()) << "a first-player unit waits for the next human turn";
  turnStarts(1);
  EXPECT_FALSE(trackers[0]->isComplete()) << "a computer turn start is not enough";
  turnStarts(0);
  EXPECT_TRUE(trackers[0]->isComplete());
  turnStarts(0);
  EXPECT_TRUE(trackers[0]->isComplete()) << "it latches";

  send(UnitMessage(kMsgUnitAtHealthFloor, ogre));
  EXPECT_TRUE(trackers[1]->isComplete()) << "a computer unit falling in the human turn shows at once";

  // This unit was added without a name, which is what the objective lacking a name attribute looks
  // for.
  send(UnitMessage(kMsgUnitAtHealthFloor, nameless));
  turnStarts(0);
  EXPECT_TRUE(trackers[2]->isComplete()) << "an empty name matches a nameless unit";
}

}  // namespace unit_condition_objectives_test
}  // namespace vorrak::test
