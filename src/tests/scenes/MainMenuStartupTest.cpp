/*
 * Checks what the menu does on its own after it appears: a delayed start that lines up popups, the
 * news count, the network login, the request for an ad video, and the cloud and vendor offers. The
 * fixture starts with nothing due; a test makes something due through the profile or platform
 * settings, shows a menu and compares the list from popups(). A recording connector can take the
 * game network's place, so that requests are read back as text. Profile, managers and settings
 * outlive a single menu, which lets tests show several menus in a row, and is why TearDown resets
 * so much.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GxDirector.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/AchievementProgress.h"
#include "data/PlayerProfile.h"
#include "data/TextureLookup.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "framework/services/social/SocialGamingConnector.h"
#include "framework/services/social/SocialGamingManager.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "scenes/MainMenuScene.h"
#include "shop/LibraryDelegate.h"
#include "shop/TextItemListPopup.h"
#include "shop/XperiaRewardPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/scenes/MainMenuTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CloudSyncPopup.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/MenuButton.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/QuestionPopup.h"

namespace vorrak::test {
namespace main_menu_startup_test {

// What the menu asked of the game network's module.
std::vector<std::string>& menuNetworkRequests() {
  // The list is created at first use and lives until the program ends, so entries stay until a
  // test clears them.
  static std::vector<std::string> requests;
  return requests;
}

// Login, leaderboard and achievement requests are written to the shared list; the other calls are
// accepted and do nothing.
class MenuRecordingNetwork : public zqinternal::SocialGamingConnector {
 public:
  MenuRecordingNetwork(const std::string& moduleId, const std::string& backendId)
      : SocialGamingConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void login() override { menuNetworkRequests().push_back("login"); }
  void showLeaderboard(const std::string& board, int32_t option, int32_t timeScope) override {
    // Puts the arguments into one string so that a test can compare whole requests. An empty board
    // with option 1 and time scope 4 becomes: leaderboard '' 1 4.
    menuNetworkRequests().push_back("leaderboard '" + board + "' " + std::to_string(option) + " " +
                                    std::to_string(timeScope));
  }
  void showAchievements() override { menuNetworkRequests().push_back("achievements"); }
  void logout() override {}
  void requestImage(const std::string&, int32_t, const std::string&) override {}
  void sendScore(const std::string&, int64_t) override {}
  void requestScores(const std::string&, int32_t, int32_t, bool) override {}
  void unlockAchievement(const std::string&, bool) override {}
  void setAchievementProgress(const std::string&, int32_t, int32_t, bool) override {}
  void requestAchievements() override {}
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

// Being a namespace-level object, it registers the backend before the tests run. A test then picks
// it by the name "menurecording" in the module's settings, before initialize().
const zqinternal::BackendRegistration<zqinternal::SocialGamingConnector> kMenuRecordingNetwork(
    "menurecording", [](const std::string& moduleId, const std::string& backendName) {
      // The explicit conversion makes the lambda return a pointer to the base type rather than to
      // the recording class.
      return std::unique_ptr<zqinternal::SocialGamingConnector>(
          std::make_unique<MenuRecordingNetwork>(moduleId, backendName));
    });

/// The menu on a sandbox profile where nothing is due; each test makes due what it looks at.
class MainMenuStartupTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    quiet.emplace();
    for (const char* sheet : {"gfx/menu/menu", "gfx/hud/hud"}) {
      ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 0), false)) << sheet;
    }
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false));
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    // The receiver is a singleton that outlives a test and is not unregistered in TearDown. An id
    // of 0 means it has not been registered yet, so this happens once.
    if (receiver->getReceiverId() == 0) receiver->registerReceiver();
  }
  void TearDown() override {
    // The menu has to leave the screen before the managers are purged. A living menu could ask for
    // one again, and getInstance() would then create a fresh one that leaks into the next test.
    director->replaceScene(gx::GxScene::create());
    step();
    step();
    LibraryDelegate::purgeInstance();
    DailyRewards::purgeInstance();
    zqutil::AdManager::purgeInstance();
    zqutil::AnalyticsManager::purgeInstance();
    zqutil::SocialGamingManager::purgeInstance();
    clearAchievements();
    zqplatform::serviceSettings().cloudFolder.clear();
    // The overlay switch is a global flag that a menu sets while it waits for a login. Tests may
    // end without an answer, so it is put back here.
    setPauseOverlaySuppressed(false);
    quiet.reset();
    UiProfileTest::TearDown();
  }
  /// A new menu from the origin on screen, its enter transition over.
  void show(const std::string& origin = MainMenuScene::kOriginSplash) {
    menu = MainMenuScene::create();
    ASSERT_NE(menu, nullptr);
    // The origin is set before the menu goes on screen, because the start-up depends on it when
    // choosing its popups.
    menu->setOrigin(origin);
    director->replaceScene(MainMenuScene::sceneWithLayer(menu));
    step();
    step();
  }
  /// A new menu past its start-up.
  void showAndStart(const std::string& origin = MainMenuScene::kOriginSplash) {
    show(origin);
    // Goes a tenth of a second past the delay of one and a half seconds, so the start-up popups
    // have been issued when this returns.
    stepFor(1.6);
    ASSERT_TRUE(menu->isStartupStarted());
  }
  static void makeDailyRewardDue() {
    // Sets the last reward two days back: if today were day 100, the profile would hold 98.
    PlayerProfile::getInstance()->setDailyReward(DailyRewards::getInstance()->getCurrentDay() - 2, 0);
  }
  static void makeAnalyticsDue(int intervalDays) {
    PlayerProfile* profile = PlayerProfile::getInstance();
    // Declined with no interval: due now, and the next answer uses the interval.
    profile->setAnalyticsPopupInterval(0);
    // Declining counts with the interval in force at that moment. Were the new interval set first,
    // 5 for example, the question would be put off for five days instead of being due now.
    profile->setAnalyticsAccepted(false);
    profile->setAnalyticsPopupInterval(intervalDays);
  }
  void onSonyMachine() {
    // The vendor gift depends on what this file says, so a file in the test's own folder makes the
    // machine look like the right one.
    zqplatform::platformSettings().vendorFile = folder.write("sys_vendor", "Sony Mobile Communications\n");
  }
  static std::string titleOf(util::UiState* state) {
    // Gives an empty string for a state that isn't a titled popup, so callers need no check of
    // their own.
    auto* popup = dynamic_cast<KTZPopup*>(state);
    return popup && popup->getTitleLabel() ? popup->getTitleLabel()->getString() : "";
  }
  /// What the state is, in a word; a question by its text.
  static std::string kindOf(util::UiState* state) {
    // Types not listed here come out as "other", so an unexpected popup shows up in a failed
    // comparison instead of being passed over.
    if (dynamic_cast<DailyRewardPopup*>(state)) return "daily";
    if (dynamic_cast<XperiaRewardPopup*>(state)) return "vendor";
    if (dynamic_cast<TextItemListPopup*>(state)) return "changelog";
    if (dynamic_cast<CloudSyncPopup*>(state)) return "cloud";
    if (dynamic_cast<QuestionPopup*>(state)) return titleOf(state);
    return "other";
  }
  /// The shown states bottom first, then the queued ones in their order.
  std::vector<std::string> popups() const {
    // One shown popup with two waiting behind it reads, for example, daily, queued vendor, queued
    // changelog. A single comparison thus checks kind, order and whether something is on screen.
    std::vector<std::string> kinds;
    for (util::UiState* state : menu->getStates()) kinds.push_back(kindOf(state));
    for (util::UiState* state : menu->getQueued()) kinds.push_back("queued " + kindOf(state));
    return kinds;
  }
  /// Answers the top question, then lets its closing run.
  void answerTop(bool yes) {
    // If the top state is something other than a question the cast gives null and the helper stops
    // there.
    auto* question = dynamic_cast<QuestionPopup*>(menu->getTopState());
    ASSERT_NE(question, nullptr);
    if (yes) {
      question->onYesClicked(nullptr);
    } else {
      question->onNoClicked(nullptr);
    }
    // The closing takes a moment, and the next queued popup comes up after it. Reading the states
    // sooner could still find the old one.
    stepFor(0.4);
  }

  MainMenuScene* menu = nullptr;  ///< the running scene holds it
  std::optional<QuietMenuStartup> quiet;
  gxtest::TempDir folder;
};

TEST_F(MainMenuStartupTest, TheStartWaitsASecondAndAHalfOncePerMenuAndLeavingBeforeDefersIt) {
  // This flag belongs to the class and not to a menu, so an earlier test may have left it set, and
  // the network would then not be started here.
  MainMenuScene::setSocialGamingStarted(false);
  show();
  stepFor(1.4);
  EXPECT_FALSE(menu->isStartupStarted());
  EXPECT_FALSE(menu->isMenuReady());

  // The shop pushed over the menu: the start waits for the menu's return.
  director->pushScene(gx::GxScene::create());
  step();
  step();
  // Leaving the screen drops the pending start instead of pausing it.
  EXPECT_EQ(menu->getStartupAction(), nullptr);
  // Together with the 1.4 seconds before, this makes 1.9, more than the delay. A timer that kept
  // running under the other scene would have fired by now.
  stepFor(0.5);
  EXPECT_FALSE(menu->isStartupStarted());
  director->popScene();
  step();
  step();
  EXPECT_NE(menu->getStartupAction(), nullptr);
  stepFor(1.4);
  EXPECT_FALSE(menu->isStartupStarted()) << "a full delay again";
  // About a tenth of a second is left. Stepping until the flag turns, with a limit of 20 steps,
  // avoids depending on the exact frame.
  for (int i = 0; i < 20 && !menu->isStartupStarted(); ++i) step();
  EXPECT_TRUE(menu->isStartupStarted());
  EXPECT_TRUE(menu->isMenuReady());
  EXPECT_TRUE(isPauseOverlaySuppressed()) << "until the network answers the login";

  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  EXPECT_TRUE(MainMenuScene::isSocialGamingStarted());
  EXPECT_TRUE(network->isInitialized());
  EXPECT_EQ(network->getBackendName("SocialGamingPlugin"), "gamecenter");
  EXPECT_FALSE(getAchievements().empty());
  EXPECT_TRUE(menu->getLeaderboardsButton()->isVisible());

  director->pushScene(gx::GxScene::create());
  step();
  director->popScene();
  step();
  EXPECT_EQ(menu->getStartupAction(), nullptr) << "once per menu";

  // Another menu of the same run leaves the network alone.
  zqutil::SocialGamingManager::purgeInstance();
  showAndStart();
  EXPECT_FALSE(zqutil::SocialGamingManager::getInstance()->isInitialized());
}

TEST_F(MainMenuStartupTest, WithEverythingDueThePopupsFollowEachOtherBehindTheRestoreNotice) {
  // The restore origin adds its notice at the front, and the rest keeps its order behind it. Just
  // the first popup is on screen; the others wait in the queue.
  const struct {
    const char* origin;
    std::vector<std::string> popups;
  } cases[] = {
      {MainMenuScene::kOriginSplash,
       {"T_GOOGLE_ANALYTICS_TITLE\nT_GOOGLE_ANALYTICS_TEXT", "queued daily", "queued vendor", "queued changelog"}},
      {MainMenuScene::kOriginRestoreSaveGame,
       {"T_CLOUD_SAVEGAMES_UPDATED", "queued T_GOOGLE_ANALYTICS_TITLE\nT_GOOGLE_ANALYTICS_TEXT", "queued daily",
        "queued vendor", "queued changelog"}},
  };
  onSonyMachine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    // Everything is made due again for the second menu, since the first one has already used up
    // the changelog mark.
    makeAnalyticsDue(0);
    makeDailyRewardDue();
    PlayerProfile::getInstance()->setShowChangelog(true);
    showAndStart(c.origin);
    EXPECT_EQ(popups(), c.popups);
    // The mark is cleared when the changelog is queued, not when it is read, so it is already gone
    // here while the popup still waits.
    EXPECT_FALSE(PlayerProfile::getInstance()->isShowChangelog());
  }

  // The menu is the one from the last case, and its changelog closes the queue. Its rows exist
  // although it hasn't been shown yet.
  auto* changelog = dynamic_cast<TextItemListPopup*>(menu->getQueued().back());
  ASSERT_NE(changelog, nullptr);
  EXPECT_EQ(changelog->getListTitle()->getString(), std::string("T_CHANGELOG_HEADER"));
  std::vector<std::string> texts;
  for (gx::GxNode* row : changelog->getRows()) {
    UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(
        row, [&texts](gx::GxLabelTTF* label) { texts.push_back(label->getString()); });
  }
  // Thirteen labels in order: the first, the ninth at index 8, and the last are checked.
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts.front(), "T_CHANGELOG_01");
  EXPECT_EQ(texts[8], "T_CHANGELOG_09");
  EXPECT_EQ(texts.back(), "T_CHANGELOG_13");

  // Closing each shows the next.
  answerTop(true);
  EXPECT_EQ(kindOf(menu->getTopState()), "T_GOOGLE_ANALYTICS_TITLE\nT_GOOGLE_ANALYTICS_TEXT");
  answerTop(true);
  EXPECT_EQ(kindOf(menu->getTopState()), "daily");
}

TEST_F(MainMenuStartupTest, TheAnalyticsAnswersDecideWhetherTheNextStartAsksAgain) {
  const struct {
    const char* what;
    int intervalDays;
    bool yes;
    bool askedAgain;
  } cases[] = {
      {"yes", 5, true, false},
      {"no, ask in five days", 5, false, false},
      {"no, ask at every start", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makeAnalyticsDue(c.intervalDays);
    showAndStart();
    ASSERT_EQ(popups(), std::vector<std::string>{"T_GOOGLE_ANALYTICS_TITLE\nT_GOOGLE_ANALYTICS_TEXT"});
    answerTop(c.yes);
    // Both sides are truth values: the "google" backend must be in use exactly when the answer was
    // yes.
    EXPECT_TRUE(menu->getStates().empty());
    // The analytics service follows the answer at once.
    EXPECT_EQ(zqutil::AnalyticsManager::getInstance()->getBackendName("Analytics") == "google", c.yes);
    // The answer is in the save.
    PlayerProfile::purgeInstance();
    EXPECT_EQ(PlayerProfile::getInstance()->isAnalyticsAccepted(), c.yes);
    showAndStart();
    EXPECT_EQ(!menu->getStates().empty(), c.askedAgain);
  }
}

TEST_F(MainMenuStartupTest, TheNewsCountAppearsOnTheNewsletterBadgeAndTheButtonPutsItAway) {
  const struct {
    const char* body;
    const char* count;  ///< null: no badge
  } cases[] = {
      {R"({"news": "3", "updates": "2"})", "5"},
      {R"({"news": "0", "updates": "0"})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    zqtest::LoopbackServer server;
    // The handler runs on the server's thread while the test reads the counter on its own, hence
    // the atomic.
    std::atomic<int> requests{0};
    server.server.Get("/news", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(c.body, "application/json");
      ++requests;
    });
    server.start();
    // The address has to be set before show(), because a menu asks for the news when it appears,
    // without waiting for its start-up.
    zqplatform::platformSettings().newsPageUrl = server.url("/news");
    show();
    std::shared_ptr<MainMenuScene::NewsPageMenuItem> item = menu->getNewsItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->badge, nullptr);
    // Until the answer has come back to the main thread.
    for (int i = 0; i < 2000 && !(requests.load() > 0 && (item->countLabel || i > 200)); ++i) {
      // The answer travels in real time, so the loop sleeps as well as stepping. With a count it
      // ends once the label exists. Without one there is nothing to wait for, so it passes about
      // 200 rounds to give an answer time to arrive. The limit of 2000 rounds keeps a lost request
      // from hanging the test.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      step();
    }
    ASSERT_GT(requests.load(), 0);
    // Both numbers being zero must leave no trace, so this waits longer than the badge's delay
    // before looking.
    if (!c.count) {
      stepFor(2.5);
      EXPECT_EQ(item->countLabel, nullptr);
      EXPECT_FALSE(item->badge->isVisible());
      continue;
    }
    ASSERT_NE(item->countLabel, nullptr);
    // The two numbers arrive as text and are added: 3 and 2 give 5.
    EXPECT_EQ(std::string(item->countLabel->getString()), c.count);
    EXPECT_FALSE(item->badge->isVisible());
    // The badge stays hidden for about two seconds after the count is known, then grows in; the
    // extra 0.3 covers the growing.
    stepFor(2.1 + 0.3);
    EXPECT_TRUE(item->badge->isVisible());
    EXPECT_TRUE(item->countLabel->isVisible());
    EXPECT_NEAR(item->badge->getScale(), 1.1f, 0.01f);
    EXPECT_GT(item->countLabel->getScale(), 0);
    EXPECT_LE(item->countLabel->getScale(), 1);

    menu->getLeftButtons()[3]->activate();
    stepFor(0.3);
    EXPECT_FALSE(item->badge->isVisible());
  }
}

TEST_F(MainMenuStartupTest, TheNetworkButtonsOpenItsScreensAndALoginLetsThePauseOverlayBack) {
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  // The backend name must be set before initialize(), which creates the module from it.
  network->setItemData("module.SocialGamingPlugin", "menurecording");
  network->initialize();
  // Drops whatever was recorded up to here, the login included, so that the comparison below holds
  // just what the buttons asked for.
  menuNetworkRequests().clear();
  show();
  ASSERT_TRUE(menu->getLeaderboardsButton()->isVisible());
  ASSERT_TRUE(menu->getAchievementsButton()->isVisible());
  MenuButton* replay = menu->getRightButtons()[2];
  EXPECT_GT(menu->getLeaderboardsButton()->getPositionX(), menu->getAchievementsButton()->getPositionX());
  EXPECT_GT(menu->getAchievementsButton()->getPositionX(), replay->getPositionX()) << "the row opens up";

  menu->getLeaderboardsButton()->activate();
  EXPECT_TRUE(isPauseOverlaySuppressed());
  menu->getAchievementsButton()->activate();
  EXPECT_EQ(menuNetworkRequests(), (std::vector<std::string>{"leaderboard '' 1 4", "achievements"}));

  // A refusal has to free the overlay just like a success, otherwise a player without an account
  // would keep it suppressed.
  for (bool failed : {false, true}) {
    SCOPED_TRACE(failed);
    setPauseOverlaySuppressed(true);
    if (failed) {
      menu->onLoginFailed("SocialGamingPlugin");
    } else {
      menu->onLogin("SocialGamingPlugin", nullptr);
    }
    // The overlay isn't released inside the callback but a moment later, within 0.15 seconds.
    EXPECT_TRUE(isPauseOverlaySuppressed());
    stepFor(0.15);
    EXPECT_FALSE(isPauseOverlaySuppressed());
  }
}

// A due daily reward has the menu ask ahead for its doubling video, but only where an ad network
// could bring one.
TEST_F(MainMenuStartupTest, TheDailyRewardsVideoIsAskedForOnlyWithAnAdNetwork) {
  for (bool declared : {false, true}) {
    SCOPED_TRACE(declared ? "ad network" : "none");
    // The override decides whether an ad network counts as present, so the outcome doesn't depend
    // on the build's real settings.
    LibraryDelegate::setAdNetworkOverride(declared);
    makeDailyRewardDue();
    // The request is recognised by its line in the output. Just show() runs inside the capture,
    // which proves the video is asked for before the start-up popups appear.
    const std::string out = gxtest::captureStdout([&] { show(); });
    EXPECT_EQ(out.find(std::string("moduleID=") + LibraryDelegate::kDoubleDailyModule) != std::string::npos, declared)
        << out;
  }
  // The override is static and would carry over into later tests; an empty value removes it.
  LibraryDelegate::setAdNetworkOverride(std::nullopt);
}

TEST_F(MainMenuStartupTest, ReturningToTheForegroundOffersTheDailyRewardOnlyOnAnEmptyMenu) {
  showAndStart();
  ASSERT_TRUE(menu->getStates().empty());
  // The reward becomes due after the start-up has run with nothing to offer, so the foreground
  // message alone can bring it up.
  makeDailyRewardDue();
  const Message foreground(kMsgAppForeground, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&foreground);
  EXPECT_EQ(popups(), std::vector<std::string>{"daily"});
  // The reward is still due and its popup is open, so a second message must not stack or queue
  // another one.
  GameEventDispatcher::getInstance()->dispatch(&foreground);
  EXPECT_EQ(popups(), std::vector<std::string>{"daily"}) << "not with a popup open";
}

TEST_F(MainMenuStartupTest, TheCloudQuestionsOfTheFolderStore) {
  zqplatform::serviceSettings().cloudFolder = folder.path() + "cloud";
  zqplatform::serviceSettings().cloudBackend = "folder";
  // A manager created earlier may hold the old settings; after the purge the next one is built
  // with the folder store.
  VorrakCloudManager::purgeInstance();
  PlayerProfile* profile = PlayerProfile::getInstance();

  showAndStart();
  ASSERT_EQ(popups(), std::vector<std::string>{"T_CLOUD_FIRST_START"});
  answerTop(false);
  EXPECT_TRUE(profile->isCloudFirstStartAnswered());
  EXPECT_FALSE(profile->isCloudReminderOn());
  EXPECT_TRUE(menu->getStates().empty());

  // Takes back the recorded answer so that the next menu asks the first question again.
  profile->setCloudFirstStartAnswered(false);
  showAndStart();
  answerTop(true);
  EXPECT_TRUE(profile->isCloudFirstStartAnswered());
  // Agreeing opens the cloud popup at once and leaves a hint about saving by hand waiting behind
  // it.
  EXPECT_EQ(popups(), (std::vector<std::string>{"cloud", "queued T_CLOUD_LOADING_SCREEN_HINT_MANUALSAVE_02"}));

  // Answered before: the reminder the origin asks for instead.
  profile->setCloudReminder(true);
  showAndStart(MainMenuScene::kOriginSplash);
  EXPECT_EQ(popups(), std::vector<std::string>{"cloud"});
}

TEST_F(MainMenuStartupTest, TheVendorGiftIsOfferedUntilClaimedAlsoAfterARestart) {
  onSonyMachine();
  showAndStart();
  ASSERT_EQ(popups(), std::vector<std::string>{"vendor"});
  // The comparison above has established both that there is one state and that it is of this type,
  // so a static cast is enough.
  auto* gift = static_cast<XperiaRewardPopup*>(menu->getTopState());
  gift->onClaim();
  ASSERT_NE(gift->getChest(), nullptr);
  // The popup closes after the chest's clip has played, so the wait is taken from the clip itself
  // plus the usual closing time.
  stepFor(gift->getChest()->getCurrent(0)->clip().duration() + 0.4);
  EXPECT_TRUE(menu->getStates().empty());

  // The vendor file is still in place, so after the reload just the saved claim can keep the gift
  // from being offered again.
  PlayerProfile::purgeInstance();
  showAndStart();
  EXPECT_TRUE(menu->getStates().empty());
}

}  // namespace main_menu_startup_test
}  // namespace vorrak::test
