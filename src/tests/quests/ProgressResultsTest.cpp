/*
 * Checks the results that change the player's progress: experience, campaign difficulty, map end,
 * keys and locks, achievements, unlocked characters, the arena and starting quests. Some act
 * through the quest target, which here records each call as a line. Others change shared stores
 * such as the profile, the roster or the achievements, so those tests read the store afterwards.
 * The fixture's run helper builds a result and executes it in one step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "QuestTestSupport.h"
#include "battle/DifficultyData.h"
#include "core/MessageTypes.h"
#include "data/AchievementProgress.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "quests/ResultFactory.h"
#include "party/Group.h"

namespace vorrak::test {
namespace progress_results_test {

// Logs what the results ask of the screen.
class RecordingTarget : public TestQuestTarget {
 public:
  explicit RecordingTarget(Log* log) : m_log(log) {}
  void gainXp(int amount) override { m_log->push_back("xp " + std::to_string(amount)); }
  void mapFinished(const std::string& questFile, const std::string& rulesFile, const std::string& mapId,
                   const DifficultyData* difficulty, int showRewardScreen, const std::string& cutscene) override {
    // A null difficulty is a valid argument and is logged as "none". Otherwise the fixed level and
    // the offset index are joined by a slash.
    const std::string level =
        difficulty ? std::to_string(difficulty->getFixedLevel()) + "/" + std::to_string(difficulty->getOffsetIndex())
                   : "none";
    m_log->push_back("finished '" + questFile + "' '" + rulesFile + "' '" + mapId + "' " + level + " " +
                     std::to_string(showRewardScreen) + " '" + cutscene + "'");
  }
  void mapFailed() override { m_log->push_back("failed"); }
  void setGlobalKey(const std::string& key, bool value) override {
    // The flag passes through to_string as a number, so the log shows 1 or 0.
    m_log->push_back("key " + key + "=" + std::to_string(value));
  }
  void setLockFlag(const std::string& flag, int value) override {
    m_log->push_back("lock " + flag + "=" + std::to_string(value));
  }

 private:
  Log* m_log;
};

class ProgressResultsTest : public ProfileTest {
 protected:
  // Achievements and unit data live outside the fixture, so they are emptied here or the next test
  // would find them.
  void TearDown() override {
    clearAchievements();
    levelStores().units.clear();
    ProfileTest::TearDown();
  }
  // Builds the result and runs it; false when the element is refused.
  bool run(const std::string& tag, const QuestAttributes& attributes) {
    std::unique_ptr<Result> result = createResult(tag, attributes);
    if (!result) return false;
    // What execute returns is dropped, so true means that the element was kept and run, not that
    // it succeeded.
    result->execute(&target);
    return true;
  }

  Log log;
  RecordingTarget target{&log};
};

TEST_F(ProgressResultsTest, RequiredAndNumericAttributesDecideWhetherAnElementIsKept) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    bool kept;
  };
  // Experience needs a number above zero. Text without a leading number counts as 0 and is
  // refused, while " 25 gold" is read as 25 because blanks before the digits are skipped and
  // reading stops after them. A level-end reward needs some amount, so a message alone or zeros
  // are refused. The last five rows need no attribute at all.
  const Case cases[] = {
      {"xp", {{"value", "0"}}, false},
      {"xp", {{"value", "-4"}}, false},
      {"xp", {{"value", "many"}}, false},
      {"xp", {}, false},
      {"xp", {{"value", " 25 gold"}}, true},
      {"start-quest", {{"id", ""}}, false},
      {"start-quest", {{"id", "q"}}, true},
      {"set-campaign-difficulty", {{"level", "0"}}, false},
      {"set-campaign-difficulty", {}, false},
      {"levelend-reward", {{"message", "T_REWARD"}}, false},
      {"levelend-reward", {{"message", "T_REWARD"}, {"gold", "0"}, {"xp", "0"}}, false},
      {"levelend-reward", {{"runes", "2"}}, true},
      {"levelend-unlock-character", {}, false},
      {"levelend-unlock-character", {{"id", "k"}}, true},
      {"unlock-character", {}, true},
      {"grant-achievement", {}, true},
      {"map-finish", {}, true},
      {"map-fail", {}, true},
      {"arena-encounter-finished", {}, true},
  };
  for (const Case& row : cases) {
    // Several rows share a tag, so the number of attributes is added to help tell them apart in a
    // failure.
    SCOPED_TRACE(std::string(row.tag) + " " + std::to_string(row.attributes.size()));
    EXPECT_EQ(createResult(row.tag, row.attributes) != nullptr, row.kept);
  }
  run("xp", {{"value", "25abc"}});
  EXPECT_EQ(log, (Log{"xp 25"}));
}

TEST_F(ProgressResultsTest, TheCampaignDifficultyOnlyRises) {
  struct Case {
    const char* level;
    int stored;
  };
  const Case cases[] = {{"3", 5}, {"5", 5}, {"6", 6}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.level);
    // The stored level is set back to 5 for each row, so no row depends on the one before. From 5,
    // a 3 or a 5 changes nothing and a 6 is taken over.
    PlayerProfile::getInstance()->setCampaignDifficulty(5);
    ASSERT_TRUE(run("set-campaign-difficulty", {{"level", row.level}}));
    EXPECT_EQ(PlayerProfile::getInstance()->getCampaignDifficulty(), row.stored);
  }
}

TEST_F(ProgressResultsTest, MapFinishPassesItsAttributesOnWithTheQuestFolder) {
  struct Case {
    QuestAttributes attributes;
    const char* call;
  };
  // Difficulty 4 is passed on as fixed level 4 with offset index 1, while 0 and a word give no
  // difficulty. The reward screen is switched off by the exact word "false" and stays on for
  // "False". The folder is put before a quest file that is named, and a missing one stays empty
  // rather than becoming a bare folder.
  const Case cases[] = {
      {{}, "finished '' '' '' none 1 ''"},
      {{{"difficulty", "4"}}, "finished '' '' '' 4/1 1 ''"},
      {{{"difficulty", "0"}}, "finished '' '' '' none 1 ''"},
      {{{"difficulty", "hard"}}, "finished '' '' '' none 1 ''"},
      {{{"reward_screen", "False"}}, "finished '' '' '' none 1 ''"},
      {{{"reward_screen", "false"}, {"quest-file", "next.xml"}, {"rules", "r"}, {"map", "m"}, {"cutscene", "c"}},
       "finished 'data/quests/ingame/next.xml' 'r' 'm' none 0 'c'"},
  };
  for (const Case& row : cases) {
    log.clear();
    ASSERT_TRUE(run("map-finish", row.attributes));
    EXPECT_EQ(log, (Log{row.call}));
  }
  log.clear();
  run("map-fail", {});
  EXPECT_EQ(log, (Log{"failed"}));
}

TEST_F(ProgressResultsTest, GlobalKeysDefaultToSetAndLockFlagsToCleared) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* call;
  };
  // The two tags differ when the value is missing: a key is then set, while a lock flag is
  // cleared. An empty value counts as missing for the key. With any other text here, "true" is the
  // one word that sets a flag, so "yes" and "True" both give 0.
  const Case cases[] = {
      {"set-globalkey", {{"key", "k"}}, "key k=1"},
      {"set-globalkey", {{"key", "k"}, {"value", ""}}, "key k=1"},
      {"set-globalkey", {{"key", "k"}, {"value", "false"}}, "key k=0"},
      {"set-globalkey", {{"key", "k"}, {"value", "yes"}}, "key k=0"},
      {"lock", {{"key", "f"}}, "lock f=0"},
      {"lock", {{"key", "f"}, {"value", "True"}}, "lock f=0"},
      {"lock", {{"key", "f"}, {"value", "true"}}, "lock f=1"},
  };
  for (const Case& row : cases) {
    log.clear();
    ASSERT_TRUE(run(row.tag, row.attributes));
    EXPECT_EQ(log, (Log{row.call}));
  }
}

TEST_F(ProgressResultsTest, AchievementsAreGrantedOnlyWhenTheyHaveASingleStep) {
  registerAchievement(std::string(kAchievementPrefix) + "bodies");
  // Eight steps are needed here, so a single grant must leave the progress at 0 instead of
  // counting as one step. The elements name the achievements without the prefix under which they
  // are registered.
  registerSteppedAchievement(std::string(kAchievementPrefix) + "friends", 8);
  run("grant-achievement", {{"id", "friends"}});
  run("grant-achievement", {{"id", "bodies"}});
  EXPECT_EQ(findAchievement(std::string(kAchievementPrefix) + "friends")->progress, 0u);
  EXPECT_EQ(findAchievement(std::string(kAchievementPrefix) + "bodies")->progress, 1u);
}

TEST_F(ProgressResultsTest, UnlockingACharacterActsOnTheRosterWhateverTheScreen) {
  levelStores().units = std::vector<UnitData>(1);
  // The id has to be among the unit data to be unlocked. The later call with "nobody" names no
  // such unit and must pass without harm to the roster.
  levelStores().units[0].id = "ranger";
  levelStores().units[0].role = 2;
  EXPECT_FALSE(Group::getInstance()->isCharacterUnlocked("ranger"));
  run("unlock-character", {{"id", "ranger"}});
  run("unlock-character", {{"id", "nobody"}});
  EXPECT_TRUE(Group::getInstance()->isCharacterUnlocked("ranger"));
}

TEST_F(ProgressResultsTest, TheArenaHearsTheEncounterEndBeforeTheNextResultRuns) {
  RecordingReceiver arena(&log, "arena");
  // The receiver hangs on the shared dispatcher. Its line must come before "next result", which
  // holds only if the message is delivered during execute and not queued for later.
  GameEventDispatcher::getInstance()->addReceiver(&arena, kMsgArenaEncounterFinished, 0);
  run("arena-encounter-finished", {});
  log.push_back("next result");
  EXPECT_EQ(log, (Log{"arena:281", "next result"}));
  // The dispatcher outlives this local receiver, so it has to be taken off before the test ends.
  GameEventDispatcher::getInstance()->removeReceiver(&arena);
}

TEST_F(ProgressResultsTest, StartingAQuestNeedsAQuestFileThatHasIt) {
  std::unique_ptr<Result> start = createResult("start-quest", {{"id", "q"}});
  ASSERT_NE(start, nullptr);
  // The missing handler shows on execution and not on creation, because the element is complete in
  // itself.
  EXPECT_FALSE(start->execute(&target)) << "no quest handler";
  QuestHandler handler(&target);
  target.handler = &handler;
  // Now a handler exists but has loaded nothing, so the same result object takes the next way to
  // fail.
  EXPECT_FALSE(start->execute(&target)) << "no quest file";
}

}  // namespace progress_results_test
}  // namespace vorrak::test
