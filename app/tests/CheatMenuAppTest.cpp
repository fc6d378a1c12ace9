/*
 * Starts the game with the cheat-menu option and taps from list to list until a battle runs, then
 * checks that the choices made on the way arrived in it. The fixture swaps process-wide settings
 * and installs a start hook, and undoes both after the test. Each tap waits for its own screen, so
 * the steps work only in the order of the screens. The forced theme and layers are checked twice:
 * set after the last list, used up once the battle stands.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BattleAppTest.h"
#include "CheatMenuStart.h"
#include "GxDirector.h"
#include "battle/CheatMenuManager.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenuItemLabel.h"
#include "scenes/CheatMenuScenes.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/SelectionScene.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"

namespace cheat_menu_app_test {

/// The game started as `vorrak --cheat-menu` starts it, on a new profile, played by taps.
class CheatMenuAppTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    // The copy has to be taken before the address is changed, because TearDown writes it back for
    // the tests that follow.
    settings = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  }
  void TearDown() override {
    // A test that fails before launch() has no application, so there is no page to close and no
    // run to end.
    if (driver.application()) {
      if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
      endRun();
    }
    vorrak::removeCheatMenuStart();
    zqplatform::moreGamesSettings() = settings;
    BattleAppTest::TearDown();
  }
  static vorrak::SelectionScene* runningList() {
    return dynamic_cast<vorrak::SelectionScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }
  /// Waits for a list screen whose first title is `title`, then taps its entry that starts with
  /// `entry`.
  void tapEntry(const std::string& title, const std::string& entry) {
    // The lists share one scene class, so the title tells the awaited list from the one just left.
    // The emptiness check comes first because front() needs an element.
    ASSERT_TRUE(pumpUntil(
        [&] {
          vorrak::SelectionScene* list = runningList();
          return list && !list->getCategories().empty() && list->getCategories().front().name == title;
        },
        600))
        << "no list screen \"" << title << "\"";
    for (gx::GxMenuItemLabel* item : runningList()->getEntryItems()) {
      auto* label = dynamic_cast<gx::GxLabelTTF*>(item->getLabel());
      // rfind with position 0 can match only at the start of the label. The entry
      // "T_LEVEL_FORD_OF_ASH |" includes the separator, so a longer level name with the same
      // beginning does not match.
      if (label && std::string(label->getString()).rfind(entry, 0) == 0) {
        pressNode(item);
        return;
      }
    }
    FAIL() << "no entry \"" << entry << "\" on \"" << title << "\"";
  }

  zqplatform::MoreGamesSettings settings;
};

TEST_F(CheatMenuAppTest, TheCheatMenuStartsACampaignLevelThroughEveryScreenOfTheChain) {
  const char* argv[] = {"vorrak", "--cheat-menu", "--headless", "--fixed-step"};
  std::ostringstream out, errors;
  vorrak::CommandLine commandLine;
  ASSERT_EQ(vorrak::parseCommandLine(4, argv, commandLine, out, errors), -1) << errors.str();
  ASSERT_TRUE(commandLine.cheatMenu);
  options.skipDrawing = true;
  vorrak::installCheatMenuStart();
  launch();
  // A fatal assertion in a called function ends only that function, so the test must stop itself
  // here.
  if (HasFatalFailure()) return;

  tapEntry("Map-types", "RandomEncounter maps");
  tapEntry("Encounter", "T_LEVEL_FORD_OF_ASH |");
  tapEntry("Difficulty", "Easy");
  tapEntry("Theme: ", "greymarch");
  // This pick shows up twice later: as the only forced layer, and in the battle's variant choices
  // under the list's title, "ford_camp".
  tapEntry("ford_camp", "scenery/ford_shelter");
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  vorrak::GroupSelection* party = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        party = dynamic_cast<vorrak::GroupSelection*>(director->getRunningScene());
        return party != nullptr;
      },
      300))
      << "the party screen follows the last choice";
  EXPECT_EQ(vorrak::CheatMenuManager::getForcedTheme(), "greymarch");
  EXPECT_EQ(vorrak::CheatMenuManager::getForcedLayers(), (std::vector<std::string>{"scenery/ford_shelter"}));

  // Play on the party screen (a warning about free places first), then on the ability screen.
  vorrak::UpgradeScreen* abilities = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        abilities = dynamic_cast<vorrak::UpgradeScreen*>(director->getRunningScene());
        if (abilities) return true;
        // The saved pointer is used only while that scene is still the running one; during a
        // transition the comparison fails and nothing is pressed.
        if (director->getRunningScene() == party) party->getLayer()->next();
        // The extra frames give a popup or a fade time to show before the next press.
        frames(20);
        return false;
      },
      100));
  vorrak::LoadingSceneGame* loading = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        loading = dynamic_cast<vorrak::LoadingSceneGame*>(director->getRunningScene());
        if (loading) return true;
        if (director->getRunningScene() == abilities) abilities->getLayer()->onPlayClicked();
        frames(20);
        return false;
      },
      100));
  EXPECT_EQ(loading->getSlot(), vorrak::kCampaignSlot);
  // The loading scene appears before its play button reacts, so the tap waits for the button.
  ASSERT_TRUE(pumpUntil([&] { return loading->isPlayButtonLive(); }, 900));
  press(gx::GxPoint(240, 160));
  ASSERT_TRUE(pumpUntil([] { return scene() != nullptr; }, 200)) << "the play button fades into the battle";

  vorrak::GameScene* battle = scene();
  ASSERT_NE(battle->getLevel(), nullptr);
  EXPECT_EQ(battle->getLevel()->getLevelId(), "ford_of_ash");
  ASSERT_NE(battle->getMap(), nullptr);
  ASSERT_NE(battle->getMap()->getTheme(), nullptr);
  EXPECT_EQ(battle->getMap()->getTheme()->name, "greymarch");
  // at() throws if no variant was recorded for "ford_camp", which fails the test as well.
  EXPECT_EQ(battle->getVariantChoices().at("ford_camp"), "scenery/ford_shelter");
  EXPECT_TRUE(vorrak::CheatMenuManager::getForcedTheme().empty()) << "taken once";
  EXPECT_TRUE(vorrak::CheatMenuManager::getForcedLayers().empty());
  const vorrak::GameStartParameters::Handle& started = vorrak::CheatMenuScenes::getLastStartParameters();
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->startIndex, 1) << "an encounter";
  EXPECT_EQ(started->rules.getSource(), "common_level.properties");
}

}  // namespace cheat_menu_app_test
