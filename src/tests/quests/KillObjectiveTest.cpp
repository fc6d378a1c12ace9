/*
 * Checks how the kill objective reads its attributes, counts units and decides when it is
 * complete. The fixture builds a three-sided battle, writes quest files with kill elements and
 * starts their quests through the quest handler. Tests then kill units or send turn starts, and
 * read completion and progress, a pair of units done and units needed. Changing a unit's state
 * does not inform a tracker by itself; a death message or a human turn start makes it look again.
 * The last tests save and load, for a single tracker and for the whole handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../battle/GameSceneTestSupport.h"
#include "GxTempDir.h"
#include "battle/GameMessages.h"
#include "core/DataChunkStreams.h"
#include "data/UnitData.h"
#include "quests/CombatObjectives.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestDB.h"
#include "quests/QuestTracker.h"

namespace vorrak::test {
namespace kill_objective_test {

TEST(KillObjectiveAttributesTest, CountingAttributesSetTheModeAndAreAlwaysAccepted) {
  struct Case {
    QuestAttributes attributes;
    int32_t mode;
    const char* described;
  };
  // Without an amount the count is -1. An amount is read from its leading number, so " 4 ghouls"
  // gives 4 and "many" gives 0. Adding "left" changes the mode, and "percent" takes precedence
  // over "left" when both are given. A unique id likewise takes precedence over a name.
  const Case cases[] = {
      {{}, ObjectiveKillEnemies::kCountKills, "Objective: kill / count: -1"},
      {{{"amount", "3"}, {"name", "ghoul"}},
       ObjectiveKillEnemies::kCountKills,
       "Objective: kill targets with the name: ghoul / count: 3"},
      {{{"amount", "3"}, {"left", "1"}}, ObjectiveKillEnemies::kCountLeft, "Objective: kill / count: 3"},
      {{{"amount", "3"}, {"left", "1"}, {"percent", "0.5"}},
       ObjectiveKillEnemies::kCountFraction,
       "Objective: kill / count: 3"},
      {{{"unique-id", "boss"}, {"name", "ghoul"}},
       ObjectiveKillEnemies::kCountKills,
       "Objective: kill id: boss / count: -1"},
      {{{"amount", "many"}}, ObjectiveKillEnemies::kCountKills, "Objective: kill / count: 0"},
      {{{"amount", " 4 ghouls"}}, ObjectiveKillEnemies::kCountKills, "Objective: kill / count: 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.described);
    std::unique_ptr<Objective> objective = createObjective("kill", c.attributes);
    ASSERT_NE(objective, nullptr);
    // The cast is unchecked and relies on the "kill" tag producing this type.
    auto* kill = static_cast<ObjectiveKillEnemies*>(objective.get());
    EXPECT_EQ(kill->getCountMode(), c.mode);
    EXPECT_EQ(objective->describe(), c.described);
    EXPECT_EQ(objective->getIconName(), "res_building.png");
  }
  // The name's spawned units count only when asked for, and never under a unique id.
  std::unique_ptr<Objective> named = createObjective("kill", {{"name", "ghoul"}, {"include-children", "true"}});
  EXPECT_TRUE(static_cast<ObjectiveKillEnemies*>(named.get())->includesChildren());
  std::unique_ptr<Objective> unique = createObjective("kill", {{"unique-id", "ghoul"}, {"include-children", "true"}});
  EXPECT_FALSE(static_cast<ObjectiveKillEnemies*>(unique.get())->includesChildren());
  EXPECT_EQ(static_cast<ObjectiveKillEnemies*>(unique.get())->getSelector(), "ghoul");
}

/// A battle of the human red side against the computer's blue one, with a neutral grey side.
class KillObjectiveTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The unit store is filled before the level is built, so the type "ghoul" exists when the
    // battle is set up.
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].id = "ghoul";
    build(makeLevel({{"red", 0}, {"blue", 2}, {"grey", 1}}));
  }
  void TearDown() override {
    // Quests are stopped while the scene still exists. The check covers a scene that was never
    // built.
    if (scene) scene->getQuestHandler()->stopAll();
    GameSceneTest::TearDown();
    // Emptied after the base teardown, so the unit data stay available while the battle is taken
    // down, and later tests do not find them.
    levelStores().units.clear();
  }
  // Units fill rows of six so that no two share a tile: index 7 goes to column 7 % 6 = 1, row 7 /
  // 6 = 1.
  Unit* add(Player* owner, const std::string& name = "") {
    const int index = m_nextUnit++;
    Unit* unit = addUnit(owner, index % 6, index / 6);
    unit->setName(name);
    return unit;
  }
  void addMany(Player* owner, int count, const std::string& name = "") {
    for (int i = 0; i < count; ++i) add(owner, name);
  }
  // The state is set first, because trackers react to the message and must already find the unit
  // dead.
  void kill(Unit* unit) {
    unit->setState(0);
    send(UnitMessage(kMsgUnitLeavesPlay, unit));
  }
  /// Kills the first living units of the player.
  void killSome(Player* owner, int count) {
    for (Unit* unit : owner->getOwnedUnits()) {
      if (count == 0) return;
      // Units killed by an earlier call are passed over, so two calls with a count of 1 kill two
      // different units. If fewer are alive than asked for, the loop just ends.
      if (!unit->isAlive()) continue;
      kill(unit);
      --count;
    }
  }
  void humanTurnStarts() { send(PlayerMessage(kMsgTurnStartComplete, 0, 0, player(0))); }
  /// Loads one quest per kill element, each with an objective that never completes, so the
  /// quests and their trackers stay. A later file would replace the quests, hence one file.
  void loadQuests(const std::vector<std::string>& elements) {
    std::string text = "<questdb>";
    for (size_t i = 0; i < elements.size(); ++i) {
      text += "<quest id='k" + std::to_string(i) + "'><objectives>" + elements[i] + "<false/></objectives></quest>";
    }
    // A failed assertion leaves only this helper, not the test, so the tests still check the
    // tracker they get from begin.
    ASSERT_TRUE(scene->getQuestHandler()->loadQuestFile(m_folder.write("kills.xml", text + "</questdb>")));
  }
  /// Starts the quest of that element; its kill tracker.
  ObjectiveTracker* begin(size_t index) {
    QuestHandler* handler = scene->getQuestHandler();
    Quest* quest = handler->getQuestDB()->getQuest("k" + std::to_string(index));
    QuestTracker* tracker = quest ? handler->startQuest(quest) : nullptr;
    // The kill element is written before the false element, so its tracker is the first. The
    // result is null when the quest is unknown or did not start.
    return tracker ? tracker->getObjectiveTrackers().front().get() : nullptr;
  }
  ObjectiveTracker* startWith(const std::string& element) {
    loadQuests({element});
    return begin(0);
  }

  int m_nextUnit = 0;
  gxtest::TempDir m_folder;
};

TEST_F(KillObjectiveTest, WithoutAttributesEveryHostileUnitMustDieAndNewOnesUndoIt) {
  add(player(0));
  add(player(2));  // neutral: not hostile, never counted
  addMany(player(1), 2);
  ObjectiveTracker* tracker = startWith("<kill/>");
  ASSERT_NE(tracker, nullptr);
  killSome(player(1), 1);
  EXPECT_FALSE(tracker->isComplete());
  EXPECT_EQ(tracker->getProgress(), std::make_pair(1, 2));
  killSome(player(1), 1);
  EXPECT_TRUE(tracker->isComplete());

  // The total grows with the new unit, from 2 of 2 to 2 of 3. Adding it is followed by a human
  // turn start, which makes the tracker check again and withdraw its completion.
  add(player(1));
  humanTurnStarts();
  EXPECT_FALSE(tracker->isComplete());
  EXPECT_EQ(tracker->getProgress(), std::make_pair(2, 3));
}

// The two kills before the start form the baseline. With amount 3 the tracker completes at the
// fifth death: 5 - 2 = 3.
TEST_F(KillObjectiveTest, AnAmountIgnoresEarlierKillsAndCompletesAtItsCount) {
  addMany(player(1), 6);
  killSome(player(1), 2);
  ObjectiveTracker* tracker = startWith("<kill amount='3'/>");
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->getProgress(), std::make_pair(0, 3));
  killSome(player(1), 2);
  EXPECT_FALSE(tracker->isComplete());
  killSome(player(1), 1);
  EXPECT_TRUE(tracker->isComplete());
}

// The ghouls are added first, so killSome takes two of them and not the rat. That gives 2 of 5
// forward and 5 - 2 = 3 of 5 reversed; the rat is in neither total.
TEST_F(KillObjectiveTest, ProgressCountsEarlierKillsWithoutAnAmountAndShowsTheRestWhenReversed) {
  addMany(player(1), 5, "ghoul");
  add(player(1), "rat");
  killSome(player(1), 2);
  loadQuests({"<kill name='ghoul'/>", "<kill name='ghoul' reverse='true'/>"});
  ObjectiveTracker* forward = begin(0);
  ObjectiveTracker* reversed = begin(1);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(forward->getProgress(), std::make_pair(2, 5));
  EXPECT_EQ(reversed->getProgress(), std::make_pair(3, 5));
}

TEST_F(KillObjectiveTest, APercentIsTheFractionLeftAndNeedsAMatchingUnit) {
  addMany(player(1), 8, "ghoul");
  loadQuests({"<kill name='ghoul' percent='0.25'/>", "<kill name='nobody' percent='0.25'/>"});
  ObjectiveTracker* quarter = begin(0);
  ObjectiveTracker* nobody = begin(1);
  ASSERT_NE(quarter, nullptr);
  ASSERT_NE(nobody, nullptr);
  killSome(player(1), 5);
  EXPECT_FALSE(quarter->isComplete());
  killSome(player(1), 1);
  EXPECT_TRUE(quarter->isComplete());
  humanTurnStarts();
  EXPECT_FALSE(nobody->isComplete());
}

// The countdown begins at the amount, not at the number of units: 3 - 2 = 1 reaches "left" after
// two kills, although four of the six enemies still live.
TEST_F(KillObjectiveTest, AnAmountWithLeftCountsDownFromTheAmount) {
  addMany(player(1), 6);
  ObjectiveTracker* tracker = startWith("<kill amount='3' left='1'/>");
  ASSERT_NE(tracker, nullptr);
  killSome(player(1), 1);
  EXPECT_FALSE(tracker->isComplete());
  killSome(player(1), 1);
  EXPECT_TRUE(tracker->isComplete());
}

TEST_F(KillObjectiveTest, SpawnedUnitsCountUnderANameWithChildrenOnly) {
  add(player(1), "ghoul");
  add(player(1), "ghoul_spawn");
  killSome(player(1), 2);
  loadQuests({"<kill name='ghoul' include-children='true'/>", "<kill name='ghoul'/>",
              "<kill unique-id='ghoul' include-children='true'/>"});
  // The name with children counts "ghoul" and "ghoul_spawn". The name alone counts one, and so
  // does the unique id, where include-children has no effect. All counted units are dead, so done
  // equals total.
  const int32_t totals[] = {2, 1, 1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ObjectiveTracker* tracker = begin(i);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->getProgress(), std::make_pair(totals[i], totals[i]));
  }
}

TEST_F(KillObjectiveTest, OnlyDeathsAndHumanTurnStartsReevaluate) {
  addMany(player(1), 2);
  ObjectiveTracker* tracker = startWith("<kill/>");
  ASSERT_NE(tracker, nullptr);
  // The state is changed directly, without the death message that kill would send, so the tracker
  // has not noticed yet.
  for (Unit* unit : player(1)->getOwnedUnits()) unit->setState(0);
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, player(1)));
  EXPECT_FALSE(tracker->isComplete());
  humanTurnStarts();
  EXPECT_TRUE(tracker->isComplete());
}

// The save holds the baseline of 2 earlier deaths. A tracker started at the third death begins
// with 3 - 3 = 0; after loading the saved baseline it shows 3 - 2 = 1.
TEST_F(KillObjectiveTest, KillsAtTheStartSurviveASave) {
  addMany(player(1), 4);
  killSome(player(1), 2);
  loadQuests({"<kill amount='2'/>", "<kill amount='2'/>"});
  ObjectiveTracker* saved = begin(0);
  ASSERT_NE(saved, nullptr);
  std::stringbuf bytes;
  saved->save(*DataChunkOutputStream::create(&bytes));
  killSome(player(1), 1);
  // A tracker started after one more kill takes the saved count back.
  ObjectiveTracker* loaded = begin(1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getProgress(), std::make_pair(0, 2));
  DataChunkInputStream* in = DataChunkInputStream::create(&bytes);
  ASSERT_TRUE(loaded->load(*in));
  EXPECT_EQ(loaded->getProgress(), std::make_pair(1, 2));
}

// Deaths no check saw (a computer's turn): a load asks the trackers again, unless told not to, as
// for a battle no person plays, whose running game would not have judged them either.
TEST_F(KillObjectiveTest, ALoadedQuestIsJudgedAgainOnlyWhenAsked) {
  addMany(player(1), 2);
  loadQuests({"<kill/>"});
  ASSERT_NE(begin(0), nullptr);
  for (Unit* unit : player(1)->getOwnedUnits()) unit->setState(0);
  QuestHandler* handler = scene->getQuestHandler();
  DataChunk* saved = handler->save();
  // Both passes load this chunk, so the test holds its own reference until after the loop.
  saved->retain();
  for (bool judge : {false, true}) {
    SCOPED_TRACE(judge ? "judged" : "not judged");
    // Each pass begins without running quests, so the single tracker found afterwards comes from
    // the load.
    handler->stopAll();
    loadQuests({"<kill/>"});
    ASSERT_TRUE(handler->load(saved, judge));
    ASSERT_EQ(handler->getTrackers().size(), 1u);
    const ObjectiveTracker* tracker = handler->getTrackers().front()->getObjectiveTrackers().front().get();
    EXPECT_EQ(tracker->isComplete(), judge);
  }
  saved->release();
}

}  // namespace kill_objective_test
}  // namespace vorrak::test
