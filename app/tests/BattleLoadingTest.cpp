#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiPlayer.h"
#include "core/GameEventDispatcher.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "data/LevelEnums.h"
#include "data/NotificationManager.h"
#include "data/SheetPreload.h"
#include "data/TextureLookup.h"
#include "hud/FullsceenOverlay.h"
#include "scenes/LoadingSceneGame.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "solvane/gx/SpriteSheetLoader.h"

namespace battle_loading_test {

using vorrak::LoadingSceneGame;

// A battle reached the way the menus reach it: its loading scene loads what the battle needs
// behind the themed screen, sets it up and waits for the play button.
class BattleLoadingTest : public vorrak::apptest::BattleAppTest {
 protected:
  void TearDown() override {
    GX_SAFE_RELEASE_NULL(loading);
    BattleAppTest::TearDown();
    vorrak::GameScene::setComputerPlayerMaker(nullptr);
  }
  /// The application whose first scene is the level's loading scene; `seats` (by the level's
  /// slots) replace the level's own controllers.
  void launchLoading(const std::string& level, std::vector<int> seats = {}) {
    launchWith([this, level, seats] {
      vorrak::BattleStart::loadGameData();
      // The menus' sheets, as the splash scene leaves them: the loading bar is drawn from one.
      for (const vorrak::SheetPreloadEntry& sheet : vorrak::getMenuSheets()) {
        if (gx::GxTexture2D* texture = vorrak::loadTextureByBaseName(sheet.path, sheet.pixelFormat))
          solvane::loadSpriteSheet(sheet.path, texture, false);
      }
      vorrak::GameScene::setComputerPlayerMaker([]() -> vorrak::Player* { return new vorrak::AiPlayer(); });
      vorrak::LevelData::Handle found = vorrak::LevelData::findLevel(level);
      if (!found) return false;
      loading = LoadingSceneGame::createForLocation(vorrak::kCampaignSlot, vorrak::GameStartParameters::create(found));
      if (!loading) return false;
      loading->retain();
      if (!seats.empty()) loading->getGameScene()->setSeatControllers(seats);
      gx::GxDirector::sharedDirector()->runWithScene(loading);
      return true;
    });
  }

  LoadingSceneGame* loading = nullptr;  ///< retained
};

// The loading takes a few hundred frames; the bound only stops one that never ends.
constexpr int kFrameBound = 1500;

TEST_F(BattleLoadingTest, TheFirstBattleLoadsBehindTheScreenAndThePlayButtonLeadsToTheFirstTurn) {
  launchLoading("tutorial_crossing");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpUntil([this] { return loading->isPlayButtonLive(); }, kFrameBound))
      << "the play button never came; the loading stopped at step " << loading->getStep();
  EXPECT_EQ(loading->getStep(), 17);
  EXPECT_FLOAT_EQ(loading->getProgress(), 1.0f);
  EXPECT_NE(loading->getPlayButton(), nullptr) << "the button's skeleton is built";
  EXPECT_EQ(scene(), nullptr) << "still loading";
  vorrak::GameScene* battle = loading->getGameScene();
  ASSERT_NE(battle->getTurnHandler(), nullptr);
  EXPECT_EQ(battle->getSavegameSlot(), vorrak::kCampaignSlot);

  loading->keyBackClicked();
  ASSERT_TRUE(pumpToFirstTurn(kFrameBound)) << "the person's first turn never became playable";
  EXPECT_EQ(scene(), battle);

  // At the switch of turns the battle covers itself with the themed screen.
  vorrak::Player* person = battle->getFirstHumanPlayer();
  vorrak::GameEventDispatcher::getInstance()->post(
      new vorrak::PlayerMessage(vorrak::kMsgEndTurnRequested, 0, 0, person));
  EXPECT_TRUE(pumpUntil(
      [] { return dynamic_cast<vorrak::FullsceenOverlay*>(vorrak::NotificationManager::getInstance()->getOverlay()); },
      kFrameBound))
      << "no themed overlay at the switch";
}

// Both sides are the computer's: the first plays its turn behind the loading screen, whose play
// button then leads into the battle, where the second side's turn follows and the battle goes on.
TEST_F(BattleLoadingTest, AComputerSideFirstPlaysBehindTheScreenAndAComputerSideFollowsOnStage) {
  launchLoading("tutorial_crossing", {vorrak::kControllerComputer, vorrak::kControllerComputer});
  ASSERT_FALSE(HasFatalFailure());
  vorrak::GameScene* battle = loading->getGameScene();
  ASSERT_TRUE(pumpUntil([this] { return loading->isPlayButtonLive(); }, 2 * kFrameBound))
      << "the play button never came; the loading stopped at step " << loading->getStep();
  vorrak::TurnHandler* turns = battle->getTurnHandler();
  // The switch of turns runs a frame after the turn's end.
  EXPECT_TRUE(pumpUntil([turns] { return turns->isHeldForLoading(); }, 2)) << "the next turn waits for the button";
  EXPECT_EQ(turns->getTurnCounter(), 1);
  EXPECT_EQ(scene(), nullptr) << "still loading";

  press(loading->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
  EXPECT_TRUE(pumpUntil([&] { return scene() == battle && turns->getTurnCounter() >= 3; }, 2 * kFrameBound))
      << "the second side's turn never ended; turn " << turns->getTurnCounter();
}

}  // namespace battle_loading_test
