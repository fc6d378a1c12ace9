#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "hud/HudLayer.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "scenes/IntroScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/RemoteConfigurationServer.h"
#include "units/Unit.h"

namespace {

class CountingReceiver : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message&) override { ++count; }
  int count = 0;
};

// Scenes one after another in one process: what one run leaves behind must not keep the next
// battle from starting.
class SceneSequenceTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    settings = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  }
  void TearDown() override {
    finishRun();
    zqplatform::moreGamesSettings() = settings;
    BattleAppTest::TearDown();
  }

  /// Launches the run and counts the computer's planning steps from then on.
  void startRun(const std::string& level = "") {
    launch(level);
    if (HasFatalFailure()) return;
    planningSteps.count = 0;
    vorrak::GameEventDispatcher::getInstance()->addReceiver(&planningSteps, vorrak::kMsgAiPlanningProgress, 0);
  }
  void finishRun() {
    if (!driver.application()) return;
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&planningSteps);
    if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
    endRun();
  }

  /// The battle reaches the person's first turn, the person sees each of its units, and once
  /// its turn is ended the computer plans.
  void expectBattleGetsGoing(const std::string& level);

  zqplatform::MoreGamesSettings settings;
  vorrak::test::RemoteConfigurationServer configuration;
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
  finishRun();
}

TEST_F(SceneSequenceTest, ABattleAfterTheSplashSceneGetsGoing) {
  startRun();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpUntil(
      [] { return dynamic_cast<vorrak::SplashScene*>(gx::GxDirector::sharedDirector()->getRunningScene()); }, 60));
  frames(30);
  finishRun();
  expectBattleGetsGoing("ford_of_ash");
}

TEST_F(SceneSequenceTest, AStartGoesFromTheSplashThroughTheIntroIntoTheMenu) {
  startRun();
  ASSERT_FALSE(HasFatalFailure());
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<vorrak::IntroScene*>(director->getRunningScene()); }, 120))
      << "the splash hands over to the intro";
  // The intro lasts 17 seconds, then fades for one into the menu.
  vorrak::MainMenuScene* menu = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        gx::GxScene* running = director->getRunningScene();
        gx::GxArray* children = running ? running->getChildren() : nullptr;
        menu = children && children->count() == 1 ? dynamic_cast<vorrak::MainMenuScene*>(children->objectAtIndex(0))
                                                  : nullptr;
        return menu != nullptr;
      },
      1500));
  EXPECT_EQ(menu->getOrigin(), "Splash");
  finishRun();
}

TEST_F(SceneSequenceTest, ASecondBattleGetsGoingAsTheFirst) {
  expectBattleGetsGoing("ford_of_ash");
  ASSERT_FALSE(HasFatalFailure());
  expectBattleGetsGoing("tutorial_crossing");
}

}  // namespace
