#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppDelegate.h"
#include "BattleLaunch.h"
#include "BattleStart.h"
#include "CommandLine.h"
#include "GxDirector.h"
#include "GxGLTest.h"
#include "GxTempDir.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiCalculator.h"
#include "core/GameEventDispatcher.h"
#include "core/GameMessages.h"
#include "core/MessageTypes.h"
#include "core/Player.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "hud/HudLayer.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxFrameClock.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/RemoteConfigurationServer.h"
#include "ui/DailyRewards.h"
#include "units/Unit.h"

namespace {

class CountingReceiver : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message&) override { ++count; }
  int count = 0;
};

// Scenes one after another in one process, each application run on a director of its own, as
// test programs and benchmarks run them: what one run leaves behind must not keep the next
// battle from starting. Headless, on the fixed step and the built resources.
class SceneSequenceTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    settings = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  }
  void TearDown() override {
    endRun();
    vorrak::AiCalculator::setExecutorFactory(nullptr);
    zqplatform::moreGamesSettings() = settings;
    unsetenv("XDG_DATA_HOME");
    GxGLTest::TearDown();
  }

  /// Launches the application; its first scene is the splash scene, or the level's battle as
  /// `vorrak --battle LEVEL --sides human,computer --fixed-step` starts it.
  void startRun(const std::string& level = "") {
    gx::GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    caller = gx::GxDirectorCaller::sharedDirectorCaller();
    gx::GxFrameDriverOptions options;
    options.fixedStep = true;
    caller->setOptions(options);
    zqplatform::MainDispatchQueue::attachToFrameDriver();
    if (!level.empty()) {
      const char* argv[] = {"vorrak",  "--battle",       level.c_str(), "--seed",      "7",
                            "--sides", "human,computer", "--headless",  "--fixed-step"};
      std::ostringstream out, errors;
      vorrak::CommandLine commandLine;
      ASSERT_EQ(vorrak::parseCommandLine(static_cast<int>(std::size(argv)), argv, commandLine, out, errors), -1)
          << errors.str();
      vorrak::LevelStores stores;
      vorrak::BattleLaunch prepared;
      ASSERT_EQ(vorrak::loadBattleDatabase(VORRAK_RESOURCE_DIR, stores), "");
      ASSERT_EQ(vorrak::prepareBattleLaunch(commandLine, stores, prepared), "");
      battle = std::make_unique<vorrak::BattleStart>(std::move(prepared));
      vorrak::BattleStart::planOnMainThread();
    }
    application = std::make_unique<vorrak::AppDelegate>();
    controller = std::make_unique<vorrak::AppController>(*application);
    caller->setLifecycleListener(controller.get());
    if (battle) application->setFirstScene([this] { return battle->start(); });
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    caller->startMainLoop();
    planningSteps.count = 0;
    vorrak::GameEventDispatcher::getInstance()->addReceiver(&planningSteps, vorrak::kMsgAiPlanningProgress, 0);
  }
  /// Ends the run as main does at the window's close, down to the singletons.
  void endRun() {
    if (!application) return;
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&planningSteps);
    if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
    if (gx::GxDirector::sharedDirectorHasScheduler()) {
      gx::GxDirector::sharedDirector()->end();
      gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    battle.reset();
    gx::GxDirectorCaller::destroy();
    zqplatform::MoreGamesThread::stopAll();
    application->purgeApplicationData();
    vorrak::NotificationManager::purgeInstance();
    vorrak::DailyRewards::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    zqutil::purgeAllSingletons();
    zqplatform::MainDispatchQueue::drain();
    controller.reset();
    application.reset();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    gx::GxUserDefault::purgeSharedUserDefault();
    gx::gxSetFixedStepClock(false);
  }
  void frames(int count) {
    gx::GxFrameDriverOptions run;
    run.fixedStep = true;
    run.runFrames = count;
    caller->setOptions(run);
    caller->run();
  }
  /// Pumps single frames until `done`; false when the bound runs out first.
  template <typename Done>
  bool pumpUntil(Done done, int bound) {
    for (int frame = 0; frame < bound; ++frame) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  static vorrak::GameScene* scene() {
    return dynamic_cast<vorrak::GameScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }

  /// The battle reaches the person's first turn, the person sees each of its units, and once
  /// its turn is ended the computer plans.
  void expectBattleGetsGoing(const std::string& level);

  gxtest::TempDir data;
  zqplatform::MoreGamesSettings settings;
  vorrak::test::RemoteConfigurationServer configuration;
  gx::GxDirectorCaller* caller = nullptr;
  std::unique_ptr<vorrak::BattleStart> battle;
  std::unique_ptr<vorrak::AppDelegate> application;
  std::unique_ptr<vorrak::AppController> controller;
  CountingReceiver planningSteps;
};

// The first turn opens within a few hundred frames, the computer's first plan as many after
// the person's turn ends; the bounds only stop a battle that never gets there.
constexpr int kFrameBound = 1200;

void SceneSequenceTest::expectBattleGetsGoing(const std::string& level) {
  SCOPED_TRACE(level);
  startRun(level);
  if (HasFatalFailure()) return;
  vorrak::Player* person = nullptr;
  const bool firstTurn = pumpUntil(
      [&] {
        vorrak::GameScene* battleScene = scene();
        if (!battleScene || !battleScene->getTurnHandler()) return false;
        person = battleScene->getFirstHumanPlayer();
        const vorrak::TurnHandler* turns = battleScene->getTurnHandler();
        auto* hud = dynamic_cast<vorrak::HudLayer*>(battleScene->getHud());
        return person && turns->getTurnCounter() == 1 && turns->getCurrentPlayer() == person && hud &&
               hud->isEndTurnEnabled() && hud->getHudState() == 1;
      },
      kFrameBound);
  ASSERT_TRUE(firstTurn) << "the person's first turn never became playable";
  // A second for the fog and the units to fade in.
  frames(60);

  vorrak::HexMap* map = scene()->getMap();
  ASSERT_FALSE(person->getUnitList().empty());
  for (vorrak::Unit* unit : person->getUnitList()) {
    SCOPED_TRACE(unit->getName() + " at " + std::to_string(unit->getTileX()) + "," + std::to_string(unit->getTileY()));
    vorrak::HexTile* tile = map->getTile(unit->getTileX(), unit->getTileY());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getVisibilityState(person), 2) << "in its side's sight";
    EXPECT_FALSE(unit->isHidden());
  }

  EXPECT_EQ(planningSteps.count, 0) << "the computer plans in its own turn";
  vorrak::GameEventDispatcher::getInstance()->post(
      new vorrak::PlayerMessage(vorrak::kMsgEndTurnRequested, 0, 0, person));
  EXPECT_TRUE(pumpUntil([&] { return planningSteps.count > 0; }, kFrameBound))
      << "the computer planned nothing in its turn";
  endRun();
}

TEST_F(SceneSequenceTest, ABattleAfterTheSplashSceneGetsGoing) {
  startRun();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpUntil(
      [] { return dynamic_cast<vorrak::SplashScene*>(gx::GxDirector::sharedDirector()->getRunningScene()); }, 60));
  frames(30);
  endRun();
  expectBattleGetsGoing("ford_of_ash");
}

TEST_F(SceneSequenceTest, ASecondBattleGetsGoingAsTheFirst) {
  expectBattleGetsGoing("ford_of_ash");
  ASSERT_FALSE(HasFatalFailure());
  expectBattleGetsGoing("tutorial_crossing");
}

}  // namespace
