#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "RoadPlayer.h"
#include "battle/ArenaHandler.h"
#include "battle/ArenaLocationData.h"
#include "data/SaveGames.h"
#include "party/Group.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ArenaRewardBox.h"
#include "shop/ArenaRewardBoxCard.h"
#include "shop/ArenaRewardDraw.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopData.h"
#include "shop/ShopItem.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupMemberItem.h"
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
// The corner of the world map's party button.
constexpr int kMapPartyCorner = 2;
// Turns of an arena wave before the script decides it.
constexpr int kArenaWaveTurns = 2;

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

  /// The scene on stage once its fade is over, as the wanted kind; null before.
  template <typename Wanted>
  static Wanted* shownScene() {
    return dynamic_cast<Wanted*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }

  /// From the world map, its party button: the party screen, a character's upgrade screen from
  /// his card, and back with the back key from each to the world map.
  void visitPartyAndUpgradeScreens() {
    vorrak::KTZButton* partyButton = nullptr;
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(mapLayer()->getChildren(), child) {
      auto* button = dynamic_cast<vorrak::KTZButton*>(child);
      if (button && button->getCorner() == kMapPartyCorner) partyButton = button;
    }
    ASSERT_NE(partyButton, nullptr) << "the map has its party button";
    pressNode(partyButton->getButton());
    ASSERT_TRUE(pumpUntil([] { return shownScene<vorrak::GroupSelection>() != nullptr; }, kStepFrames))
        << "the party button opens the party screen";
    frames(60);
    expectFilledFrame("party screen");
    vorrak::GroupMemberItem* card = nullptr;
    for (vorrak::ItemSelectionItem* item : shownScene<vorrak::GroupSelection>()->getLayer()->getItemSelection()->getItems()) {
      auto* member = dynamic_cast<vorrak::GroupMemberItem*>(item);
      if (!card && member && member->getUpgradeButton()) card = member;
    }
    ASSERT_NE(card, nullptr) << "an unlocked character's card has its upgrade button";
    expectDrawnInPlace(card->getUpgradeButton(), "party: upgrade button");
    pressNode(card->getUpgradeButton());
    ASSERT_TRUE(pumpUntil([] { return shownScene<vorrak::UpgradeScreen>() != nullptr; }, kStepFrames))
        << "the card's upgrade button opens the upgrade screen";
    frames(60);
    expectFilledFrame("upgrade screen");
    back();
    ASSERT_TRUE(pumpUntil([] { return shownScene<vorrak::GroupSelection>() != nullptr; }, kStepFrames))
        << "the back key leads from the upgrade screen to the party screen";
    frames(30);
    back();
    ASSERT_TRUE(settleOnMap()) << "the back key leads from the party screen to the world map";
  }

  /// From the ready menu, its arena button: the selection, the tutorial arena's rules and its
  /// battle, won by the computer on both sides, then its reward box, whose card is taken; back
  /// at the menu. The reward is what the chosen card showed.
  void winTutorialArena(vorrak::MainMenuScene* shown) {
    // The menu, entered again, may have scheduled its notices once more.
    dismissStartupPopups(shown);
    // The big buttons hang on the menu's skeleton, which places them when it is drawn: the
    // script looks at the menu before it taps, as a person does.
    expectFilledFrame("main menu before the arena");
    press(shown->getArenaButton()->convertToWorldSpace(gx::GxPoint()));
    const bool opened = pumpUntil([] { return shownScene<vorrak::ArenaSelectionScene>() != nullptr; }, kStepFrames);
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    ASSERT_TRUE(opened) << "the arena button opens the arena selection, not " << typeid(*running).name();
    frames(60);  // its cards have come in and its buttons take touches
    expectFilledFrame("arena selection");
    vorrak::ArenaSelectionLayer* selection = shownScene<vorrak::ArenaSelectionScene>()->getLayer();
    ASSERT_NE(selection->getSelectedItem(), nullptr);
    EXPECT_EQ(selection->getSelectedItem()->getLocation()->getId(), "arena_proving_grounds");
    ASSERT_FALSE(selection->getSelectedItem()->isLocked());
    expectDrawnInPlace(selection->getPlayButton()->getButton(), "arena selection: play");
    pressNode(selection->getPlayButton()->getButton());
    auto* popup = dynamic_cast<vorrak::ArenaMenuPopup*>(selection->getTopState());
    ASSERT_NE(popup, nullptr) << "play opens the arena menu";
    auto* rules = dynamic_cast<vorrak::ArenaRulesLayer*>(popup->getPage());
    ASSERT_NE(rules, nullptr) << "on its rules page";
    frames(30);
    pressNode(rules->getStartButton());
    vorrak::LoadingSceneGame* loading = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
          loading = dynamic_cast<vorrak::LoadingSceneGame*>(runningScene());
          return loading != nullptr;
        },
        kStepFrames))
        << "the tutorial arena's start leads to its battle's loading";
    EXPECT_EQ(loading->getSlot(), vorrak::kArenaSlot);
    vorrak::GameScene* battle = enterBattle(loading, kRoadSeed);
    ASSERT_NE(battle, nullptr);
    const bool won = playArenaWaves(battle);
    battle->release();
    ASSERT_TRUE(won);

    // The level end hands over to the reward box once its lines are done.
    vorrak::ArenaRewardBox* box = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
          box = rewardBox();
          return box && box->getState() == vorrak::ArenaRewardBox::kStateChooseCard;
        },
        2 * kStepFrames))
        << "the arena's level end shows no reward box ready for a card";
    expectFilledFrame("arena reward box");
    // The middle card, its picture around the card's origin.
    vorrak::ArenaRewardBoxCard* card = box->getCards().at(1);
    press(card->convertToWorldSpace(gx::GxPoint()));
    ASSERT_TRUE(pumpUntil([&] { return box->getState() == vorrak::ArenaRewardBox::kStateCardChosen; }, kStepFrames))
        << "the tapped card never turned";
    EXPECT_TRUE(card->isFlipped());
    const int kind = card->getRewardType();
    const std::string id = card->getRewardId();
    vorrak::InventoryManager::Handle inventory = vorrak::PlayerProfile::getInstance()->getInventory();
    const uint64_t gold = inventory->getTotalCount(vorrak::kItemGold);
    ASSERT_TRUE(kind == vorrak::kArenaCardCharacter || kind == vorrak::kArenaCardGold) << "card kind " << kind;
    if (kind == vorrak::kArenaCardCharacter) EXPECT_FALSE(vorrak::Group::getInstance()->isCharacterUnlocked(id)) << id;
    expectDrawnInPlace(box->getAcceptButton(), "reward box: accept");
    pressNode(box->getAcceptButton());
    ASSERT_TRUE(pumpUntil([] { return menu() && menu()->isMenuReady(); }, 2 * kStepFrames))
        << "the reward box's end leads back to the menu";
    if (kind == vorrak::kArenaCardCharacter) {
      EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked(id)) << id << " joined the roster";
    } else {
      EXPECT_EQ(inventory->getTotalCount(vorrak::kItemGold), gold + std::stoull(id)) << "the gold is in the inventory";
    }
    dismissStartupPopups(menu());
  }

  /// The arena's waves with the computer player on both sides, to the level end. Deaths on a
  /// computer's turn reach a wave's quest only at a person's turn, which never comes: a wave the
  /// sides leave undecided for its turns is decided as its quest decides it once its enemies fall.
  bool playArenaWaves(vorrak::GameScene* battle) {
    vorrak::ArenaHandler* waves = battle->getArenaHandler();
    if (!waves) {
      ADD_FAILURE() << "the arena's battle runs no waves";
      return false;
    }
    auto turn = [battle] { return battle->getTurnHandler() ? battle->getTurnHandler()->getTurnCounter() : -1; };
    for (int wave = 0; wave < waves->getWaveCount() && !levelEnd(); ++wave) {
      SCOPED_TRACE("wave " + std::to_string(wave + 1));
      const int cleared = waves->getWavesCleared();
      // A wave begins with a turn of the person's side.
      const bool begun = pumpUntil(
          [&] {
            skipConversation();
            return levelEnd() || waves->getPhase() == vorrak::ArenaHandler::kRunning;
          },
          kBattleFrames);
      if (!begun) {
        ADD_FAILURE() << "the wave never began, turn " << turn();
        return false;
      }
      if (levelEnd()) break;
      const int first = turn();
      const bool played = pumpUntil(
          [&] {
            skipConversation();
            return levelEnd() || waves->getWavesCleared() > cleared || turn() > first + kArenaWaveTurns;
          },
          kBattleFrames);
      if (!played) {
        ADD_FAILURE() << "the wave stood still at turn " << turn();
        return false;
      }
      if (levelEnd() || waves->getWavesCleared() > cleared) continue;
      const vorrak::Message finished(vorrak::kMsgArenaEncounterFinished.value);
      vorrak::GameEventDispatcher::getInstance()->dispatch(&finished);
      if (!pumpUntil([&] { return levelEnd() || waves->getWavesCleared() > cleared; }, kStepFrames)) {
        ADD_FAILURE() << "the wave's end cleared nothing";
        return false;
      }
    }
    if (!pumpUntil([] { return levelEnd() != nullptr; }, kStepFrames)) {
      ADD_FAILURE() << "the arena's last wave led to no level end";
      return false;
    }
    EXPECT_EQ(waves->getWavesCleared(), waves->getWaveCount());
    return true;
  }

  /// The reward box on the level end, once there is one.
  static vorrak::ArenaRewardBox* rewardBox() {
    vorrak::LevelEndScene* shown = levelEnd();
    gx::GxObject* child = nullptr;
    if (shown) {
      GX_ARRAY_FOREACH(shown->getChildren(), child) {
        if (auto* box = dynamic_cast<vorrak::ArenaRewardBox*>(child)) return box;
      }
    }
    return nullptr;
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
    if (line.find("Assert failed") != std::string::npos || line.find("Couldn't create texture") != std::string::npos ||
        line.find("Missing sprite frame") != std::string::npos)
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

  // Bad input: a damaged profile, then a damaged world-map save, each kept aside and read from its
  // backup copy with a line that names it; the game goes on where it stood.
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
    // One line names the damaged file, where it was kept aside and the backup read instead.
    const size_t line = log.find("DataChunk: " + path + " is damaged");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string told = log.substr(line, log.find('\n', line) - line);
    EXPECT_NE(told.find("kept as " + path + ".damaged; loaded the backup copy " + path + ".bak"), std::string::npos)
        << told;
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged")) << "the damaged file is kept aside";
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

// From the world map its party button opens the party screen and a card's upgrade screen, each
// left with the back key; then the party travels to the location its first quest names, whose
// popup starts its battle through the party selection and the ability screen.
TEST_F(GameRoadTest, ThePartyScreensOfTheWorldMapAndALocationLeadingThroughThemIntoItsBattle) {
  ASSERT_FALSE(playFirstBattle(false).empty());
  testing::internal::CaptureStdout();
  visitPartyAndUpgradeScreens();
  EXPECT_EQ(faultLines(testing::internal::GetCapturedStdout()), std::vector<std::string>{})
      << "the party screens name no missing frame";
  ASSERT_FALSE(HasFatalFailure());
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
// the back key leaves each. Then the arena, opened as the campaign's first level end opens it:
// its tutorial arena is won and its reward box gives what the chosen card shows.
TEST_F(GameRoadTest, TheMenusOptionsShopAndArenaOnANewProfile) {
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

  // The first level end's quest reward opens the arena and the profile keeps it.
  vorrak::ArenaLocationData::setArenaUnlocked(true);
  vorrak::PlayerProfile::getInstance()->save();
  winTutorialArena(shown);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(vorrak::SaveGames::slotExists(vorrak::kArenaSlot)) << "the won arena leaves no battle to resume";
}

}  // namespace game_road_test
