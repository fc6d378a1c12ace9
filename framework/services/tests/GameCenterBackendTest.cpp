/*
 * Checks the platform side of the game's social module against a local game network. A test calls
 * a Platform operation, runs the queued work and compares the native messages that came back,
 * written as texts such as "7 board 3" with the message kind first. The service settings, the
 * network singleton and the search paths are shared by the process, so the fixture saves or resets
 * them around a test. The network is reset after a change to how it starts, while the store file
 * can be pointed at an unwritable place later, to tell a real write from an answer out of the
 * cache.
 */
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MoreGamesTestSupport.h"
#include "ServiceTest.h"
#include "files/GxFileUtils.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/social/SocialGamingManager.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/LocalGameNetwork.h"
#include "framework/services/social/platform/SocialGamingManager.h"
#include "menus/GxMenuItem.h"
#include "platform/linux/GxEGLView.h"

namespace {

using zqplatform::GameNetworkScreen;
using zqplatform::LocalGameNetwork;
using Platform = zqplatform::SocialGamingManager;
using Texts = std::vector<std::string>;

const std::string kModule = "SocialGamingPlugin";
const std::string kKills = "grp.com.zq.vorrakfree.kills_leaderboard";
const std::string kWaves = "grp.com.zq.vorrakfree.arena_waves_leaderboard";

// The native messages a backend sends, as "kind arg arg ..." (and "[n bytes]").
class Recorder : public zqinternal::NativeMessageReceiverInterface {
 public:
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    // A failed score of 3 reads "7", the board and "3". Arguments are not quoted, so one with
    // blanks, like a display name, cannot be told apart from several.
    std::string text = std::to_string(kind);
    for (const std::string& arg : args) text += " " + arg;
    if (data) text += " [" + std::to_string(dataLength) + " bytes]";
    heard.push_back(text);
    // A copy, because the test looks at the pixels after this call has returned.
    if (data) lastData.assign(data, data + dataLength);
    return false;
  }
  Texts heard;
  std::vector<unsigned char> lastData;
};

// The backend of the game's module on the platform side, on a fresh local network whose store
// and installation id live in a temporary writable folder.
class GameCenterBackendTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    director->setOpenGLView(gx::GxEGLView::sharedOpenGLView());  // pictures and touches
    // Taken before the first change below, so TearDown can put everything back, including what a
    // test alters itself.
    settings = zqplatform::serviceSettings();
    zqplatform::serviceSettings().gameNetworkAlias = "Ann";
    zqplatform::serviceSettings().gameNetworkDisplayName = "Ann of Vorrak";
    // The clock reads the fixture's member, so a test moves time by changing now. The lambda holds
    // this, so the setting must not outlive the fixture; TearDown restores the old one.
    zqplatform::serviceSettings().wallClock = [this] { return now; };
    LocalGameNetwork::reset();
    paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(ZQ_TEST_GAME_NETWORK_IMAGES_DIR "/");
    receiverId = zqinternal::NativeMessageHandler::registerReceiver(&recorder);
    Platform::configure(receiverId);
  }
  void TearDown() override {
    // The module goes first and the queue is drained while the recorder is still registered, so
    // work left over from the test ends before its receiver disappears. Screens still open are
    // closed after that.
    Platform::disposeModule(kModule);
    zqplatform::MainDispatchQueue::drain();
    while (GameNetworkScreen* screen = GameNetworkScreen::topScreen()) screen->dismiss();
    zqutil::SocialGamingManager::purgeInstance();
    LocalGameNetwork::reset();
    zqinternal::NativeMessageHandler::unregisterReceiver(receiverId);
    Platform::configure(0);
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
    zqplatform::serviceSettings() = settings;
    ServiceTest::TearDown();
  }
  // The game's module, as the main menu declares it; its setup logs in.
  Texts start(bool debugLogs = false) {
    const zqplatform::ItemDictionary items = {{"gamecenter.debug.logs", debugLogs ? "1" : "0"}};
    EXPECT_TRUE(Platform::createModule(kModule, "SocialGamingBackendGameCenter", &items));
    Platform::initModule(kModule);
    return settle();
  }
  // Runs what is queued and hands over what it answered.
  Texts settle() {
    // More than one tick, because work run in one tick may queue more for the next. An answer
    // later than the third tick would turn up in the following settle().
    for (int i = 0; i < 3; ++i) tick();
    Texts taken;
    taken.swap(recorder.heard);
    return taken;
  }
  Texts call(const std::function<void()>& operation) {
    operation();
    return settle();
  }
  // Static, so that lambdas without a capture can call it.
  static std::string playerId() { return LocalGameNetwork::shared().getLocalPlayer().playerId; }
  static std::map<std::string, double> storedAchievements() {
    std::map<std::string, double> achievements;
    // The error returned is empty on success. This reads the network itself and not the module's
    // cache, which is how a test sees whether a report arrived.
    EXPECT_FALSE(LocalGameNetwork::shared().loadAchievements(achievements));
    return achievements;
  }
  // Every later write of the store fails: its folder is a file.
  void breakStore() {
    // The setting changes without a reset of the network, so progress made before it still counts
    // and just the later writes differ.
    zqplatform::serviceSettings().gameNetworkStoreFile = folder.scratch().write("blocker", "x") + "/store.json";
  }
  void useStoreAt(const std::string& path) { zqplatform::serviceSettings().gameNetworkStoreFile = path; }

  zqtest::WritableFolder folder;
  zqplatform::ServiceSettings settings;
  std::vector<std::string> paths;
  Recorder recorder;
  int receiverId = 0;
  double now = 1.7e9;
};

