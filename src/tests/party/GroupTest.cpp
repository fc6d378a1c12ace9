/*
 * Exercises the roster singleton from first start through saving, healing, battle results and
 * unlocking. The fixture fills the level stores with nine unit rows and puts a hand-moved clock
 * behind the roster, so a test makes time pass by changing a number and calling updateHealing. The
 * roster is built lazily from the stores by getInstance, which is why stores, clock and any
 * profile bonus are set up before that call. Tests that need a second roster purge or reset the
 * singletons first, and then read the state back from a record or from group.sav.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "GxTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/AchievementProgress.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/ProfileClock.h"
#include "data/UnitData.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"
#include "party/Group.h"

namespace vorrak::test {
namespace group_test {

// The time the roster sees, in microseconds. It is a global because setClock is given a plain
// function, which cannot capture fixture state.
int64_t g_groupClock = 0;
int64_t groupClock() { return g_groupClock; }

// 1800 seconds times 1,000,000 microseconds, so 1.8 billion clock units.
constexpr int64_t kHalfHour = 1800LL * 1000000LL;

// The role decides what a unit becomes: 0 and 7 give no character, 1 gives one that is unlocked
// from the start, 2 and 6 give characters that start locked.
struct RosterRow {
  const char* id;
  int32_t role;
};

// Five starting characters (one more than a party holds), enemies and a tower without a
// character, one unlocked later and one bought with gold.
constexpr RosterRow kRosterRows[] = {
    {"enemy", 0}, {"k1", 1}, {"late", 2}, {"k2", 1}, {"k3", 1}, {"tower", 7},
    {"k4", 1},    {"k5", 1}, {"bought", 6},
};

class GroupTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Every test starts again from the same time, far enough above zero that a test can also turn
    // the clock back.
    g_groupClock = 1000LL * kHalfHour;
    Group::setClock(groupClock);
    LevelStores& stores = levelStores();
    // Sized once and not resized afterwards, because the units below keep pointers to these
    // elements and a reallocation would leave them dangling.
    stores.abilities = std::vector<AbilityData>(2);
    stores.abilities[0].id = "free";
    stores.abilities[1].id = "locked";
    stores.abilities[1].unlockKind = 1;
    stores.units = std::vector<UnitData>(std::size(kRosterRows));
    for (size_t i = 0; i < std::size(kRosterRows); ++i) {
      stores.units[i].id = kRosterRows[i].id;
      stores.units[i].role = kRosterRows[i].role;
      stores.units[i].abilities = {&stores.abilities[1], &stores.abilities[0]};
    }
    zqplatform::LocalNotificationCenter::shared().removeAll();
  }
  void TearDown() override {
    ProfileTest::TearDown();
    // Takes the test clock out again so that later tests do not run on a frozen time.
    Group::setClock(nullptr);
    zqplatform::LocalNotificationCenter::shared().removeAll();
    // Units go before abilities, since they point into the ability vector.
    levelStores().units.clear();
    levelStores().abilities.clear();
  }

  static std::vector<std::string> ids(const std::vector<Character*>& characters) {
    std::vector<std::string> result;
    for (const Character* character : characters) result.push_back(character->getId());
    return result;
  }
  // The roster's all-healed reminders among everything scheduled.
  static std::vector<zqplatform::StoredNotification> healedReminders() {
    std::vector<zqplatform::StoredNotification> reminders;
    for (const auto& notification : zqplatform::LocalNotificationCenter::shared().scheduled()) {
      // The notification center is shared by everything that schedules, so reminders are picked
      // out by their localized text.
      if (notification.text == getLocalizedText("T_GAME_NOTIFICATION_ALLHEALED")) reminders.push_back(notification);
    }
    return reminders;
  }
  static int level(Character* character, const std::string& abilityId) {
    return character->getAbilityProgress(abilityId).getLevel();
  }
  // A record of type 28 in the given version with a party of "k2" and "nobody".
  static DataChunk* record(uint16_t version, int64_t nanoseconds) {
    // The stream has no field names, so the write order is the format: party size and ids, then in
    // version 1 the count and ids of unlocked abilities, then the time.
    DataChunk* chunk = DataChunk::create(kGroupChunk, version);
    DataChunkOutputStream& out = *chunk->getOutputStream();
    out.writeShort(2);
    out.writeString("k2");
    out.writeString("nobody");
    if (version == 1) {
      out.writeShort(1);
      out.writeString("locked");
    }
    out.writeLong(nanoseconds);
    return chunk;
  }
};

TEST_F(GroupTest, AFirstStartMakesThePartyOfTheFirstFourStartingCharacters) {
  Group* group = Group::getInstance();
  // Seven of the nine rows become characters, in row order and whether unlocked or not; "enemy"
  // and "tower" drop out.
  EXPECT_EQ(ids(group->getCharacters()),
            (std::vector<std::string>{"k1", "late", "k2", "k3", "k4", "k5", "bought"}));
  // "late" stands second in the roster but is locked, so the party skips it, and "k5" is left over
  // once four places are filled.
  EXPECT_EQ(ids(group->getSelectedCharacters()), (std::vector<std::string>{"k1", "k2", "k3", "k4"}));
  EXPECT_EQ(group->countUnlockedCharacters(), 5);
  EXPECT_FALSE(group->isCharacterUnlocked("late"));
  EXPECT_FALSE(group->isCharacterUnlocked("enemy"));
  // Bought characters know what needs no unlock at level 2.
  EXPECT_EQ(level(group->getCharacter("bought"), "free"), 2);
  EXPECT_EQ(level(group->getCharacter("bought"), "locked"), 1);
  EXPECT_EQ(level(group->getCharacter("k1"), "free"), 0);
  EXPECT_EQ(group->getLastHealTime(), g_groupClock);
}

TEST_F(GroupTest, ASavedRecordOfEitherVersionReadsItsPartyAbilitiesAndTime) {
  for (uint16_t version : {0, 1}) {
    SCOPED_TRACE(version);
    // getInstance reads a record only when it builds the roster, so the one from the previous
    // round has to go first.
    Group::purgeInstance();
    Group* group = Group::getInstance(record(version, 1700000000123456789LL));
    // "nobody" matches no character and is dropped without spoiling the rest of the record.
    EXPECT_EQ(ids(group->getSelectedCharacters()), (std::vector<std::string>{"k2"}));
    // Records hold nanoseconds and the roster microseconds; the division by 1000 cuts off the
    // trailing 789.
    EXPECT_EQ(group->getLastHealTime(), 1700000000123456LL);
    EXPECT_EQ(group->isAbilityUnlocked("locked"), version == 1);
  }
}

TEST_F(GroupTest, TheSaveRecordRoundTripsThroughGroupSav) {
  Group* group = Group::getInstance();
  group->unlockAbility("locked");
  group->getCharacter("k3")->setMissingHealth(12.0f);
  group->save();
  DataChunk* saved = DataChunk::loadFromFile(savePath("group.sav"));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getType(), kGroupChunk);
  EXPECT_EQ(saved->getVersion(), 1);
  // All seven characters are saved as child chunks, the locked ones included.
  EXPECT_EQ(saved->getChildren(kCharacterChunk).size(), 7u);
  DataChunkInputStream& in = *saved->getInputStream();
  // Reads must follow the order of writing: party, abilities, time. One read too many or too few
  // would shift everything after it.
  EXPECT_EQ(in.readShort(), 4);
  for (const char* id : {"k1", "k2", "k3", "k4"}) EXPECT_EQ(in.readString(), id);
  EXPECT_EQ(in.readShort(), 1);
  EXPECT_EQ(in.readString(), "locked");
  EXPECT_EQ(in.readLong(), g_groupClock * 1000);

  Group::purgeInstance();
  group = Group::getInstance();
  // The clock has not moved between saving and loading, so no healing eats into the 12 points.
  EXPECT_FLOAT_EQ(group->getCharacter("k3")->getMissingHealth(), 12.0f);
  EXPECT_TRUE(group->isAbilityUnlocked("locked"));
}

TEST_F(GroupTest, AnEmptyRosterSavesNothingAndKeepsTheFile) {
  Group::getInstance()->save();
  Group::purgeInstance();
  // With no units the next roster has no characters. Saving it would replace a good file with an
  // empty one, which is what the refusal prevents.
  levelStores().units.clear();
  std::string out = gxtest::captureStdout([] { Group::getInstance(); });
  EXPECT_NE(out.find("NO UNITS AVAVIABLE"), std::string::npos);
  out = gxtest::captureStdout([] { Group::getInstance()->save(); });
  EXPECT_NE(out.find("NO CHARACTERS FOUND! I'M NOT SAVING THIS!"), std::string::npos);
  DataChunk* kept = DataChunk::loadFromFile(savePath("group.sav"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getChildren(kCharacterChunk).size(), 7u);
}

TEST_F(GroupTest, HealingFollowsTheClockAndTheRegenerationBonus) {
  for (bool bonus : {false, true}) {
    SCOPED_TRACE(bonus);
    resetSingletons();
    // The bonus is in the profile before the roster is built.
    if (bonus) PlayerProfile::getInstance()->setBonus(10);
    Group* group = Group::getInstance();
    Character* knight = group->getCharacter("k1");
    Character* locked = group->getCharacter("late");
    knight->setMissingHealth(400.0f);
    knight->setMissingMana(400.0f);
    locked->setMissingHealth(400.0f);
    // The clock runs on from round to round, but each new roster starts its healing at the current
    // time, so both rounds measure exactly half an hour.
    g_groupClock += kHalfHour;
    group->updateHealing();
    // Health returns at 600 points an hour, so half an hour takes 400 down to 100. At the doubled
    // rate 600 points would return, and the result stops at 0.
    EXPECT_FLOAT_EQ(knight->getMissingHealth(), bonus ? 0.0f : 100.0f);
    // Mana returns at 350 points an hour: 400 - 175 = 225, or 400 - 350 = 50 with the bonus.
    EXPECT_FLOAT_EQ(knight->getMissingMana(), bonus ? 50.0f : 225.0f);
    EXPECT_FLOAT_EQ(locked->getMissingHealth(), 400.0f) << "locked characters do not heal";
  }
}

TEST_F(GroupTest, AClockSetBackHealsNothingAndMovesTheHealTime) {
  Group* group = Group::getInstance();
  group->getCharacter("k1")->setMissingHealth(400.0f);
  g_groupClock -= kHalfHour;
  group->updateHealing();
  EXPECT_FLOAT_EQ(group->getCharacter("k1")->getMissingHealth(), 400.0f);
  // The heal time follows the clock backwards. If it kept the later value, healing would stall
  // until the clock had caught up with it.
  EXPECT_EQ(group->getLastHealTime(), g_groupClock);
}

TEST_F(GroupTest, OnlyAWholePointOfChangeAnnouncesTheHealing) {
  Group* group = Group::getInstance();
  Log log;
  RecordingReceiver receiver(&log, "bus");
  GameEventDispatcher::getInstance()->addReceiver(&receiver, kMsgPartyHealingUpdated, 0);
  group->getCharacter("k1")->setMissingHealth(10.2f);
  // 600 points an hour: 3 s heal 0.5 and cross 10; 1.2 s more heal 0.2 and stay above 9.
  g_groupClock += 3000000;
  group->updateHealing();
  EXPECT_EQ(log, (Log{"bus:265"}));
  g_groupClock += 1200000;
  group->updateHealing();
  // The log is never cleared, so a second announcement would show up here as a second entry.
  EXPECT_EQ(log, (Log{"bus:265"}));
  EXPECT_NEAR(group->getCharacter("k1")->getMissingHealth(), 9.5f, 1e-3f);
  // The receiver lives on the stack and the dispatcher does not, so it must be taken off before
  // the test returns.
  GameEventDispatcher::getInstance()->removeReceiver(&receiver);
}

TEST_F(GroupTest, TheAllHealedReminderComesWhenTheMostWoundedIsWhole) {
  Group* group = Group::getInstance();
  group->getCharacter("k1")->setMissingHealth(17.9f);
  group->getCharacter("late")->setMissingHealth(3.0f);
  // Mana has no say in the reminder: 500 points at 350 an hour would put it well over an hour
  // away.
  group->getCharacter("k2")->setMissingMana(500.0f);
  NotificationListener::rescheduleAll();
  const auto scheduled = healedReminders();
  ASSERT_EQ(scheduled.size(), 1u);
  // At 600 points an hour one point takes 6 seconds, so 17.9 points take about 107. The fire time
  // is measured from the system time, not from the test clock.
  EXPECT_NEAR(static_cast<double>(scheduled[0].fireTime - systemSeconds()), 107.0, 1.0);
  EXPECT_EQ(scheduled[0].badge, 1);

  group->healAll();
  EXPECT_TRUE(healedReminders().empty());
}

TEST_F(GroupTest, APurgedRosterNoLongerHearsTheReschedule) {
  Group::getInstance()->getCharacter("k1")->setMissingHealth(50.0f);
  // The wound of 50 points would earn a reminder if the purged roster were still registered as a
  // listener.
  Group::purgeInstance();
  NotificationListener::rescheduleAll();
  EXPECT_TRUE(healedReminders().empty());
}

TEST_F(GroupTest, HealingEverybodyCostsTenGoldForEverySixPointsRounded) {
  Group* group = Group::getInstance();
  group->getCharacter("k1")->setMissingHealth(17.0f);
  group->getCharacter("k2")->setMissingHealth(20.5f);
  group->getCharacter("late")->setMissingHealth(100.0f);
  group->getCharacter("k3")->setKnockedOut(true);
  // The wounds add up to 137.5 points, which hold 22 whole sixes, and 22 times 10 gold is 220.
  EXPECT_EQ(group->getHealAllPrice(), 220);
  // Locked "late" and knocked-out "k3" are counted along with the two wounded party members.
  EXPECT_EQ(group->countNeedingCare(), 4);
  group->healAll();
  EXPECT_EQ(group->getHealAllPrice(), 0);
  EXPECT_EQ(group->countNeedingCare(), 0);
}

TEST_F(GroupTest, ABattleLeavesAtMostNineTenthsOfTheHealthMissing) {
  struct Case {
    bool alive;
    int health;
    float missing;
  };
  // Nine tenths of 57 is 51.3, cut to 51. Health 0 and 5 would leave 57 and 52 missing and are
  // capped, while 40 leaves 57 - 40 = 17.
  const Case cases[] = {{false, 0, 51.0f}, {true, 5, 51.0f}, {true, 40, 17.0f}};
  Group* group = Group::getInstance();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.health);
    Character* knight = group->getCharacter("k1");
    group->applyBattleResult({{UnitData::find("k1"), row.alive, 57, row.health, 30, 12},
                              {UnitData::find("late"), false, 57, 0, 30, 0}});
    EXPECT_FLOAT_EQ(knight->getMissingHealth(), row.missing);
    // 30 - 12 = 18 in every round, so a result replaces the previous loss and does not add to it.
    EXPECT_FLOAT_EQ(knight->getMissingMana(), 18.0f);
    EXPECT_EQ(knight->isKnockedOut(), !row.alive);
    EXPECT_FALSE(group->getCharacter("late")->isKnockedOut()) << "locked characters keep their state";
  }
}

TEST_F(GroupTest, AFirstUnlockJoinsAPartyWithRoom) {
  for (bool fifthSlot : {false, true}) {
    SCOPED_TRACE(fifthSlot);
    resetSingletons();
    // This bonus gives the party its fifth place; without it the four starting members leave no
    // room.
    if (fifthSlot) PlayerProfile::getInstance()->setBonus(2);
    Group* group = Group::getInstance();
    EXPECT_TRUE(group->unlockCharacter("late"));
    EXPECT_TRUE(group->isCharacterUnlocked("late"));
    EXPECT_EQ(group->getSelectedCharacters().size(), fifthSlot ? 5u : 4u);
    EXPECT_TRUE(group->unlockCharacter("k5")) << "unlocked already";
    EXPECT_EQ(group->getSelectedCharacters().size(), fifthSlot ? 5u : 4u);
    // Only an id without a character is refused; a repeated unlock still answers true.
    EXPECT_FALSE(group->unlockCharacter("enemy"));
  }
}

TEST_F(GroupTest, OnlyAFirstUnlockCountsTowardsFriends) {
  clearAchievements();
  registerSteppedAchievement(std::string(kAchievementPrefix) + "friends", 8);
  Group* group = Group::getInstance();
  group->unlockCharacter("late");
  group->unlockCharacter("late");
  group->unlockCharacter("k1");
  // The repeated "late" and the already unlocked "k1" add nothing, so one step out of eight is
  // made.
  EXPECT_EQ(findAchievement(std::string(kAchievementPrefix) + "friends")->progress, 1u);
  clearAchievements();
}

}  // namespace group_test
}  // namespace vorrak::test
