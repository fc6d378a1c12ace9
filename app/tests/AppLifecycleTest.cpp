/*
 * Pushes synthetic SDL window and mouse events into the queue, runs a counted number of frames,
 * and then checks which messages went out and what was saved, muted, paused or shown. The fixture
 * builds the application and its controller before each test and takes them down with the shared
 * services afterwards. Tests that need a running game call launch() first and then alternate
 * pushed events with frames(), because an event has no effect until frames run. Times away come
 * from a wall clock that the tests set by hand, so no test sleeps through them.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppDelegate.h"
#include "GxDirector.h"
#include "GxGLTest.h"
#include "GxTempDir.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "hud/BattleScreenServices.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/moregames/MoreGamesManager.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"
#include "scenes/PauseableScene.h"
#include "scenes/SplashScene.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/scenes/RemoteConfigurationServer.h"
#include "textures/GxTextureCache.h"
#include "transitions/GxTransitionFade.h"
#include "ui/PauseOverlay.h"

namespace {

using zqplatform::MoreGamesBackendRichMoreGames;

// Keeps the types in order of arrival, duplicates included, so comparing the whole vector also
// catches a message sent twice or in the wrong order.
class RecordingReceiver : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message& message) override { types.push_back(message.getType()); }
  std::vector<int> types;
};

// The application as main runs it, headless: the frame driver on a fixed step, the game's
// application and its life-cycle controller, fed synthetic SDL window events. The writable
// folder is temporary and the more-games server unreachable.
class AppLifecycleTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // Dropped after the data folder has changed, so that settings opened under an earlier path are
    // not used again.
    gx::GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    // The copy must be taken before the server address below is overwritten; TearDown puts it
    // back.
    settings = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback
    // interface, the configuration server a loopback one.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
    // SDL's queue belongs to the process, so events left by an earlier test would otherwise count
    // as this one's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    caller = gx::GxDirectorCaller::sharedDirectorCaller();
    options.fixedStep = true;
    caller->setOptions(options);
    zqplatform::MainDispatchQueue::attachToFrameDriver();
    application = new vorrak::AppDelegate();
    controller = new vorrak::AppController(*application);
    caller->setLifecycleListener(controller);
    // Only these two types are subscribed, so the tests can compare the recorded list exactly. The
    // foreground message is the message 100 of the test names.
    for (int type : {vorrak::kMsgAppBackground.value, vorrak::kMsgAppForeground.value})
      vorrak::GameEventDispatcher::getInstance()->addReceiver(&messages, type, 0);
  }
  void TearDown() override {
    // The dispatcher was given the address of a fixture member, so it is removed before anything
    // below can send a message.
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&messages);
    // A page can still be open here: the test that goes to the background before the first scene
    // never presses continue.
    if (auto* page = MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
    if (gx::GxDirector::sharedDirectorHasScheduler()) {
      gx::GxDirector::sharedDirector()->end();
      // The director gets one more pass after end(), which has to happen while the caller still
      // exists.
      gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    gx::GxDirectorCaller::destroy();
    // The more-games threads are waited for first, so that none is still running when their
    // manager is purged.
    zqplatform::MoreGamesThread::waitForAll();
    zqutil::MoreGamesManager::purgeInstance();
    zqutil::BillingManager::purgeInstance();
    zqutil::AnalyticsManager::purgeInstance();
    application->purgeApplicationData();
    vorrak::NotificationManager::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    // Deleted before the application it was built on.
    delete controller;
    delete application;
    // Undoes both the server address from SetUp and the showPage flag that cachePage() sets.
    zqplatform::moreGamesSettings() = settings;
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    gx::GxUserDefault::purgeSharedUserDefault();
    unsetenv("XDG_DATA_HOME");
    gx::gxSetFixedStepClock(false);
    GxGLTest::TearDown();
  }

  /// What run() does before its frames.
  void launch() {
    // A failed launch returns here, so the main loop is not started.
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    caller->startMainLoop();
  }
  // Works on a copy of the options, so the frame limit of one call does not stick to the fixture.
  // The limit is an upper bound: a quit request ends the run earlier.
  void frames(int count) {
    gx::GxFrameDriverOptions run = options;
    run.runFrames = count;
    caller->setOptions(run);
    caller->run();
  }
  // Only queues the event, which SDL copies; the application sees it in the next frames(). Several
  // pushes before one frames() call arrive in the order they were pushed.
  static void pushWindow(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }
  /// A left click at a point of the design resolution (origin bottom left).
  static void pushClick(const gx::GxPoint& point) {
    gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
    // One factor serves both axes, so the window must keep the 480 by 320 proportions. With a
    // window 960 wide the factor is 2, and the point (240, 160) becomes x 480, y 320.
    const float scale = static_cast<float>(surface->getWindowWidth()) / 480.0f;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = static_cast<int>(point.x * scale);
      // SDL counts y downwards from the top, hence the flip: at factor 2 a design y of 300 becomes
      // 40.
      event.button.y = static_cast<int>((320 - point.y) * scale);
      SDL_PushEvent(&event);
    }
  }
  // Has to be called before launch() for the page to hold back the first scene.
  void cachePage() {
    // The plain concatenation relies on the temporary path ending in a separator.
    const std::string folder = data.path() + "vorrak/mg/";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed and complete at the end of this statement.
    std::ofstream(folder + "index.html") << "<title>More games</title>";
    zqplatform::moreGamesSettings().showPage = true;
  }
  static bool drawingStopped() {
    // A director of another type counts as still drawing.
    auto* director = dynamic_cast<gx::GxDisplayLinkDirector*>(gx::GxDirector::sharedDirector());
    return director && director->isInvalid();
  }
  /// The settings file as it is on disk.
  static std::string storedSettings() {
    // Read afresh at each call, so a value that is only in memory is not found. A file that cannot
    // be opened gives an empty string.
    std::ifstream store(gx::GxUserDefault::sharedUserDefault()->getStorePath());
    return std::string((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
  }
  bool splashRuns() const {
    // The cast also gives null when no scene runs yet, so this can be asked straight after
    // launch().
    return dynamic_cast<vorrak::SplashScene*>(gx::GxDirector::sharedDirector()->getRunningScene()) != nullptr;
  }

  // Outlives TearDown, where the settings and file services that use the folder are purged.
  gxtest::TempDir data;
  zqplatform::MoreGamesSettings settings;
  vorrak::test::RemoteConfigurationServer configuration;
  gx::GxDirectorCaller* caller = nullptr;
  // The base for every run; frames() adds only the frame count.
  gx::GxFrameDriverOptions options;
  vorrak::AppDelegate* application = nullptr;
  vorrak::AppController* controller = nullptr;
  RecordingReceiver messages;
};

TEST_F(AppLifecycleTest, WithoutACachedPageTheSplashSceneRunsWithinTheFirstFrames) {
  // Capturing has to surround launch(), since the build lines are printed while the application
  // starts.
  testing::internal::CaptureStdout();
  launch();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Build Revision:   "), std::string::npos) << log;
  EXPECT_NE(log.find("Build Time:       "), std::string::npos) << log;
  // Launching alone does not put the splash scene on stage; the frames that follow do.
  EXPECT_FALSE(splashRuns());
  frames(3);
  EXPECT_TRUE(splashRuns());
  EXPECT_TRUE(application->isFirstSceneStarted());
  EXPECT_FALSE(zqutil::MoreGamesManager::hasInstance()) << "the gate's service is gone";
  EXPECT_FLOAT_EQ(gx::GxDirector::sharedDirector()->getContentScaleFactor(), 2.0f);
  EXPECT_EQ(gx::GxDirector::sharedDirector()->getWinSize().height, 320);
}

// The menus make a battle's scene through its loading scene, which installs nothing: the
// application is what gives every battle the screens' HUD.
TEST_F(AppLifecycleTest, WhileTheApplicationLivesABattleGetsTheScreensServices) {
  // The test never calls launch(): constructing the application in SetUp is enough. Casting the
  // address gives null for another type, where casting the reference would throw.
  EXPECT_NE(dynamic_cast<vorrak::BattleScreenServices*>(&vorrak::GameSceneServices::get()), nullptr);
}

TEST_F(AppLifecycleTest, ACachedPageWaitsForContinue) {
  cachePage();
  launch();
  // Well over the three frames in which the splash scene appears without a page, so its absence
  // shows that the page holds it back.
  frames(10);
  EXPECT_FALSE(splashRuns());
  zqplatform::MGViewController* page = MoreGamesBackendRichMoreGames::shownPage();
  ASSERT_NE(page, nullptr);
  const gx::GxRect button = page->getContinueButtonFrame();
  pushClick(gx::GxPoint(button.getMidX(), button.getMidY()));
  frames(3);
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  EXPECT_TRUE(splashRuns());
}

TEST_F(AppLifecycleTest, TheFirstActivationIsTheLaunchAndLaterOnesComeBackToTheForeground) {
  launch();
  frames(3);
  pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(1);
  EXPECT_TRUE(messages.types.empty()) << "no message 100 for the launch";

  // A mere resign-active pauses the director; the next activation runs the foreground logic.
  pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  frames(1);
  EXPECT_TRUE(gx::GxDirector::sharedDirector()->isPaused());
  pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(1);
  EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
  EXPECT_TRUE(messages.types.empty()) << "after the first scene, nothing is due without a trip to the background";
  // The splash scene asked for the remote configuration meanwhile; its answer comes back.
  EXPECT_TRUE(configuration.waitForAnswer([this] { frames(1); }));
}

TEST_F(AppLifecycleTest, BackgroundBeforeTheFirstSceneShowsNoOverlayAndComesBackWithMessage100) {
  // The page keeps the first scene from starting, which is what makes this state reachable.
  cachePage();
  launch();
  frames(3);
  pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(SDL_WINDOWEVENT_MINIMIZED);
  frames(1);
  // Two window events, one message: losing the focus sends none of its own.
  EXPECT_EQ(messages.types, std::vector<int>{vorrak::kMsgAppBackground});
  EXPECT_TRUE(vorrak::PlayerProfile::getInstance()->wasLastSaveWritten()) << "the profile was saved";
  EXPECT_FALSE(application->isPauseOverlayPending());
  EXPECT_TRUE(drawingStopped()) << "drawing stopped";

  pushWindow(SDL_WINDOWEVENT_RESTORED);
  pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(1);
  EXPECT_EQ(messages.types, (std::vector<int>{vorrak::kMsgAppBackground, vorrak::kMsgAppForeground}))
      << "one message 100, sent directly";
  EXPECT_FALSE(drawingStopped());
  EXPECT_FALSE(gx::GxDirector::sharedDirector()->isPaused());
}

TEST_F(AppLifecycleTest, AfterTheFirstSceneEveryTimeAwayEndsWithMessage100) {
  std::time_t now = 1700000000;
  // The clock reads the local variable by reference, so only the additions to it make time pass
  // for the application.
  application->setWallClock([&now] { return now; });
  launch();
  frames(3);
  auto* splash = dynamic_cast<vorrak::SplashScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  ASSERT_NE(splash, nullptr);
  // From step 4 on, the splash scene's last update asks for the remote configuration.
  const bool asksForConfiguration = splash->getStep() >= 4;
  // A plain scene does not implement PauseableScene and still gets the overlay; only a scene that
  // refuses goes without.
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
  frames(1);
  // Both sides of the limit: 0 and 1 second bring no overlay, 2 is the shortest time here that
  // does, and 30 is far beyond it.
  const std::time_t cases[] = {0, 1, 2, 30};
  vorrak::SoundSystem* sounds = vorrak::SoundSystem::getInstance();
  for (const std::time_t away : cases) {
    SCOPED_TRACE(away);
    messages.types.clear();
    // A key for each case, such as "away.2", so that finding it on disk proves this trip wrote the
    // settings and not an earlier one.
    const std::string setting = "away." + std::to_string(away);
    gx::GxUserDefault::sharedUserDefault()->setBoolForKey(setting.c_str(), true);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    EXPECT_NE(storedSettings().find(setting), std::string::npos) << "the settings are written on the way out";
    EXPECT_TRUE(application->isPauseOverlayPending()) << "a pauseable scene wants the overlay";
    EXPECT_EQ(sounds->getMuteReasons(), 1u) << "muted while away";
    // No frame runs between leaving and this step, so the application measures exactly this many
    // seconds.
    now += away;
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    frames(2);
    EXPECT_FALSE(application->isPauseOverlayPending());
    auto* overlay = dynamic_cast<vorrak::PauseOverlay*>(vorrak::NotificationManager::getInstance()->getOverlay());
    if (away <= 1) {
      // Back within the next second: no overlay, and the return is announced at once.
      EXPECT_EQ(overlay, nullptr);
      EXPECT_EQ(sounds->getMuteReasons(), 0u);
      EXPECT_EQ(messages.types, (std::vector<int>{vorrak::kMsgAppBackground, vorrak::kMsgAppForeground}));
      continue;
    }
    // Later the overlay stands still over the game, muted, until a touch lets it go on.
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->getPausedTargets(), nullptr);
    EXPECT_EQ(sounds->getMuteReasons(), 2u);
    // The return stays unannounced while the overlay is up; the touch below releases the message.
    EXPECT_EQ(messages.types, std::vector<int>{vorrak::kMsgAppBackground});
    pushClick(gx::GxPoint(240, 160));
    frames(1);
    EXPECT_EQ(vorrak::NotificationManager::getInstance()->getOverlay(), nullptr);
    EXPECT_EQ(sounds->getMuteReasons(), 0u);
    EXPECT_EQ(messages.types, (std::vector<int>{vorrak::kMsgAppBackground, vorrak::kMsgAppForeground}));
  }
  if (asksForConfiguration) {
    EXPECT_TRUE(configuration.waitForAnswer([this] { frames(1); }));
  }
}

// A scene of its own choice about the pause overlay.
class ChoosingScene : public gx::GxScene, public vorrak::PauseableScene {
 public:
  // Calls init() itself, so a plain new gives a usable scene. The creator holds a reference and
  // releases it once the director has the scene.
  explicit ChoosingScene(bool allowed) : m_allowed(allowed) { init(); }
  bool isPauseAllowed() override { return m_allowed; }

 private:
  bool m_allowed;
};

// A pause overlay that, like the game's, announces the return when it is closed.
class AnnouncingOverlay : public gx::GxNode, public gx::GxKeypadDelegate {
 public:
  void keyBackClicked() override {
    // Announced before the overlay is cleared, because clearing may drop the last reference to
    // this object; nothing may touch it afterwards.
    const vorrak::Message message(vorrak::kMsgAppForeground, 0, 0);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&message);
    vorrak::NotificationManager::getInstance()->clearOverlay();
  }
};

TEST_F(AppLifecycleTest, EveryTripAwayEndsWithOneMessage100WhateverCouldBeShown) {
  std::time_t now = 1700000000;
  application->setWallClock([&now] { return now; });
  launch();
  frames(3);
  ASSERT_TRUE(splashRuns());
  // Clears the record, leaves, moves the clock and returns, with a single frame for each
  // direction. The exact comparison fails on a missing message as well as on a second one.
  const auto tripAway = [&](std::time_t away) {
    messages.types.clear();
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    now += away;
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_EQ(messages.types, (std::vector<int>{vorrak::kMsgAppBackground, vorrak::kMsgAppForeground}));
  };
  {
    SCOPED_TRACE("a loading scene refuses the overlay");
    // Five seconds would bring the overlay over a plain scene, so the refusal is what is tested
    // here.
    tripAway(5);
  }
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // From step 4 on, the splash scene's last update asks for the remote configuration.
  const bool asksForConfiguration = dynamic_cast<vorrak::SplashScene*>(director->getRunningScene())->getStep() >= 4;
  {
    SCOPED_TRACE("a transition runs");
    auto* refusing = new ChoosingScene(false);
    director->replaceScene(gx::GxTransitionFade::create(0.2f, refusing));
    refusing->release();
    frames(1);
    // Makes sure the trip really falls within the transition, which must outlast this frame and
    // the trip's two.
    ASSERT_NE(dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene()), nullptr);
    tripAway(5);
    frames(20);  // the transition ends
    ASSERT_EQ(director->getRunningScene(), refusing);
  }
  {
    SCOPED_TRACE("the scene refuses the overlay");
    auto* refusing = new ChoosingScene(false);
    director->replaceScene(refusing);
    refusing->release();
    frames(1);
    // A short and a long time away must end alike here, as no overlay can take over the
    // announcement.
    tripAway(0);
    tripAway(5);
  }
  {
    SCOPED_TRACE("back at once while an overlay from before is still shown: its closing announces");
    auto* allowing = new ChoosingScene(true);
    director->replaceScene(allowing);
    allowing->release();
    frames(1);
    auto* overlay = new AnnouncingOverlay();
    overlay->init();
    vorrak::NotificationManager::getInstance()->setOverlay(overlay);
    // From here the notification manager alone keeps the overlay alive.
    overlay->release();
    // One second is too short for a new overlay, so the old one is closed and its own message is
    // the only one; a second from the application would fail the comparison.
    tripAway(1);
    EXPECT_EQ(vorrak::NotificationManager::getInstance()->getOverlay(), nullptr);
  }
  if (asksForConfiguration) {
    EXPECT_TRUE(configuration.waitForAnswer([this] { frames(1); }));
  }
}

TEST_F(AppLifecycleTest, ReturningToTheForegroundDropsTheNotificationData) {
  launch();
  frames(3);
  zqplatform::LocalNotificationCenter& notifications = zqplatform::LocalNotificationCenter::shared();
  // Due at the present second, so the two frames below are enough to receive it.
  notifications.schedule("Vorrak", "Rewards are waiting", "", "notification", false, 0, "rewards", std::time(nullptr));
  frames(2);
  EXPECT_EQ(zqplatform::FrameworkWrapper::getNotificationData(), "rewards") << "received while running";
  pushWindow(SDL_WINDOWEVENT_MINIMIZED);
  frames(1);
  // Going to the background keeps the data; it is the return that drops it.
  EXPECT_EQ(zqplatform::FrameworkWrapper::getNotificationData(), "rewards");
  pushWindow(SDL_WINDOWEVENT_RESTORED);
  frames(1);
  EXPECT_EQ(zqplatform::FrameworkWrapper::getNotificationData(), "");
  EXPECT_FALSE(zqplatform::FrameworkWrapper::hasPendingNotification());
  // The remote configuration the splash scene asked for holds it until it answers.
  EXPECT_TRUE(configuration.waitForAnswer([this] { frames(1); }));
}

TEST_F(AppLifecycleTest, ClosingTheWindowSavesAndEndsTheRun) {
  launch();
  frames(2);
  // Set without asking for a write, so it can reach the disk only through the closing.
  gx::GxUserDefault::sharedUserDefault()->setStringForKey("pending", "kept");
  pushWindow(SDL_WINDOWEVENT_CLOSE);
  // Fifty is only a ceiling; stopping short of it shows that the close event ended the run.
  frames(50);
  EXPECT_TRUE(caller->isQuitRequested());
  EXPECT_LT(caller->framesRun(), 50u);
  EXPECT_EQ(messages.types, std::vector<int>{vorrak::kMsgAppBackground});
  EXPECT_TRUE(vorrak::PlayerProfile::getInstance()->wasLastSaveWritten());
  EXPECT_NE(storedSettings().find("pending"), std::string::npos) << "the settings were written";
}

}  // namespace