TEST_F(GameCenterBackendTest, ASignedInPlayerIsAnsweredBeforeTheLoginAndStaysSignedInAfterALogout) {
  // Kind 3 describes the player with the alias, kind 0 then confirms the login; the order is part
  // of the comparison.
  const Texts login = {"3 " + playerId() + " Ann GC", "0 " + playerId()};
  EXPECT_EQ(start(), login);
  EXPECT_EQ(call([] { Platform::logout(kModule); }), Texts{"2"});
  EXPECT_TRUE(LocalGameNetwork::shared().isAuthenticated());
  EXPECT_EQ(call([] { Platform::login(kModule); }), login);
}

TEST_F(GameCenterBackendTest, SignedOutTheNetworksPromptDecidesTheLogin) {
  zqplatform::serviceSettings().gameNetworkSignedOut = true;
  LocalGameNetwork::reset();
  // The order of the rows matters: Cancel leaves the player signed out, and the login at the end
  // of the loop raises the prompt the second row needs. After Sign in there is nothing left to
  // ask.
  const struct {
    const char* name;
    bool signIn;
    Texts expected;
  } rows[] = {
      {"Cancel", false, {"1"}},
      {"Sign in", true, {"3 " + playerId() + " Ann GC", "0 " + playerId()}},
  };
  EXPECT_TRUE(start().empty()) << "showing the prompt answers nothing";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto* prompt = dynamic_cast<zqplatform::SignInPrompt*>(GameNetworkScreen::topScreen());
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isShown());
    EXPECT_TRUE(call([] { Platform::login(kModule); }).empty()) << "one prompt at a time";
    EXPECT_EQ(GameNetworkScreen::topScreen(), prompt);
    (row.signIn ? prompt->getSignInButton() : prompt->getCancelButton())->activate();
    EXPECT_EQ(settle(), row.expected);
    EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
    if (!row.signIn) EXPECT_TRUE(call([] { Platform::login(kModule); }).empty()) << "asked again";
  }
  EXPECT_TRUE(LocalGameNetwork::shared().isAuthenticated());
}

