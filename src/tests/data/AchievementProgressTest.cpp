/*
 * Follows achievement progress from the game through the table to the saved file and the social
 * network, and back from the network's answers. initAchievements fills the table and loads the
 * file, the progress calls raise values, and a completed achievement is saved and submitted. A
 * recording connector notes what is sent, and the tests feed answers in as native messages, which
 * set the confirmed values. Table, file writer, manager and call list are global, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/AchievementProgress.h"
#include "data/PlayerProfile.h"
#include "framework/services/social/SocialGamingConnector.h"
#include "framework/services/social/SocialGamingManager.h"

namespace vorrak::test {
namespace achievement_progress_test {

// The manager creates the connector, so the tests hold no pointer to it; this shared list is how
// they see its calls. Tests clear it midway to look only at what follows.
std::vector<std::string>& networkCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records what the game sends to the network; the tests answer with native messages.
class AchievementNetwork : public zqinternal::SocialGamingConnector {
 public:
  AchievementNetwork(const std::string& moduleId, const std::string& backendId)
      : SocialGamingConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  // Boards and achievement ids lose their first 22 characters, which keeps the expected calls down
  // to the short names. An id shorter than that would make substr throw.
  void sendScore(const std::string& board, int64_t score) override {
    networkCalls().push_back("score " + board.substr(22) + " " + std::to_string(score));
  }
  void unlockAchievement(const std::string& id, bool) override { networkCalls().push_back("unlock " + id.substr(22)); }
  void setAchievementProgress(const std::string& id, int32_t current, int32_t target, bool) override {
    networkCalls().push_back("progress " + id.substr(22) + " " + std::to_string(current) + "/" +
                             std::to_string(target));
  }
  void requestAchievements() override { networkCalls().push_back("request"); }
  void login() override {}
  void logout() override {}
  void requestImage(const std::string&, int32_t, const std::string&) override {}
  void requestScores(const std::string&, int32_t, int32_t, bool) override {}
  void showLeaderboard(const std::string&, int32_t, int32_t) override {}
  void showAchievements() override {}
  void showRequests() override {}
  void sendRequest(int32_t, const unsigned char*, int32_t, const unsigned char*, int32_t, const std::string&) override {}
  void getRequests(bool) override {}
  void acceptRequest(const std::string&) override {}
  void dismissRequest(const std::string&) override {}
  void showQuests(const std::string&) override {}
  void showQuests() override {}
  void loadQuests() override {}
  void acceptQuest(const std::string&) override {}
  void claimQuest(const std::string&, const std::string&) override {}
  void sendQuestEvent(const std::string&, int32_t) override {}
};

// Being a namespace-scope object, it registers the factory before the tests run, so that SetUp can
// choose the connector by its name.
const zqinternal::BackendRegistration<zqinternal::SocialGamingConnector> kAchievementNetwork(
    "achievementrecorder", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::SocialGamingConnector>(
          std::make_unique<AchievementNetwork>(moduleId, backendName));
    });

using Calls = std::vector<std::string>;

std::string id(const std::string& name) { return kAchievementPrefix + name; }

class AchievementProgressTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    clearAchievements();
    networkCalls().clear();
    zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
    // The backend name has to be in place before initialize, which sets up the connector it names.
    network->setItemData("module.SocialGamingPlugin", "achievementrecorder");
    network->initialize();
  }
  void TearDown() override {
    // An empty function brings back normal file writing; without this a failing writer set by one
    // test would carry over into the next.
    setAchievementFileWriter({});
    clearAchievements();
    zqutil::SocialGamingManager::purgeInstance();
    networkCalls().clear();
    ProfileTest::TearDown();
  }
  // Delivers a message the way the platform side does. Kind 10 carries groups of three: id,
  // percentage and unlocked flag. Kinds 12 and 13 carry an id, and confirm the whole target or the
  // progress reached so far.
  static void answer(int kind, const std::vector<std::string>& args) {
    zqutil::SocialGamingManager::getInstance()->receiveNativeMessage(kind, "SocialGamingPlugin", args, 0, nullptr);
  }
  // findAchievement gives null for an unknown id, so these two helpers may only be used with
  // registered names.
  static uint32_t progress(const std::string& name) { return findAchievement(id(name))->progress; }
  static uint32_t confirmed(const std::string& name) { return findAchievement(id(name))->confirmed; }
  static bool fileExists() { return DataChunk::fileExists(getAchievementProgressPath()); }
  // An "ach.progress" with the given entries.
  static void writeFile(const std::vector<std::pair<std::string, int32_t>>& entries, uint16_t type) {
    DataChunk* record = DataChunk::create(type, 0);
    DataChunkOutputStream& out = *record->getOutputStream();
    out.writeInt(static_cast<int32_t>(entries.size()));
    for (const auto& [identifier, value] : entries) {
      out.writeString(identifier);
      out.writeInt(value);
    }
    ASSERT_TRUE(DataChunk::saveToFile(record, getAchievementProgressPath()));
  }
};

TEST_F(AchievementProgressTest, TheTableHoldsEveryAchievementOfTheGame) {
  initAchievements();
  int single = 0;
  int stepped = 0;
  for (const auto& [identifier, record] : getAchievements()) {
    EXPECT_EQ(identifier.rfind(kAchievementPrefix, 0), 0u) << identifier;
    ++(record.kind == kAchievementStepped ? stepped : single);
  }
  // 19 and 24 add up to the 43 entries that the file test expects.
  EXPECT_EQ(single, 19);
  EXPECT_EQ(stepped, 24);
  EXPECT_EQ(findAchievement(id("comfortablyoff"))->target, 100000u);
  EXPECT_EQ(findAchievement(id("quest_Depths"))->target, 1u);
  EXPECT_TRUE(networkCalls().empty()) << "no file: nothing loaded, nothing sent";
}

TEST_F(AchievementProgressTest, StepsStopAtTheTargetAndOnlyTheCompletingCallSavesAndSubmits) {
  initAchievements();
  PlayerProfile::getInstance()->addEnemiesDefeated(12);
  PlayerProfile::getInstance()->setArenaBestWaves(3);
  // The target is 8, so the calls reach 3, 6 and then 8 instead of 9. Only the third completes the
  // achievement, and only then does the file appear.
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    addAchievementProgress(id("friends"), 3);
    EXPECT_EQ(fileExists(), call == 3);
  }
  EXPECT_EQ(progress("friends"), 8u);
  // A submission sends the two scores first, with the values set in the profile above, and the
  // achievements after them.
  EXPECT_EQ(networkCalls(), (Calls{"score kills_leaderboard 12", "score arena_waves_leaderboard 3", "progress friends 8/8"}));

  networkCalls().clear();
  completeAchievement(id("friends"));
  addAchievementProgress(id("friends"), 1);
  EXPECT_TRUE(networkCalls().empty()) << "at its target already";
  submitAchievementsAndScores();
  EXPECT_EQ(networkCalls().back(), "progress friends 8/8") << "never confirmed, so sent again";
}

TEST_F(AchievementProgressTest, QuestResultsCompleteOnlySingleStepAchievements) {
  initAchievements();
  // "friends" has several steps and "nothing" is not in the table; both are passed over without
  // progress or a network call.
  grantAchievementByName("friends");
  grantAchievementByName("nothing");
  EXPECT_EQ(progress("friends"), 0u);
  EXPECT_TRUE(networkCalls().empty());
  grantAchievementByName("quest_Depths");
  EXPECT_EQ(progress("quest_Depths"), 1u);
  EXPECT_EQ(networkCalls(), (Calls{"score kills_leaderboard 0", "score arena_waves_leaderboard 0", "unlock quest_Depths"}));
}

TEST_F(AchievementProgressTest, TheNetworksAnswersSetWhatIsConfirmed) {
  initAchievements();
  addAchievementProgress(id("poacher"), 60);
  addAchievementProgress(id("slayer"), 10);
  // The target of "poacher" is 75, so 50 percent is 37.5, cut to 37. The confirmed value may also
  // fall, as from 37 to 0 in the second row.
  struct Case {
    const char* percent;
    uint32_t confirmed;
  };
  // A percentage out of range is held to 0..100.
  const Case cases[] = {{"50", 37}, {"-20", 0}, {"150", 75}, {"100", 75}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.percent);
    // The second group names an id that is not in the table; it must not disturb the first.
    answer(10, {id("poacher"), row.percent, "0", id("unknown"), "10", "1"});
    EXPECT_EQ(confirmed("poacher"), row.confirmed);
  }
  answer(10, {id("poacher"), "10", "1"});
  EXPECT_EQ(confirmed("poacher"), 75u) << "unlocked: the whole target";
  answer(13, {id("slayer")});
  EXPECT_EQ(confirmed("slayer"), 10u);
  // The confirmed value becomes the full target of 100, although the local progress is only 10.
  answer(12, {id("slayer")});
  EXPECT_EQ(confirmed("slayer"), 100u);
}

TEST_F(AchievementProgressTest, AfterALogoutAndALoginEverythingNotCompleteIsSentAgain) {
  initAchievements();
  addAchievementProgress(id("poacher"), 5);
  addAchievementProgress(id("slayer"), 7);
  completeAchievement(id("bodies"));
  // Kind 13 confirms 5 of 75 and 7 of 100, so nothing is left to send although neither is
  // complete.
  answer(13, {id("poacher")});
  answer(13, {id("slayer")});
  answer(12, {id("bodies")});
  networkCalls().clear();
  submitAchievementsAndScores();
  EXPECT_EQ(networkCalls().size(), 2u) << "only the scores: everything is confirmed";

  // After the new login the earlier confirmations of unfinished achievements no longer count. The
  // game first asks for the network's list and sends nothing else until it arrives; "bodies",
  // complete in that answer, is then left out.
  answer(2, {});
  answer(3, {"p1", "Ann", "GC"});
  networkCalls().clear();
  answer(0, {"p1"});
  EXPECT_EQ(networkCalls(), (Calls{"request"}));
  networkCalls().clear();
  answer(10, {id("bodies"), "100", "1"});
  EXPECT_EQ(networkCalls(), (Calls{"score kills_leaderboard 0", "score arena_waves_leaderboard 0", "progress poacher 5/75",
                                   "progress slayer 7/100"}));
}

TEST_F(AchievementProgressTest, TheFileHoldsEveryAchievementInIdentifierOrder) {
  initAchievements();
  addAchievementProgress(id("poacher"), 5);
  ASSERT_TRUE(saveAchievementProgress());
  EXPECT_FALSE(DataChunk::fileExists(savePath("ach.progress"))) << "not among the save games";
  DataChunk* record = DataChunk::readFile(writablePath("ach.progress"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getType(), kAchievementProgressChunk);
  EXPECT_EQ(record->getVersion(), 0);
  EXPECT_TRUE(record->isCompressed());
  DataChunkInputStream& in = *record->getInputStream();
  // Entries without progress are written too, hence 43 and not 1.
  ASSERT_EQ(in.readInt(), 43);
  std::string previous;
  for (int i = 0; i < 43; ++i) {
    const std::string identifier = in.readString();
    const int32_t value = in.readInt();
    // Starting from an empty string, a strict comparison demands ascending ids and rules out
    // duplicates.
    EXPECT_LT(previous, identifier);
    EXPECT_EQ(value, identifier == id("poacher") ? 5 : 0) << identifier;
    previous = identifier;
  }
  EXPECT_FALSE(in.hasFailed());
}

TEST_F(AchievementProgressTest, LoadingRaisesToTheSavedValuesWithinTheirTargetsThenSubmits) {
  // One entry per rule: 120 is held to the target of 6, -4 becomes 0, an id no longer in the table
  // is dropped, and 30 lies below the 40 earned before loading.
  writeFile({{id("catchthemall"), 120}, {id("poacher"), -4}, {id("retired"), 9}, {id("slayer"), 30}},
            kAchievementProgressChunk);
  // Registered and advanced before initAchievements, so that loading meets progress that is
  // already there and has to keep the larger value.
  registerSteppedAchievement(id("slayer"), 100);
  addAchievementProgress(id("slayer"), 40);
  initAchievements();
  EXPECT_EQ(progress("catchthemall"), 6u);
  EXPECT_EQ(progress("poacher"), 0u);
  EXPECT_EQ(progress("slayer"), 40u) << "progress never falls";
  EXPECT_EQ(findAchievement(id("retired")), nullptr);
  EXPECT_EQ(networkCalls(), (Calls{"score kills_leaderboard 0", "score arena_waves_leaderboard 0",
                                   "progress catchthemall 6/6", "progress slayer 40/100"}));
}

TEST_F(AchievementProgressTest, AFileOfAnotherRecordTypeLoadsNothing) {
  // The layout is valid and only the type differs. Not even the scores go out, since a submission
  // follows only a successful load.
  writeFile({{id("catchthemall"), 3}}, kGroupChunk);
  initAchievements();
  EXPECT_EQ(progress("catchthemall"), 0u);
  EXPECT_TRUE(networkCalls().empty());
}

TEST_F(AchievementProgressTest, EveryProfileSaveWritesGrownProgressAndAFailedWriteIsRetried) {
  initAchievements();
  PlayerProfile::getInstance()->save();
  EXPECT_FALSE(fileExists()) << "nothing grew";
  addAchievementProgress(id("poacher"), 5);
  // The failed write must leave the progress marked as unsaved; otherwise the next profile save
  // would see nothing new and the 5 steps would be lost.
  setAchievementFileWriter([](const std::string&, const void*, size_t) { return false; });
  PlayerProfile::getInstance()->save();
  EXPECT_FALSE(fileExists());
  setAchievementFileWriter({});
  PlayerProfile::getInstance()->save();
  ASSERT_TRUE(fileExists());

  // Emptying the table first makes sure that the 5 comes from the file and not from memory.
  clearAchievements();
  initAchievements();
  EXPECT_EQ(progress("poacher"), 5u);
}

}  // namespace achievement_progress_test
}  // namespace vorrak::test
