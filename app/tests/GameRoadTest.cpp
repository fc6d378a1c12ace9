#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RoadPlayer.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "shop/ShopData.h"
#include "shop/ShopItem.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "ui/ItemSelection.h"
#include "ui/MenuButton.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"

namespace game_road_test {

using vorrak::apptest::StateField;

// The menu's play button, a skeleton, around its origin.
const gx::GxSize kPlayButtonExtent(160, 80);
// The seed of the road's battles.
constexpr uint64_t kRoadSeed = 7;

/// Each field that differs between two states, or is in only one of them, by its name.
void expectSameState(const std::vector<StateField>& expected, const std::vector<StateField>& actual) {
  ASSERT_FALSE(expected.empty());
  const std::map<std::string, std::string> left(expected.begin(), expected.end());
  const std::map<std::string, std::string> right(actual.begin(), actual.end());
  for (const auto& [name, value] : left) {
    const auto found = right.find(name);
    if (found == right.end()) {
      ADD_FAILURE() << name << " is gone (was " << value << ")";
    } else {
      EXPECT_EQ(found->second, value) << name;
    }
  }
  for (const auto& [name, value] : right) {
    if (!left.count(name)) ADD_FAILURE() << name << " is new (" << value << ")";
  }
}

/// The road a player takes on a new profile, played by the script.
class GameRoadTest : public vorrak::apptest::RoadPlayer {
 protected:
  /// From the start on a new profile to the world map after the first battle; the player's
  /// state there, empty where the road stopped.
  std::vector<StateField> playFirstBattle(bool capture) {
    vorrak::MainMenuScene* shown = reachMenu();
    if (!shown) return {};
    if (capture) {
      expectFilledFrame("main menu");
      expectDrawnInPlace(shown->getPlayButton(), "menu: play", kPlayButtonExtent);
      int visible = 0;
      for (vorrak::MenuButton* button : shown->getRightButtons()) {
        if (!button->isVisible()) continue;
        ++visible;
        expectDrawnInPlace(button, "menu: small button");
      }
      EXPECT_GE(visible, 3) << "replay, options and shop";
    }
    if (!playFromMenu(shown, kRoadSeed)) return {};
    if (capture) {
      EXPECT_TRUE(pumpUntil([] { return levelEnd()->getContinueButton() != nullptr; }, kStepFrames));
      frames(120);  // the reward panel has come in
      expectFilledFrame("level end");
      if (levelEnd()->getContinueButton()) expectDrawnInPlace(levelEnd()->getContinueButton(), "level end: continue");
    }
    if (!continueToWorldMap()) return {};
    if (capture) expectFilledFrame("world map");
    return playerState();
  }
};

/// The saves of the data folder, by their names below it.
std::vector<std::string> saveFiles(const std::string& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// Overwrites the middle of a file with other bytes, as a bad disk or a broken copy would.
void damage(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(file) << path;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  ASSERT_GT(size, 64) << path;
  file.seekp(size / 2);
  const std::string noise(16, '\x5a');
  file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

/// The lines of the log that tell of a missing resource or a failed check of the engine.
std::vector<std::string> faultLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("Assert failed") != std::string::npos || line.find("Couldn't create texture") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

TEST_F(GameRoadTest, ANewProfileGoesThroughItsFirstBattleToTheWorldMapWhereNewStartsContinueEvenFromDamagedSaves) {
  testing::internal::CaptureStdout();
  const std::vector<StateField> first = playFirstBattle(true);
  EXPECT_EQ(faultLines(testing::internal::GetCapturedStdout()), std::vector<std::string>{})
      << "the road names no missing frame, texture or sound";
  ASSERT_FALSE(first.empty());
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  EXPECT_TRUE(profile->isMainMenuReached());
  quit();

  // A new start: the intro gives way to a tap, and play goes on at the world map.
  bool skipped = false;
  vorrak::MainMenuScene* shown = reachMenu(&skipped);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(skipped) << "the intro is skipped by a tap once the menu has been seen";
  press(shown->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
  ASSERT_TRUE(settleOnMap()) << "play did not lead to the world map";
  expectSameState(first, playerState());
  expectFilledFrame("world map after the new start");
  quit();
  const std::vector<std::string> files = saveFiles(data.path() + "vorrak");
  for (const char* name : {"savegames/user.sav", "savegames/user.sav.bak", "savegames/worldmap.sav.bak"})
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;

  // Bad input: a damaged profile, then a damaged world-map save, each read from its backup copy
  // with a line that names it; the game goes on where it stood.
  const std::string saves = data.path() + "vorrak/savegames/";
  for (const char* name : {"user.sav", "worldmap.sav"}) {
    SCOPED_TRACE(name);
    damage(saves + name);
    testing::internal::CaptureStdout();
    shown = reachMenu(&skipped);
    ASSERT_NE(shown, nullptr);
    press(shown->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
    const bool there = settleOnMap();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(there) << "play did not lead to the world map";
    const std::string path = saves + name;
    EXPECT_NE(log.find("DataChunk: " + path + " is not a valid save file"), std::string::npos) << log;
    EXPECT_NE(log.find("DataChunk: loaded the backup copy " + path + ".bak"), std::string::npos);
    EXPECT_TRUE(skipped) << "the profile still knows the menu was seen";
    expectSameState(first, playerState());
    quit();
  }
}

TEST_F(GameRoadTest, TwoRoadsWithOneSeedLeaveTheSameState) {
  const std::vector<StateField> first = playFirstBattle(false);
  ASSERT_FALSE(first.empty());
  quit();
  std::filesystem::remove_all(data.path() + "vorrak");
  const std::vector<StateField> second = playFirstBattle(false);
  expectSameState(first, second);
}

// From the world map the party travels to the location its first quest names; the location's
// popup starts its battle through the party selection and the ability screen.
TEST_F(GameRoadTest, ALocationOfTheWorldMapLeadsThroughThePartySelectionIntoItsBattle) {
  ASSERT_FALSE(playFirstBattle(false).empty());
  vorrak::Location* ford = mapLayer()->findLocationByName("ford_of_ash");
  ASSERT_NE(ford, nullptr);
  pressNode(ford->getIcon());
  pressNode(ford->getIcon());
  auto top = [] { return mapLayer() ? mapLayer()->getTopState() : nullptr; };
  ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<vorrak::TravelPopup*>(top()) != nullptr; }, kStepFrames))
      << "the second tap offers the journey";
  dynamic_cast<vorrak::TravelPopup*>(top())->slowTravelClicked(nullptr);
  // At the end of the way, or at an encounter on it, a location's popup opens.
  ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<vorrak::LocationPopup*>(top()) != nullptr; }, kStepFrames))
      << "the party never arrived";

  vorrak::GroupSelection* party = nullptr;
  auto partyShown = [&] {
    party = dynamic_cast<vorrak::GroupSelection*>(runningScene());
    return party && gx::GxDirector::sharedDirector()->getRunningScene() == party;
  };
  dynamic_cast<vorrak::LocationPopup*>(top())->startClicked(nullptr);
  ASSERT_TRUE(pumpUntil(partyShown, kStepFrames)) << "no party selection after the location's start";
  frames(60);
  expectFilledFrame("party selection");
  // Play is pressed on each screen until it goes: a party short of full is warned about once.
  vorrak::LoadingSceneGame* loading = nullptr;
  int frame = 0;
  ASSERT_TRUE(pumpUntil(
      [&] {
        gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
        if (++frame % 30 == 0) {
          if (auto* selection = dynamic_cast<vorrak::GroupSelection*>(running)) selection->getLayer()->onPlayClicked();
          if (auto* abilities = dynamic_cast<vorrak::UpgradeScreen*>(running)) abilities->getLayer()->onPlayClicked();
        }
        loading = dynamic_cast<vorrak::LoadingSceneGame*>(runningScene());
        return loading != nullptr;
      },
      kStepFrames))
      << "the party selection led to no battle loading";
  EXPECT_EQ(loading->getSlot(), vorrak::kCampaignSlot);
  EXPECT_TRUE(pumpUntil([&] { return loading->getStep() >= 13; }, kStepFrames)) << "the battle was never set up";
}