TEST_F(GameCenterBackendTest, SignedOutEveryOperationOfTheNetworkFails) {
  zqplatform::serviceSettings().gameNetworkSignedOut = true;
  LocalGameNetwork::reset();
  start();
  // Closing the prompt counts as a cancelled login, kind 1, and leaves the player signed out for
  // the rows below.
  GameNetworkScreen::topScreen()->finish();
  EXPECT_EQ(settle(), Texts{"1"});
  const struct {
    const char* name;
    std::function<void()> operation;
    Texts expected;
  } rows[] = {
      {"score", [] { Platform::sendScore(kModule, kKills, 3); }, {"7 " + kKills + " 3"}},
      {"scores", [] { Platform::requestScores(kModule, kKills, 0, 4, true); }, {"9 " + kKills}},
      {"progress", [] { Platform::setAchievementProgress(kModule, "a", 1, 2, false); }, {"14 a"}},
      {"unlock", [] { Platform::unlockAchievement(kModule, "a", true); }, {"14 a"}},
      {"achievements", [] { Platform::requestAchievements(kModule); }, {"11"}},
      {"achievements screen", [] { Platform::showAchievements(kModule); }, {"5"}},
      {"leaderboard screen", [] { Platform::showLeaderboard(kModule, "", 0, 4); }, {"5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(call(row.operation), row.expected);
    // A refused screen answers 5, the same as a closed one, so the check that no screen is open
    // tells the two apart.
    EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
  }
}

TEST_F(GameCenterBackendTest, OnlyTheLocalPlayersPictureComesWithPixels) {
  start();
  EXPECT_EQ(call([] { Platform::requestImage(kModule, playerId(), 0, ""); }),
            Texts{"4 " + playerId() + " 0 128 128 [65536 bytes]"});
  const std::vector<unsigned char> pixels = recorder.lastData;
  ASSERT_EQ(pixels.size(), 128u * 128u * 4u);
  EXPECT_EQ(pixels[3], 0) << "the corner is clear";
  for (size_t i = 0; i < pixels.size(); i += 4)
    ASSERT_TRUE(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] && pixels[i + 2] <= pixels[i + 3])
        << "premultiplied at byte " << i;
  // Row 64, column 64: byte (64 * 128 + 64) * 4 = 33024, with the alpha at 33027.
  const auto centre = pixels.begin() + (64 * 128 + 64) * 4;
  EXPECT_EQ(centre[3], 255);
  // Without pixels the size is given as -1 by -1 and no data comes along; identifier and kind are
  // returned as they were asked, even -4.
  const struct {
    const char* name;
    std::string identifier;
    int32_t kind;
    std::string expected;
  } rows[] = {
      {"a quest picture", playerId(), 1, "4 " + playerId() + " 1 -1 -1"},
      {"another player", "stranger", 0, "4 stranger 0 -1 -1"},
      {"a kind of no picture", "stranger", -4, "4 stranger -4 -1 -1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(call([&] { Platform::requestImage(kModule, row.identifier, row.kind, ""); }), Texts{row.expected});
  }
  // The first request succeeded with the same arguments as the one below, so this shows the
  // picture is looked up again for a later request.
  gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
  EXPECT_EQ(call([] { Platform::requestImage(kModule, playerId(), 0, ""); }),
            Texts{"4 " + playerId() + " 0 -1 -1"})
      << "without the picture";
}

TEST_F(GameCenterBackendTest, ProgressIsReportedOnlyWhenItGrows) {
  start();
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 2, 4, false); }), Texts{"13 a"});
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 3, 4, false); }), Texts{"13 a"});
  EXPECT_DOUBLE_EQ(storedAchievements().at("a"), 75);
  // A write would fail now, so an answer of "submitted" shows nothing was reported.
  breakStore();
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 4, false); }), Texts{"13 a"});
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 3, 4, false); }), Texts{"13 a"});
  // 25 % is below the stored 75 %, but the last argument forces a report, and that one meets the
  // broken store.
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 4, true); }), Texts{"14 a"})
      << "resubmitted: reported";
}

TEST_F(GameCenterBackendTest, AFailedReportIsAnsweredAsSubmittedNextTimeWithoutAReport) {
  start();
  breakStore();
  // The cache takes the 50 % although the write fails, so the same progress no longer counts as
  // growth. Kind 13 is therefore no proof that the store holds the value.
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 2, false); }), Texts{"14 a"});
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 2, false); }), Texts{"13 a"})
      << "the cache kept 50 %";
  EXPECT_TRUE(storedAchievements().empty());
}

TEST_F(GameCenterBackendTest, CrossingAHundredUnlocksOnceAndAnUnlockAtAHundredIsNotReportedAgain) {
  start();
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 2, false); }), Texts{"13 a"});
  // 5 of 4 is 125 %, past 100 from the earlier 50 %, so the unlock message 12 follows the
  // submitted message 13.
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 5, 4, false); }), (Texts{"13 a", "12 a"}));
  EXPECT_EQ(call([] { Platform::unlockAchievement(kModule, "a", true); }), Texts{"13 a"})
      << "resubmitted: reported, but it was already at 100";
  breakStore();
  EXPECT_EQ(call([] { Platform::unlockAchievement(kModule, "a", false); }), Texts{"13 a"}) << "not reported";
  // b is not in the cache, so this unlock tries to write; a, already at 100, did not just before,
  // and the answers differ for that reason.
  EXPECT_EQ(call([] { Platform::unlockAchievement(kModule, "b", false); }), Texts{"14 b"}) << "reported, and failed";
}

