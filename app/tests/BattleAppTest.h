#ifndef VORRAK_APP_TESTS_BATTLE_APP_TEST_H
#define VORRAK_APP_TESTS_BATTLE_APP_TEST_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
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
#include "base/GxArray.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiCalculator.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UiClock.h"
#include "data/AchievementProgress.h"
#include "data/LevelDatabase.h"
#include "driver/AppDriver.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxUserDefault.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "input/GxKeypadDispatcher.h"
#include "framework/core/MainDispatchQueue.h"
#include "hud/HudLayer.h"
#include "map/HexMap.h"
#include "party/Group.h"
#include "quests/Objective.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "quests/QuestTracker.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"
#include "ui/ConversationPopup.h"
#include "units/Unit.h"

namespace vorrak::apptest {

/// The application as `vorrak [--battle LEVEL --seed 7 --sides SIDES] --headless --fixed-step`
/// runs it, on the built resources, pumped frame by frame. A test may run it several times in
/// one process, each run on a director of its own, as test programs and benchmarks do.
class BattleAppTest : public gxtest::GxGLTest {
 protected:
  static gx::GxSurfaceOptions headlessSurface() {
    gx::GxSurfaceOptions surfaceOptions;
    surfaceOptions.headless = true;
    return surfaceOptions;
  }
  void SetUp() override {
    GxGLTest::SetUp();
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  }
  void TearDown() override {
    endRun();
    vorrak::BattleStart::planOnWorker(false);
    unsetenv("XDG_DATA_HOME");
    GxGLTest::TearDown();
  }

