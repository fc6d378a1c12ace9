#include "AppDelegate.h"

#include "BattleStart.h"
#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/GameScene.h"
#include "battle/ai/AiPlayer.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AchievementProgress.h"
#include "data/LevelData.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "data/ResourceManager.h"
#include "data/SaveGames.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"
#include "framework/core/Framework.h"
#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/moregames/MoreGamesManager.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "gxextensions/MoreGamesScrollList.h"
#include "platform/linux/GxEGLView.h"
#include "map/HexMap.h"
#include "party/Group.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/Properties.h"
#include "sound/BackgroundMusicManager.h"
#include "sound/SoundSystem.h"
#include "textures/GxTextureCache.h"
#include "ui/DailyRewards.h"
#include "ui/PauseOverlay.h"
#include "ui/PauseOverlaySwitch.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapData.h"

namespace vorrak {

namespace {

constexpr const char* kMoreGamesModule = "MyMoreGames";
// The game's art is made for a 640-pixel-high screen shown at 320 points.
constexpr float kResourceHeight = 640;
constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 320;
// Sound mute reason while the application is away.
constexpr unsigned kBackgroundMuteReason = 0;

void dispatchMessage(int type) {
  const Message message(type, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

AppDelegate::AppDelegate() { gx::GxTextureCache::sharedTextureCache()->setLogging(false); }

bool AppDelegate::applicationDidFinishLaunching() {
  SaveGames::migrateOldSaves();
  if (!m_firstScene) {
    zqutil::MoreGamesManager* moreGames = zqutil::MoreGamesManager::getInstance();
    moreGames->setItemData(std::string("module.") + kMoreGamesModule, "moregames");
    moreGames->addDelegate(this, "");
    installMoreGamesScrollList();
    moreGames->initialize();
    moreGames->displayMoreGames("");
  }

  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  director->setOpenGLView(view);
  director->setContentScaleFactor(kResourceHeight / kDesignHeight);
  gx::GxFileUtils::sharedFileUtils()->setSearchPaths({"shared/images-hd", "images-hd", "shared"});
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, gx::kResolutionFixedHeight);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);
  director->setDepthTest(false);

  logBuildInformation();
  // Every battle's computer sides think, whichever way the battle was reached (on the worker the
  // start chose, see BattleStart::planOnWorker).
  GameScene::setComputerPlayerMaker([]() -> Player* { return new AiPlayer(); });
  if (m_firstScene) {
    m_firstSceneStarted = m_firstScene();
    return m_firstSceneStarted;
  }
  return true;
}

void AppDelegate::logBuildInformation() {
  solvane::Properties build;
  if (!build.loadFromFile("build.properties", '=')) return;
  const std::string number = build.getString("build.revision.number");
  const std::string id = build.getString("build.revision.id");
  const std::string timestamp = build.getString("build.timestamp");
  if (!number.empty() || !id.empty()) gx::engineLog("Build Revision:   %s:%s", number.c_str(), id.c_str());
  if (!timestamp.empty()) gx::engineLog("Build Time:       %s", timestamp.c_str());
}

void AppDelegate::saveState() {
  dispatchMessage(kMsgAppBackground);
  PlayerProfile::getInstance()->save();
  // The settings' pending changes too: a closed or killed game would lose them.
  gx::GxUserDefault::sharedUserDefault()->flush();
}

void AppDelegate::applicationDidEnterBackground() {
  saveState();
  m_returnOwed = true;
  if (canShowPauseOverlay() && m_firstSceneStarted) {
    m_showPauseOverlay = true;
    m_backgroundTime = m_wallClock();
  }
  SoundSystem::addMuteReason(kBackgroundMuteReason);
  gx::GxDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
  // Time away does not count as play time.
  PlayerProfile::getInstance()->setSessionStart(systemMicroseconds());
  zqutil::Framework::showStatusBar(false);
  gx::GxDirector::sharedDirector()->startAnimation();
  SoundSystem::removeMuteReason(kBackgroundMuteReason);
  // Every message 99 gets its 100: sent here unless a pause overlay sends it when closed.
  const bool returnOwed = m_returnOwed;
  m_returnOwed = false;
  if (isPauseOverlaySuppressed() || !m_firstSceneStarted) {
    setPauseOverlaySuppressed(false);
    m_showPauseOverlay = false;
    dispatchMessage(kMsgAppForeground);
    return;
  }
  if (!m_showPauseOverlay) {
    // No overlay could be shown on the way out (a loading scene, a transition, a scene that
    // refuses the pause).
    if (returnOwed) dispatchMessage(kMsgAppForeground);
    return;
  }
  m_showPauseOverlay = false;
  if (m_wallClock() - m_backgroundTime <= 1) {
    // Back at once: no overlay; one still shown from before announces the return as it closes.
    if (!NotificationManager::getInstance()->closeOverlay()) dispatchMessage(kMsgAppForeground);
    return;
  }
  // The pause overlay comes up on the scene's next action step and announces the return when
  // the player closes it.
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  if (!running) {
    dispatchMessage(kMsgAppForeground);
    return;
  }
  running->runAction(solvane::LambdaDelayedAction::create([] {
    if (PauseOverlay* overlay = PauseOverlay::create()) {
      overlay->pause();
    } else {
      dispatchMessage(kMsgAppForeground);
    }
  }));
}

void AppDelegate::applicationWillTerminate() { saveState(); }

void AppDelegate::purgeApplicationData() {
  LevelData::clearAll();
  // The music's players belong to the sound engine, which goes with the sound system.
  BackgroundMusicManager::purgeInstance();
  SoundSystem::purgeInstance();
  zqutil::SoundEngine::purgeInstance();
  PlayerProfile::purgeInstance();
}

void purgeAfterRun(AppDelegate& application, const std::function<void()>& beforeServices) {
  zqplatform::MoreGamesThread::stopAll();
  application.purgeApplicationData();
  NotificationManager::purgeInstance();
  // Before the static notification listener list it leaves at exit.
  DailyRewards::purgeInstance();
  ResourceManager::purgeInstance();
  if (beforeServices) beforeServices();
  // The roster: a new run reads it from its own profile folder, and saves it only once it has
  // loaded the game's data again.
  Group::purgeInstance();
  gameDataLoaded = false;
  // The framework's services (the more-games gate among them, which hears the application)
  // while everything they use still exists; then their backends' last work.
  zqutil::purgeAllSingletons();
  zqplatform::MainDispatchQueue::drain();
  // What a new process starts without: a later run in this one (tests, benchmarks) brings the
  // game network and the achievements up again from its own profile and reads the world map
  // back from its save folder.
  MainMenuScene::setSocialGamingStarted(false);
  clearAchievements();
  WorldMapData::purgeInstance();
  GeneratedMapDataCache::clear();
  // A battle of the run may outlive it; its map names level data that went.
  HexMap::setCurrent(nullptr);
}

void AppDelegate::onPlayButtonClicked(const std::string& moduleId) {
  zqutil::MoreGamesManager::purgeInstance();
  SplashScene* splash = SplashScene::create();
  if (!splash) {
    gx::engineLog("The splash scene could not be made; the game cannot start");
    return;
  }
  gx::GxDirector::sharedDirector()->runWithScene(splash);
  m_firstSceneStarted = true;
}

}  // namespace vorrak