TEST_F(GameCenterBackendTest, ATargetOfZeroOrLessFailsWithoutAReport) {
  start();
  for (int32_t target : {0, -3}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(call([target] { Platform::setAchievementProgress(kModule, "a", 1, target, false); }), Texts{"14 a"});
  }
  EXPECT_TRUE(storedAchievements().empty());
  // Had the refused calls left 100 % or more in the cache, 1 of 1 would not cross 100 and kind 12
  // would be missing.
  EXPECT_EQ(call([] { Platform::setAchievementProgress(kModule, "a", 1, 1, false); }), (Texts{"13 a", "12 a"}))
      << "nothing was cached either";
}

TEST_F(GameCenterBackendTest, TheAchievementListIsTheCacheInWholePercent) {
  start();
  EXPECT_EQ(call([] { Platform::requestAchievements(kModule); }), Texts{"10"}) << "a fresh store";
  call([] { Platform::setAchievementProgress(kModule, "b", 1, 3, false); });
  call([] { Platform::unlockAchievement(kModule, "a", false); });
  // Three arguments an entry: identifier, whole percent and 1 for done. 1 of 3 is cut to 33, and a
  // comes before b although b was set first.
  EXPECT_EQ(call([] { Platform::requestAchievements(kModule); }), Texts{"10 a 100 1 b 33 0"});
}