  /// Launches the application; its first scene is the splash scene when no level is given, else
  /// the level's battle, the command line checked against the database first. With `levelQuests`
  /// the battle runs the level's own quest file, as the game does.
  void launch(const std::string& level = "", const std::string& sides = "human,computer", bool levelQuests = false) {
    driver.prepare(VORRAK_RESOURCE_DIR);
    if (!level.empty()) {
      const char* argv[] = {"vorrak",  "--battle",    level.c_str(), "--seed",      "7",
                            "--sides", sides.c_str(), "--headless",  "--fixed-step"};
      std::ostringstream out, errors;
      vorrak::CommandLine commandLine;
      ASSERT_EQ(vorrak::parseCommandLine(static_cast<int>(std::size(argv)), argv, commandLine, out, errors), -1)
          << errors.str();
      vorrak::LevelStores stores;
      vorrak::BattleLaunch prepared;
      ASSERT_EQ(vorrak::loadBattleDatabase(VORRAK_RESOURCE_DIR, stores), "");
      ASSERT_EQ(vorrak::prepareBattleLaunch(commandLine, stores, prepared), "");
      if (levelQuests) ASSERT_EQ(vorrak::chooseQuestFile(commandLine, VORRAK_RESOURCE_DIR, prepared), "");
      battle = std::make_unique<vorrak::BattleStart>(std::move(prepared));
    }
    ASSERT_TRUE(driver.start(battle ? std::function<bool()>([this] { return battle->start(); }) : std::function<bool()>()));
  }
  /// Launches the application with a first scene of the test's own: `first` runs once the
  /// director is set up and starts the scene.
  void launchWith(std::function<bool()> first) {
    driver.prepare(VORRAK_RESOURCE_DIR);
    ASSERT_TRUE(driver.start(std::move(first)));
  }
  /// Ends the run as main does at the window's close, down to the singletons.
  void endRun() {
    driver.end([this] { battle.reset(); });
  }
  void frames(int count) { driver.frames(count); }
  /// Pumps single frames until `done`; false when the bound runs out first.
  template <typename Done>
  bool pumpUntil(Done done, int bound) {
    return driver.pumpUntil(done, bound);
  }
  static vorrak::GameScene* scene() {
    return dynamic_cast<vorrak::GameScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }
  /// The menu scene on stage, if one is.
  static vorrak::MainMenuScene* runningMenu() { return vorrak::AppDriver::menu(); }
  /// Starts the game and waits for the menu, its start-up notices closed. Where no cutscene
  /// follows the start-up, the menu is shown once the start-up has loaded the game's data.
  vorrak::MainMenuScene* reachMenu() {
    launch();
    if (HasFatalFailure()) return nullptr;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    const bool there = pumpUntil(
        [&] {
          vorrak::MainMenuScene* shown = runningMenu();
          if (shown) return shown->isMenuReady();
          auto* splash = dynamic_cast<vorrak::SplashScene*>(director->getRunningScene());
          if (splash && splash->getStep() == 16) {
            frames(2);
            if (director->getRunningScene() == splash) director->replaceScene(vorrak::MainMenuScene::scene());
          }
          return false;
        },
        2000);
    if (!there) return nullptr;
    dismissStartupPopups(runningMenu());
    return runningMenu();
  }
  /// The press of Escape, the desktop's back key.
  void back() { driver.back(); }
  /// Closes the menu's start-up notices one after another with the back key.
  void dismissStartupPopups(vorrak::MainMenuScene* shown) {
    using Notices = vorrak::AppDriver::StartupNotices;
    const Notices result = driver.dismissStartupPopups(shown);
    EXPECT_NE(result, Notices::StayedOpen) << "a start-up notice stayed open";
    EXPECT_NE(result, Notices::NoInput) << "the menu took no input";
  }
  /// A press of the view at a point of the design, held for a few frames.
  void press(const gx::GxPoint& at) { driver.press(at); }
  void pressNode(gx::GxNode* node) { driver.pressNode(node); }
  static gx::GxPoint tileCentre(const vorrak::Coordinate& tile) {
    vorrak::HexMap* map = scene()->getMap();
    return map->convertToWorldSpace(map->tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y)));
  }
  void pressTile(const vorrak::Coordinate& tile) { press(tileCentre(tile)); }
  /// One phase of a single touch at a point of the design, through the window's view.
  static void pointer(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), const gx::GxPoint& at) {
    vorrak::AppDriver::touch(phase, at);
  }
  static vorrak::HudLayer* hud() { return scene() ? dynamic_cast<vorrak::HudLayer*>(scene()->getHud()) : nullptr; }
  /// A turn of the person has begun and the HUD takes input.
  static bool humanTurnPlayable() {
    vorrak::GameScene* battle = scene();
    if (!battle || !battle->getTurnHandler() || !hud()) return false;
    return battle->getTurnHandler()->getCurrentPlayer() == battle->getFirstHumanPlayer() &&
           hud()->isEndTurnEnabled() && hud()->getHudState() == 1;
  }
  /// The person's first turn has begun and the HUD takes input.
  static bool firstTurnPlayable() {
    return humanTurnPlayable() && scene()->getTurnHandler()->getTurnCounter() == 1;
  }
  /// Pumps frames until the first turn is playable; false when it is not within the bound.
  bool pumpToFirstTurn(int bound) { return pumpUntil(firstTurnPlayable, bound); }
  /// The same, reading to its end every conversation the battle's quests open on the way.
  bool pumpToFirstTurnReading(int bound) {
    return pumpUntil([] { return !skipConversation() && firstTurnPlayable(); }, bound);
  }
  /// Skips the conversation open on the HUD to its end; false when none is open.
  static bool skipConversation() {
    vorrak::ConversationPopup* open = hud() ? findConversation(hud()) : nullptr;
    if (open) open->skip();
    return open != nullptr;
  }
  /// Wins the tutorial's battle as a person's last blow would: the hostile side falls and the
  /// victory quest looks at it as a turn start would, so its own finish ends the battle and
  /// decides what follows the level end. False when the battle has no victory quest running.
  static bool winTutorial() {
    vorrak::GameScene* battle = scene();
    vorrak::QuestHandler* quests = battle ? battle->getQuestHandler() : nullptr;
    if (!quests) return false;
    // The trackers go with their quest in here: the victory's are noted first.
    std::vector<vorrak::ObjectiveTracker*> objectives;
    for (const std::unique_ptr<vorrak::QuestTracker>& tracker : quests->getTrackers()) {
      if (tracker->getQuest()->id != "tutorial_victory") continue;
      for (const std::unique_ptr<vorrak::ObjectiveTracker>& objective : tracker->getObjectiveTrackers())
        objectives.push_back(objective.get());
    }
    if (objectives.empty()) return false;
    for (vorrak::Unit* unit : battle->getPlayers().at(1)->getUnitsCopy()) {
      if (unit->isAlive()) unit->setResource(vorrak::kResourceHealth, 0, nullptr);
    }
    for (vorrak::ObjectiveTracker* objective : objectives) {
      if (quests->isQuestFinished("tutorial_victory")) break;
      objective->checkCondition();
    }
    return quests->isQuestSucceeded("tutorial_victory");
  }
  static vorrak::ConversationPopup* findConversation(gx::GxNode* node) {
    if (auto* popup = dynamic_cast<vorrak::ConversationPopup*>(node)) return popup;
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(node->getChildren(), child) {
      auto* childNode = dynamic_cast<gx::GxNode*>(child);
      if (vorrak::ConversationPopup* popup = childNode ? findConversation(childNode) : nullptr) return popup;
    }
    return nullptr;
  }

  gxtest::TempDir data;
  /// A run's end opens the fixture's headless surface again.
  vorrak::AppDriver driver{headlessSurface()};
  /// Set before a launch: tests turn drawing off for logic-only frames.
  gx::GxFrameDriverOptions& options = driver.frameOptions();
  std::unique_ptr<vorrak::BattleStart> battle;
};

}  // namespace vorrak::apptest

#endif
