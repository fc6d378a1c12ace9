#include <gtest/gtest.h>

#include <string>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "GxStillFrame.h"
#include "base/GxArray.h"
#include "battle/GameScene.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/LocalGameNetwork.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "input/GxKeypadDispatcher.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneFactories.h"
#include "scenes/SplashScene.h"
#include "ui/MenuButton.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace main_menu_app_test {

/// The whole game from its start on a new profile, up to the main menu and beyond.
class MainMenuAppTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    settings = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
    zqplatform::LocalGameNetwork::reset();
  }
  void TearDown() override {
    if (driver.application()) {
      if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
      while (zqplatform::GameNetworkScreen* screen = zqplatform::GameNetworkScreen::topScreen()) screen->dismiss();
      endRun();
    }
    zqplatform::LocalGameNetwork::reset();
    zqplatform::moreGamesSettings() = settings;
    BattleAppTest::TearDown();
  }

  zqplatform::MoreGamesSettings settings;
};

TEST_F(MainMenuAppTest, TheStartEndsInTheMenuWhichAFrameShowsWithItsButtons) {
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  frames(120);  // the fade is over and the menu is ready
  EXPECT_TRUE(menu->isMenuReady());
  const gxtest::CapturedImage image = gxtest::drawStillFrame();
  ASSERT_GT(image.width, 0);
  int dark = 0;
  int gilded = 0;
  int blue = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* pixel = image.at(x, y);
      dark += pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8;
      gilded += pixel[0] > 150 && pixel[1] > 90 && pixel[2] < 110;
      blue += pixel[2] > 150 && pixel[2] > pixel[0] + 60;
    }
  }
  const int all = image.width * image.height;
  EXPECT_LT(dark, all / 20) << "the menu's scene covers the window";
  EXPECT_GT(gilded, 1000) << "the play button";
  EXPECT_GT(blue, 1000) << "the small buttons' faces";
}

// Escape is the back key: it closes the popup on top, and with none open it ends the game.
TEST_F(MainMenuAppTest, TheBackKeyClosesTheOptionsAndThenEndsTheGame) {
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  frames(120);
  ASSERT_EQ(menu->getRightButtons().size(), 5u);
  pressNode(menu->getRightButtons()[3]);
  ASSERT_FALSE(menu->getStates().empty()) << "the options popup is open";
  gx::GxKeypadDispatcher* keys = gx::GxDirector::sharedDirector()->getKeypadDispatcher();
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_TRUE(pumpUntil([&] { return menu->getStates().empty(); }, 120));
  EXPECT_TRUE(menu->isInputEnabled());
  frames(30);  // the key repeats no faster than the stack takes it
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  frames(2);
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler()) << "the director has ended";
}

// The game network's lists lie over the menu: Escape closes the list as its Close button does,
// and the menu, which would end the game on that key, does not hear it.
TEST_F(MainMenuAppTest, TheBackKeyClosesTheGameNetworksListsAndLeavesTheMenuRunning) {
  struct Case {
    const char* name;
    vorrak::MenuButton* (vorrak::MainMenuScene::*button)() const;
    bool (*isList)(zqplatform::GameNetworkScreen*);
  };
  const Case cases[] = {
      {"achievements", &vorrak::MainMenuScene::getAchievementsButton,
       [](zqplatform::GameNetworkScreen* screen) {
         return dynamic_cast<zqplatform::AchievementsScreen*>(screen) != nullptr;
       }},
      {"leaderboards", &vorrak::MainMenuScene::getLeaderboardsButton,
       [](zqplatform::GameNetworkScreen* screen) {
         return dynamic_cast<zqplatform::LeaderboardScreen*>(screen) != nullptr;
       }},
  };
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  frames(120);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    vorrak::MenuButton* button = (menu->*test.button)();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << "the network is connected";
    pressNode(button);
    zqplatform::GameNetworkScreen* list = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (list = zqplatform::GameNetworkScreen::topScreen()) != nullptr; }, 60));
    EXPECT_TRUE(test.isList(list)) << list->getTitle();
    back();
    ASSERT_TRUE(gx::GxDirector::sharedDirectorHasScheduler() && runningMenu() == menu) << "the key ended the game";
    EXPECT_EQ(zqplatform::GameNetworkScreen::topScreen(), nullptr) << "the list is closed";
    EXPECT_TRUE(menu->getStates().empty());
    EXPECT_TRUE(menu->isInputEnabled());
  }
  // With the lists gone the key is the menu's again.
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMessage(gx::kTypeBackClicked);
  frames(2);
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler()) << "the director has ended";
}

// A new profile's play starts the tutorial: its loading, then the battle on the tutorial level.
TEST_F(MainMenuAppTest, PlayOnANewProfileLeadsThroughTheTutorialsLoadingIntoItsBattle) {
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return menu->isMenuReady(); }, 200));
  spine::GxSpineSkeletonNode* play = menu->getPlayButton();
  ASSERT_NE(play, nullptr);
  press(play->convertToWorldSpace(gx::GxPoint()));
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  vorrak::LoadingSceneGame* loading = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        loading = dynamic_cast<vorrak::LoadingSceneGame*>(director->getRunningScene());
        return loading != nullptr;
      },
      400))
      << "the continue animation and the fade lead to the tutorial's loading";
  EXPECT_EQ(loading->getSlot(), vorrak::kCampaignSlot);
  ASSERT_TRUE(pumpUntil([&] { return loading->isPlayButtonLive(); }, 900));
  press(gx::GxPoint(240, 160));
  ASSERT_TRUE(pumpUntil([] { return scene() != nullptr; }, 200)) << "the play button fades into the battle";
  ASSERT_NE(scene()->getLevel(), nullptr);
  EXPECT_EQ(scene()->getLevel()->getLevelId(), vorrak::MainMenuScene::kTutorialLevelId);
  EXPECT_TRUE(pumpToFirstTurn(600));
}

// Two runs of the game in one process, as tests and benchmarks make them: the first ends while
// a location fades in on its world map, which holds the taps meanwhile; the second's menu takes
// them.
TEST_F(MainMenuAppTest, ARunAfterOneThatEndedOnALockedWorldMapTakesTapsInItsMenu) {
  ASSERT_NE(reachMenu(), nullptr);
  gx::GxDirector::sharedDirector()->replaceScene(vorrak::createWorldMapScene(0, nullptr));
  vorrak::WorldMapScene* map = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        map = dynamic_cast<vorrak::WorldMapScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
        return map != nullptr;
      },
      600))
      << "the world map never came in";
  map->getLayer()->lock(vorrak::WorldMapLayer::kLockFadeIn);
  ASSERT_TRUE(map->getLayer()->holdsInputBlock());
  endRun();

  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  frames(120);
  ASSERT_EQ(menu->getRightButtons().size(), 5u);
  pressNode(menu->getRightButtons()[3]);
  EXPECT_FALSE(menu->getStates().empty()) << "the options button took the tap";
}

}  // namespace main_menu_app_test