// The menu's options and its shop: the shop sells a gold pack through the sandbox store, and
// the back key leaves each.
TEST_F(GameRoadTest, TheMenusOptionsAndShopAreLeftWithTheBackKeyAndTheShopSellsThroughTheStore) {
  vorrak::MainMenuScene* shown = reachMenu();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->getRightButtons().size(), 5u);
  pressNode(shown->getRightButtons()[3]);
  ASSERT_FALSE(shown->getStates().empty()) << "the options popup is open";
  back();
  EXPECT_TRUE(pumpUntil([&] { return shown->getStates().empty(); }, 120)) << "the back key closed the options";

  pressNode(shown->getRightButtons()[4]);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  vorrak::ShopScene* shop = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        shop = dynamic_cast<vorrak::ShopScene*>(director->getRunningScene());
        return shop != nullptr;
      },
      kStepFrames))
      << "the shop button opens the shop";
  frames(90);  // its cards have come in
  expectFilledFrame("shop");
  vorrak::ShopLayer* layer = shop->getShopLayer();
  vorrak::ShopItem* pack = nullptr;
  for (vorrak::ShopItem* offer : layer->getOffers()) {
    if (offer->getEntry().id == vorrak::kProductGoldPack1) pack = offer;
  }
  ASSERT_NE(pack, nullptr) << "the shop offers the smallest gold pack";
  auto centreX = [&] {
    return pack->convertToWorldSpace(gx::GxPoint(pack->getContentSize().width / 2, 0)).x;
  };
  for (int i = 0; i < 6 && centreX() > 420; ++i) {
    layer->getItemSelection()->scrollByItem(1);
    frames(30);
  }
  expectDrawnInPlace(pack, "shop: gold pack");
  vorrak::InventoryManager::Handle inventory = vorrak::PlayerProfile::getInstance()->getInventory();
  const uint64_t before = inventory->getTotalCount(vorrak::kItemGold);
  pressNode(pack);
  EXPECT_TRUE(pumpUntil([&] { return inventory->getTotalCount(vorrak::kItemGold) > before; }, 600))
      << "the sandbox store sold the pack and its gold is in the inventory";
  back();
  EXPECT_TRUE(pumpUntil([&] { return menu() == shown && director->getRunningScene() != shop; }, kStepFrames))
      << "the back key led from the shop to the menu";
}

}  // namespace game_road_test
