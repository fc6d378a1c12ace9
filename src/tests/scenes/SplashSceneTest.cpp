/*
 * Runs the game's splash scene on the built resources and follows its step counter from the first
 * frame to the hand-over to the intro. The fixture redirects the profile, the resources and the
 * configuration server before it creates the scene, so a test begins with no frame drawn.
 * stepsOver() advances frame by frame, and the frame counts used in the tests follow from the
 * sequence in the first one: step 6 after 4 frames, 15 after 15, 16 after 16 and 17 after 17.
 * Loading fills many global tables and singletons, which TearDown() empties again for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "framework/core/Configuration.h"
#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/billing/platform/LocalStore.h"
#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "scenes/IntroScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "sound/BackgroundMusicManager.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/scenes/RemoteConfigurationServer.h"
#include "textures/GxTextureCache.h"
#include "ui/DailyRewards.h"
#include "ui/PerformanceTable.h"
#include "units/AnimationTable.h"
#include "worldmap/WorldMapData.h"

namespace {

using vorrak::SplashScene;

// The splash scene on the game's built resources, drawn headless frame by frame, with the
// profile in a temporary folder and the configuration server on the loopback interface.
class SplashSceneTest : public gxtest::GxHeadlessTest {
 protected:
  // The folders and the resource root are set before the base set-up, so what is created from
  // there on already uses them.
  void SetUp() override {
    savedTexts = vorrak::getTextTable();
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // An instance made earlier would go on with the folder it was opened for; the next use creates
    // one that reads XDG_DATA_HOME again. The file utilities are purged below for the same reason.
    gx::GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    storeCatalogue = zqplatform::serviceSettings().storeCatalogueFile;
    // Emptied so that the scene has to fill in the path itself, which the store test checks.
    zqplatform::serviceSettings().storeCatalogueFile.clear();
    GxHeadlessTest::SetUp();
    director->setContentScaleFactor(2);  // the game's art is drawn at twice its size in points
    splash = SplashScene::create();
    ASSERT_NE(splash, nullptr);
    // The fixture's own reference keeps the scene alive after the intro has replaced it, so
    // getStep() can still be read.
    splash->retain();
    director->runWithScene(splash);
  }
  void TearDown() override {
    // A remote configuration on its way holds its scene until it answers.
    if (splash && splash->getStep() >= 6 && !SplashScene::configurationServer().empty()) {
      EXPECT_TRUE(configuration.waitForAnswer([this] { runFrames(1); }));
    }
    // The base class takes the scene off the director first, and the fixture's reference is given
    // up after that.
    GxHeadlessTest::TearDown();
    if (splash) splash->release();
    vorrak::LevelData::clearAll();
    // The game's texts, which the scene's first step loads, would translate later tests' keys.
    vorrak::getTextTable() = savedTexts;
    // An empty table replaces the one the scene has read; the performance table is cleared
    // likewise.
    vorrak::setAnimationTable({});
    vorrak::clearPerformanceTable();
    // The menu the hand-over makes asks for the daily reward and its music.
    vorrak::DailyRewards::purgeInstance();
    vorrak::BackgroundMusicManager::purgeInstance();
    // The delegates go before the BillingManager whose answers they handle.
    vorrak::PurchaseDelegate::purgeInstance();
    vorrak::LibraryDelegate::purgeInstance();
    vorrak::Group::purgeInstance();
    vorrak::WorldMapData::purgeInstance();
    vorrak::PlayerProfile::purgeInstance();
    // A plain global that outlives the profile. The test of the data-loaded flag expects it to be
    // false until the fifteenth frame.
    vorrak::gameDataLoaded = false;
    zqutil::Configuration::purgeInstance();
    zqutil::BillingManager::purgeInstance();
    zqplatform::serviceSettings().storeCatalogueFile = storeCatalogue;
    // Comes after the path is put back, so the store reads the catalogue named by the restored
    // setting and not the one the scene chose.
    zqplatform::LocalStore::reload();
    zqutil::AnalyticsManager::purgeInstance();
    vorrak::SoundSystem::purgeInstance();
    zqutil::SoundEngine::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    // The instance made for the game's resources goes before the override is removed, and the next
    // use builds one on the normal root.
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    gx::GxUserDefault::purgeSharedUserDefault();
    unsetenv("XDG_DATA_HOME");
  }
  /// The step after each of `frames` frames.
  std::vector<int> stepsOver(int frames) {
    // Entry i holds the step after frame i + 1 of this call. The count goes on from where the
    // scene stands, so stepsOver(14) followed by stepsOver(1) ends at the fifteenth frame.
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) {
      runFrames(1);
      steps.push_back(splash->getStep());
    }
    return steps;
  }

  gxtest::TempDir data;
  std::string storeCatalogue;
  // A copy taken before the scene loads the game's texts, put back whole in TearDown().
  vorrak::TextTable savedTexts;
  // As a member it is running, with its address in place, before SetUp() creates the scene, and it
  // can still answer while TearDown() waits.
  vorrak::test::RemoteConfigurationServer configuration;
  SplashScene* splash = nullptr;
};

// Lets nested configurations be written as literals in key and value order, although setObject()
// takes the value first. The dictionary belongs to the pool, so it has to be used within the same
// frame or be kept by its receiver.
gx::GxDictionary* dictionaryOf(std::initializer_list<std::pair<const char*, gx::GxObject*>> entries) {
  gx::GxDictionary* dictionary = gx::GxDictionary::create();
  for (const auto& [key, value] : entries) dictionary->setObject(value, key);
  return dictionary;
}

gx::GxString* text(const char* value) { return gx::GxString::create(value); }

// Eighteen frames cover the whole start and one frame more, which shows that the scene rests at 17
// once it has handed over.
TEST_F(SplashSceneTest, StepsRunOnePerFrameWithOneFramePerTextureAndLogEachPhase) {
  testing::internal::CaptureStdout();
  const std::vector<int> steps = stepsOver(18);
  const std::string log = testing::internal::GetCapturedStdout();
  // Entered in the first frame; eight start-up textures keep it at 7 for eight frames; the
  // empty skeleton list takes one frame at 8; 16 hands over and the scene stays at 17.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 4, 6, 7, 7, 7, 7, 7, 7, 7, 7, 8, 9, 15, 16, 17, 17}));

  std::vector<std::string> phases;
  std::istringstream lines(log);
  // Whatever a log line has before "time " is cut off, and lines without it are left out.
  for (std::string line; std::getline(lines, line);)
    if (line.find("time ") != std::string::npos) phases.push_back(line.substr(line.find("time ")));
  // The measured times are part of the compared text, so the four phases must come in this order
  // and each must round to 0.00 seconds.
  EXPECT_EQ(phases, (std::vector<std::string>{
                        "time LOADING_TEXT        :   0.00 sec", "time LOADING_SOUNDS      :   0.00 sec",
                        "time LOADING_IMAGES      :   0.00 sec", "time LOADING_DATA        :   0.00 sec"}));
}

TEST_F(SplashSceneTest, TheGameDataAreLoadedFromTheResources) {
  // Checked before any frame has run, which places this load in the scene's creation and not in
  // one of its steps.
  EXPECT_FALSE(vorrak::getPerformanceTable().empty()) << "init read the performance table";
  // Sixteen frames take the scene through its loading steps and stop just before the hand-over.
  stepsOver(16);
  EXPECT_FALSE(vorrak::LevelData::getLevels().empty()) << "the level database was read";
  EXPECT_FALSE(vorrak::getAnimationTable().empty()) << "the animation table was read";
  // Asks for the engine the scene has left behind; the ASSERT guards the lookups below against
  // there being none.
  zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->getLoadedSoundNames("vocals").count("units/vocals/player/voc_player_select_1"), 1u);
  EXPECT_EQ(engine->getLoadedSoundNames("ui").count("bgm/worldmap/cue_map_random_encounter"), 1u);
  EXPECT_EQ(engine->getLoadedSoundNames("ui").count("objects/sfx_collect_gold_1"), 1u);
}

TEST_F(SplashSceneTest, TheStoreSellsFromTheCatalogueInstalledWithTheGame) {
  stepsOver(16);
  // Compared as paths, so the way the text was put together, such as a doubled separator, makes no
  // difference.
  EXPECT_EQ(std::filesystem::path(zqplatform::serviceSettings().storeCatalogueFile),
            std::filesystem::path(VORRAK_RESOURCE_DIR) / "sandbox-store.json");
  // The store's answer arrives through the main dispatch queue, which the frames here do not
  // empty. Several rounds are run, since one answer may lead to another call.
  for (int i = 0; i < 4; ++i) {
    runFrames(1);
    zqplatform::MainDispatchQueue::drain();
  }
  EXPECT_TRUE(zqutil::BillingManager::getInstance()->isInAppPurchaseSupported());
}

TEST_F(SplashSceneTest, TheLogoAndTheLoadingTextShowOnWhite) {
  // The fifteenth frame ends at step 15, so the sixteenth, captured here, still shows the splash.
  stepsOver(15);  // the frame drawn next is the last before the hand-over
  const gxtest::CapturedImage image = captureFrames(1);
  // The screen of 480 × 320 points is drawn at twice that size, so positions in points are doubled
  // to find their pixels.
  ASSERT_EQ(image.width, 960);
  ASSERT_EQ(image.height, 640);

  // The thresholds leave room for smoothed edges and slight colour differences. A pixel that is
  // neither white nor dark counts for neither check.
  const auto isWhite = [](const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; };
  const auto isDark = [](const unsigned char* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; };
  EXPECT_TRUE(isWhite(image.at(20, 20)));
  EXPECT_TRUE(isWhite(image.at(940, 620)));
  // The logo: a deep blue hexagon, 256 × 224 pixels around the centre, with light letters.
  const unsigned char* body = image.at(480, 260);
  EXPECT_LT(body[0], 60);
  EXPECT_GT(body[2], body[0]);
  EXPECT_TRUE(isWhite(image.at(480 - 140, 320))) << "beside the logo";
  // Along the middle row, light pixels that are not quite white are taken for letters. The body's
  // red is below 60, so it cannot be counted among them.
  int letters = 0;
  for (int x = 400; x < 560; ++x)
    if (image.at(x, 320)[0] > 200 && !isWhite(image.at(x, 320))) ++letters;
  EXPECT_GT(letters, 10);
  ASSERT_NE(splash->getLogo(), nullptr);
  EXPECT_FLOAT_EQ(splash->getLogo()->getPositionX(), 240);

  // The loading text: black letters inside the label's box, just above the bottom edge.
  auto* label = dynamic_cast<gx::GxLabelTTF*>(splash->getLoadingLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_STRNE(label->getString(), "") << "the text of the language's file";
  // Still showing the key would mean that the text table had no entry for it.
  EXPECT_STRNE(label->getString(), "T_GAME_LOADING");
  // The box is in points and the image in pixels, so half the width in pixels equals the width in
  // points. A label of 100 × 20 would give x from 378 to 582 and y from 566 to 610, with two
  // pixels of margin on each side.
  const gx::GxSize box = label->getContentSize();
  const int left = 480 - static_cast<int>(box.width) - 2;
  const int right = 480 + static_cast<int>(box.width) + 2;
  const int top = 640 - 32 - static_cast<int>(box.height * 2) - 2;
  int inside = 0;
  int outside = 0;
  // The scan starts at row 440, below the logo's last row, so dark pixels of the logo cannot count
  // as stray ones.
  for (int y = 440; y < 640; ++y)
    for (int x = 0; x < 960; ++x) {
      if (!isDark(image.at(x, y))) continue;
      if (x >= left && x <= right && y >= top && y <= 610)
        ++inside;
      else
        ++outside;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST_F(SplashSceneTest, TheRemoteConfigurationGoesToTheProfile) {
  // The numbers come as strings. The odd entries, a nested dictionary, a key without ".weight" and
  // one with nothing before it, are there to be passed over.
  gx::GxDictionary* configuration = dictionaryOf({
      {"offerwall", dictionaryOf({{"sponsorpay", text("5")}, {"nested", dictionaryOf({})}})},
      {"interstitial.manager", dictionaryOf({{"adcolony.weight", text("7")}})},
      {"interstitial", dictionaryOf({{"interstitial.refresh", text("900")}, {"supersonic.timer", text("3")}})},
      {"offers",
       dictionaryOf(
           {{"gold.weight", text("30")}, {"timeout", text("12")}, {"other", text("9")}, {".weight", text("4")}})},
      {"rateme", dictionaryOf({{"first", text("60")}})},
      {"analytics", dictionaryOf({{"popup.interval", text("14")}})},
      {"social.gaming", dictionaryOf({{"popup.interval", text("21")}})},
  });
  zqutil::Configuration::getInstance()->load(dictionaryOf({}));  // the built-in feature names
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  // Absent from the new configuration, this entry must be gone afterwards, which tells replacing
  // from merging.
  profile->setRateMeTimeout("stale", 1);
  SplashScene::applyRemoteConfiguration(configuration);

  EXPECT_EQ(profile->getOfferwallWeights().at("sponsorpay"), 5);
  EXPECT_EQ(profile->getOfferwallWeights().count("nested"), 0u) << "a value of another kind is skipped";
  // This map keeps the full key, whereas the offer weights below are stored without the ending:
  // "gold.weight" becomes "gold".
  EXPECT_EQ(profile->getInterstitialWeights().at("adcolony.weight"), 7);
  EXPECT_EQ(profile->getInterstitialRefresh(), 900);
  EXPECT_EQ(profile->getSupersonicTimer(), 3);
  // "timeout" sits in the same group but has a setting of its own, and "other" is not taken as a
  // weight.
  EXPECT_EQ(profile->getOfferWeights(), (vorrak::PlayerProfile::StringIntMap{{"gold", 30}}))
      << "only keys ending in .weight, after a name";
  EXPECT_EQ(profile->getOfferTimeout(), 12);
  EXPECT_EQ(profile->getRateMeTimeouts(), (vorrak::PlayerProfile::StringIntMap{{"first", 60}}))
      << "the rate-me values are replaced";
  EXPECT_EQ(profile->getAnalyticsPopupInterval(), 14);
  EXPECT_EQ(profile->getSocialPopupInterval(), 21);

  // Anything but a dictionary changes nothing.
  SplashScene::applyRemoteConfiguration(text("offers"));
  SplashScene::applyRemoteConfiguration(nullptr);
  EXPECT_EQ(profile->getOfferTimeout(), 12);
}

TEST_F(SplashSceneTest, TheRemoteConfigurationComesFromTheDefaultServerOrTheConfiguredAddress) {
  // Four frames bring the scene to step 6, where the configuration is asked for. The wait goes on
  // drawing frames so that the answer can be taken in.
  stepsOver(4);
  EXPECT_TRUE(configuration.waitForAnswer([this] { runFrames(1); }));
  EXPECT_EQ(configuration.requests.load(), 1) << "without an address in config.plist: the maker's server";

  zqtest::LoopbackServer other;
  std::atomic<int> otherRequests{0};
  other.server.Get("/online.plist", [&](const httplib::Request&, httplib::Response& response) {
    ++otherRequests;
    response.set_content(vorrak::test::RemoteConfigurationServer::kConfiguration, "application/xml");
  });
  other.start();
  // Gives the configuration an address of its own, which must win over the default server for the
  // scene created next.
  zqutil::Configuration::getInstance()->load(
      dictionaryOf({{"online.plist.zq", dictionaryOf({{"url", text(other.url("/online.plist").c_str())}})}}));
  // The first answer left the timeout at 12, so arrived() would be true before the second answer
  // came. A new profile makes the wait mean something.
  vorrak::PlayerProfile::purgeInstance();
  director->replaceScene(SplashScene::create());
  // The other server's counter is passed in, because the fixture's own already stands at 1 and
  // would not show that a second request was made.
  EXPECT_TRUE(configuration.waitForAnswer([this] { runFrames(1); }, otherRequests));
  EXPECT_EQ(otherRequests.load(), 1);
  // The default server was not asked again.
  EXPECT_EQ(configuration.requests.load(), 1);
}

// The count of zero requests and the log line show that the step was skipped. Reaching 16 after
// sixteen frames, the same as with a server, shows that it cost no extra frame.
TEST_F(SplashSceneTest, WithoutAConfigurationServerNothingIsRequested) {
  SplashScene::configurationServer().clear();  // the fixture's server puts its address back
  testing::internal::CaptureStdout();
  stepsOver(16);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("No configuration server set: the remote configuration is skipped"), std::string::npos) << log;
  EXPECT_EQ(configuration.requests.load(), 0);
  EXPECT_EQ(splash->getStep(), 16) << "the start goes on";
}

TEST_F(SplashSceneTest, TheGameDataStepSetsTheStartCountAndTheDataLoadedFlag) {
  // Read before the first frame and compared as a difference, so the test does not depend on the
  // number a profile begins with.
  const int32_t starts = vorrak::PlayerProfile::getInstance()->getStartCount();
  // Fourteen frames end at step 9. The next frame moves on to 15, and that is where the flag and
  // the count change.
  stepsOver(14);
  EXPECT_FALSE(vorrak::gameDataLoaded);
  stepsOver(1);
  EXPECT_TRUE(vorrak::gameDataLoaded);
  EXPECT_EQ(vorrak::PlayerProfile::getInstance()->getStartCount(), starts + 1);
}

TEST_F(SplashSceneTest, ThePurchaseDelegateHearsTheSupportAnswerAndAsksForTheItems) {
  vorrak::test::Log log;
  vorrak::test::RecordingReceiver receiver(&log, "bus");
  // Registered before any frame runs, so an early message cannot be missed.
  vorrak::GameEventDispatcher::getInstance()->addReceiver(&receiver, vorrak::kMsgPurchaseInfoReceived, 0);
  stepsOver(4);
  ASSERT_TRUE(vorrak::PurchaseDelegate::hasInstance()) << "made before billing starts";
  EXPECT_TRUE(vorrak::LibraryDelegate::hasInstance());
  EXPECT_EQ(zqutil::BillingManager::getInstance()->getModuleItemData("MyBilling").at("billingmanager.debug.logs"),
            "false");
  // Each round draws a frame and then runs what was queued for the main thread. Support has to be
  // answered before the items are asked for, so the exchange takes several rounds.
  for (int i = 0; i < 6; ++i) {
    runFrames(1);
    zqplatform::MainDispatchQueue::drain();
  }
  // The receiver is a local object, so the dispatcher must let go of it before the test ends.
  vorrak::GameEventDispatcher::getInstance()->removeReceiver(&receiver);
  EXPECT_TRUE(vorrak::PurchaseDelegate::getInstance()->isInAppPurchaseSupported());
  ASSERT_FALSE(log.empty()) << "the item information came";
  EXPECT_EQ(log.front(), "bus:101");

  // Both are on the list of singletons the program purges at its end.
  const unsigned int registered = zqutil::registeredSingletonCount();
  vorrak::PurchaseDelegate::purgeInstance();
  vorrak::LibraryDelegate::purgeInstance();
  EXPECT_EQ(zqutil::registeredSingletonCount(), registered - 2);
}

TEST_F(SplashSceneTest, TheIntroReplacesTheSplashAndLeadsToTheMenuFromTheSplash) {
  // At the seventeenth frame the scene reaches 17 and asks for the intro; the frame after it makes
  // the intro the running scene.
  stepsOver(17);
  runFrames(1);
  auto* intro = dynamic_cast<vorrak::IntroScene*>(director->getRunningScene());
  ASSERT_NE(intro, nullptr) << "no transition in between";
  EXPECT_FALSE(intro->isSkippable()) << "a new profile has not seen the menu";
  EXPECT_EQ(intro->getEntries().size(), 5u) << "gfx/cinegraphs/intro/intro_sequence_standard.csv";
  // The scene that follows already exists while the intro plays, so its menu can be looked at
  // without waiting for the end.
  gx::GxScene* next = intro->getNextScene();
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(next->getChildrenCount(), 1u);
  auto* menu = dynamic_cast<vorrak::MainMenuScene*>(next->getChildren()->objectAtIndex(0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getOrigin(), "Splash");
}

TEST_F(SplashSceneTest, OnceTheMenuWasSeenATouchSkipsTheIntroToTheMenu) {
  // Has to be set before the hand-over, as the intro decides then whether it may be skipped.
  vorrak::PlayerProfile::getInstance()->setMainMenuReached(true);
  stepsOver(17);
  runFrames(2);
  auto* intro = dynamic_cast<vorrak::IntroScene*>(director->getRunningScene());
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(intro->isSkippable());
  gx::GxScene* next = intro->getNextScene();
  // One finger in the middle of the 960 × 640 pixel view, put down and lifted again with no frame
  // in between.
  intptr_t ids[] = {0};
  float xs[] = {480};
  float ys[] = {320};
  view->handleTouchesBegin(1, ids, xs, ys);
  view->handleTouchesEnd(1, ids, xs, ys);
  // Leaves time for a transition to end, since until then the running scene would not be the
  // menu's own.
  runFrames(90);
  EXPECT_EQ(director->getRunningScene(), next);
}

}  // namespace