TEST_F(GameCenterBackendTest, ScoresOfTheLocalPlayerFollowTheScopesAndTheFlag) {
  start();
  EXPECT_EQ(call([] { Platform::sendScore(kModule, kKills, 40); }), Texts{"6 " + kKills + " 40"});
  call([] { Platform::sendScore(kModule, kKills, 25); });
  const std::string id = playerId();
  // Here the player carries the display name, where the login message uses the alias.
  const std::string created = "3 " + id + " Ann of Vorrak GC";
  // Player messages come before the score list of kind 8. Scope 2 asks for the local player alone
  // and brings the player twice, with 0 where no score exists; with the flag off neither player
  // nor score is listed.
  const struct {
    const char* name;
    std::string board;
    int32_t playerScope;
    int32_t timeScope;
    bool include;
    Texts expected;
  } rows[] = {
      {"only the local player's score", kKills, 2, 4, true, {created, created, "8 " + kKills + " " + id + " 40"}},
      {"only the local player's, without a score", kWaves, 2, 4, true, {created, created, "8 " + kWaves + " " + id + " 0"}},
      {"everyone, the local player included", kKills, 0, 2, true, {created, "8 " + kKills + " " + id + " 40"}},
      {"all time by scope 4 as by 2", kKills, 0, 4, true, {created, "8 " + kKills + " " + id + " 40"}},
      {"the local player left out", kKills, 0, 4, false, {"8 " + kKills}},
      {"only the local player's, left out", kKills, 2, 4, false, {"8 " + kKills}},
      {"an unknown scope reads everyone", kKills, 9, 7, true, {created, "8 " + kKills + " " + id + " 40"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(call([&] { Platform::requestScores(kModule, row.board, row.playerScope, row.timeScope, row.include); }),
              row.expected);
  }
  // Three days on the score is no longer today's but still this week's; eight days on neither.
  now += 3 * 24 * 60 * 60;
  EXPECT_EQ(call([&] { Platform::requestScores(kModule, kKills, 0, 0, false); }), Texts{"8 " + kKills});
  EXPECT_EQ(call([&] { Platform::requestScores(kModule, kKills, 0, 1, true); }),
            (Texts{created, "8 " + kKills + " " + id + " 40"}));
  // 3 + 5 = 8 days, so the weekly scope finds nothing and the local player is reported with 0, as
  // on a board without a score. Scope 3 below still finds the 40.
  now += 5 * 24 * 60 * 60;
  EXPECT_EQ(call([&] { Platform::requestScores(kModule, kKills, 0, 1, true); }),
            (Texts{created, created, "8 " + kKills + " " + id + " 0"}));
  EXPECT_EQ(call([&] { Platform::requestScores(kModule, kKills, 0, 3, true); }),
            (Texts{created, "8 " + kKills + " " + id + " 40"}));
}

TEST_F(GameCenterBackendTest, AFailedWriteFailsTheScoreAndKeepsTheOldOne) {
  start();
  call([] { Platform::sendScore(kModule, kKills, 10); });
  // Read before breakStore(), which points the store setting at another path.
  const std::string path = LocalGameNetwork::storePath();
  const std::string before = zqtest::readFile(path);
  const std::string tooLong(300, 'x');
  EXPECT_EQ(call([&] { Platform::sendScore(kModule, tooLong, 5); }), Texts{"7 " + tooLong + " 5"})
      << "a store the next start could not read is not written";
  EXPECT_EQ(zqtest::readFile(path), before);
  breakStore();
  EXPECT_EQ(call([] { Platform::sendScore(kModule, kKills, 50); }), Texts{"7 " + kKills + " 50"});
  EXPECT_EQ(zqtest::readFile(path), before);
}

TEST_F(GameCenterBackendTest, TheStoreSurvivesARestartAndADamagedOneIsSetAside) {
  start();
  call([] { Platform::sendScore(kModule, kKills, 12); });
  call([] { Platform::setAchievementProgress(kModule, "a", 1, 4, false); });
  const std::string path = LocalGameNetwork::storePath();
  EXPECT_EQ(path, folder.documents() + "game_network.json");

  // A restart in small: the module ends, its queued work runs, and the network forgets what it
  // holds, so the next start has just the file to go by.
  Platform::disposeModule(kModule);
  zqplatform::MainDispatchQueue::drain();
  LocalGameNetwork::reset();
  start();
  EXPECT_EQ(call([] { Platform::requestAchievements(kModule); }), Texts{"10 a 25 0"});
  EXPECT_EQ(call([] { Platform::requestScores(kModule, kKills, 0, 4, true); }),
            (Texts{"3 " + playerId() + " Ann of Vorrak GC", "8 " + kKills + " " + playerId() + " 12"}));
  EXPECT_EQ(LocalGameNetwork::shared().getLeaderboardIds(), Texts{kKills});

  // The first text is well-formed JSON with 250 as an achievement's percentage, the second is not
  // JSON at all; both must count as damage.
  for (const char* damage : {"{\"version\": 1, \"leaderboards\": {}, \"achievements\": {\"a\": 250}}", "\x89PNG"}) {
    SCOPED_TRACE(damage);
    Platform::disposeModule(kModule);
    zqplatform::MainDispatchQueue::drain();
    LocalGameNetwork::reset();
    // The stream is a temporary and closes at the end of the statement, so the damage is fully
    // written before start() runs.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damage;
    std::string logged;
    Texts answers;
    logged = captureLogs([&] {
      start();
      answers = call([] { Platform::requestAchievements(kModule); });
    });
    EXPECT_EQ(answers, Texts{"10"}) << "the network starts empty";
    const std::string line = "Gx: Game network: the store " + path + " is damaged";
    const size_t at = logged.find(line);
    ASSERT_NE(at, std::string::npos) << logged;
    EXPECT_EQ(logged.find("Game network:", at + line.size()), std::string::npos) << "one line";
    // In the second round a file of this name is left from the first, and it has to be replaced.
    EXPECT_EQ(zqtest::readFile(path + ".damaged"), damage) << "kept aside";
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(GameCenterBackendTest, RequestsAndQuestsAreRefused) {
  start();
  // Refusals keep the identifiers, so a caller can match them: claiming q1 with t gives "31 q1 t".
  // Sending a request gives 18 with 0, and the quest event gets no answer at all.
  const struct {
    const char* name;
    std::function<void()> operation;
    Texts expected;
  } rows[] = {
      {"accept", [] { Platform::acceptRequest(kModule, "r1"); }, {"20 r1"}},
      {"dismiss", [] { Platform::dismissRequest(kModule, "r1"); }, {"22 r1"}},
      {"send", [] { Platform::sendRequest(kModule, 1, std::nullopt, std::nullopt, "hi"); }, {"18 0"}},
      {"get", [] { Platform::getRequests(kModule, true); }, {"24"}},
      {"show requests", [] { Platform::showRequests(kModule); }, {"5"}},
      {"show quests", [] { Platform::showQuests(kModule, "q1"); }, {"5"}},
      {"load quests", [] { Platform::loadQuests(kModule); }, {"34"}},
      {"accept quest", [] { Platform::acceptQuest(kModule, "q1"); }, {"29 q1"}},
      {"claim quest", [] { Platform::claimQuest(kModule, "q1", "t"); }, {"31 q1 t"}},
      {"quest event", [] { Platform::sendQuestEvent(kModule, "e", 3); }, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(call(row.operation), row.expected);
  }
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
}

TEST_F(GameCenterBackendTest, TheScreensListTheStoreAndClosingOneAnswers) {
  start();
  call([] { Platform::setAchievementProgress(kModule, "b", 1, 3, false); });
  call([] { Platform::unlockAchievement(kModule, "a", false); });
  call([] { Platform::sendScore(kModule, kWaves, 7); });

  EXPECT_TRUE(call([] { Platform::showAchievements(kModule); }).empty());
  auto* achievements = dynamic_cast<zqplatform::AchievementsScreen*>(GameNetworkScreen::topScreen());
  ASSERT_NE(achievements, nullptr);
  ASSERT_EQ(achievements->getRows().size(), 2u);
  EXPECT_EQ(achievements->getRows()[0].title, "a") << "without a text the identifier";
  EXPECT_TRUE(achievements->getRows()[0].done);
  EXPECT_EQ(achievements->getRows()[1].percent, 33);
  EXPECT_FALSE(achievements->getRows()[1].done);
  EXPECT_EQ(achievements->getMedalCount(), 1);
  EXPECT_TRUE(achievements->isRunning()) << "shown over the game";
  achievements->getFinishButton()->activate();
  EXPECT_EQ(settle(), Texts{"5"});
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);

  // An empty identifier lists the boards that have scores, which is kWaves alone. A named board
  // gets its section even with no rows, so the row checks below are skipped for it.
  const struct {
    const char* name;
    std::string board;
    std::vector<std::string> titles;
    size_t rows;
  } boards[] = {
      {"every leaderboard with scores", "", {kWaves}, 1},
      {"one without scores", kKills, {kKills}, 0},
  };
  for (const auto& row : boards) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(call([&] { Platform::showLeaderboard(kModule, row.board, 1, 4); }).empty());
    auto* leaderboard = dynamic_cast<zqplatform::LeaderboardScreen*>(GameNetworkScreen::topScreen());
    ASSERT_NE(leaderboard, nullptr);
    ASSERT_EQ(leaderboard->getSections().size(), row.titles.size());
    EXPECT_EQ(leaderboard->getSections()[0].title, row.titles[0]);
    ASSERT_EQ(leaderboard->getSections()[0].rows.size(), row.rows);
    if (row.rows) {
      EXPECT_EQ(leaderboard->getSections()[0].rows[0].rank, 1);
      EXPECT_EQ(leaderboard->getSections()[0].rows[0].name, "Ann");
      EXPECT_EQ(leaderboard->getSections()[0].rows[0].score, 7);
    }
    leaderboard->finish();
    EXPECT_EQ(settle(), Texts{"5"});
  }
}

TEST_F(GameCenterBackendTest, DebugLinesNameTheModuleTheErrorAndTheThread) {
  start();
  breakStore();
  std::string logged = captureLogs([&] {
    // The module is ended first so that its id can be created again, this time with the debug
    // lines switched on.
    Platform::disposeModule(kModule);
    zqplatform::MainDispatchQueue::drain();
    start(true);
    call([] { Platform::sendScore(kModule, kKills, 1); });
  });
  // The prefix is spelled Gamecenter for init and login but GameCenter for sendScore, and the
  // search is exact.
  EXPECT_NE(logged.find("SocialGamingBackendGamecenter(SocialGamingPlugin): init:\n    Thread: UI Thread\n"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("SocialGamingBackendGamecenter(SocialGamingPlugin): login:\n    Thread: UI Thread\n"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("SocialGamingBackendGameCenter(SocialGamingPlugin): sendScore:\n    Error sending score: "
                        "The game network's store could not be written.\n    Thread: UI Thread\n"),
            std::string::npos)
      << logged;
}

TEST_F(GameCenterBackendTest, TheGamesModuleLogsInThroughTheWholeService) {
  zqutil::SocialGamingManager* manager = zqutil::SocialGamingManager::getInstance();
  manager->setItemData("module.SocialGamingPlugin", "gamecenter");
  // Through the service the item key is prefixed with the module and its backend name; the tests
  // above hand the bare key to the platform side.
  manager->setItemData("SocialGamingPlugin.gamecenter.debug.logs", "0");
  manager->initialize();
  EXPECT_EQ(manager->getBackendName(kModule), "gamecenter");
  // The same three ticks as settle(), but the result is read from the manager's player instead of
  // the recorder.
  for (int i = 0; i < 3; ++i) tick();
  ASSERT_NE(manager->getLocalPlayer(), nullptr);
  EXPECT_EQ(manager->getLocalPlayer()->getIdentifier(), playerId());
  EXPECT_EQ(manager->getLocalPlayer()->getName(), "Ann");
}

}  // namespace
