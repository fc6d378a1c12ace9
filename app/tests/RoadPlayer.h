#ifndef VORRAK_APP_TESTS_ROAD_PLAYER_H
#define VORRAK_APP_TESTS_ROAD_PLAYER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "GxStillFrame.h"
#include "base/GxArray.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "input/GxKeypadDispatcher.h"
#include "map/HexMap.h"
#include "data/LevelData.h"
#include "data/LevelEnums.h"
#include "party/Character.h"
#include "party/Group.h"
#include "quests/QuestHandler.h"
#include "scenes/IntroScene.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "ui/MenuButton.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak::apptest {

/// A named value of the player's state, for comparisons that name the field that differs.
using StateField = std::pair<std::string, std::string>;

/// The scripted player: the whole game from its start on the profile of the test's data folder,
/// played through the same touches and keys as a person, with the computer player on every side
/// of a battle and a fixed seed. Frames are run without drawing; a capture draws one on demand.
class RoadPlayer : public BattleAppTest {
 protected:
  /// Frames for one step of the road: a scene change, a loading, a reward screen.
  static constexpr int kStepFrames = 60 * 60;
  /// Turns of the two computer players before the script decides the battle.
  static constexpr int kBattleTurns = 6;
  /// Frames those turns may take.
  static constexpr int kBattleFrames = 60 * 60 * 5;

  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
    m_moreGames = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  }
  void TearDown() override {
    quit();
    zqplatform::moreGamesSettings() = m_moreGames;
    BattleAppTest::TearDown();
  }

  /// Ends the run as closing the window ends the process, down to the world-map model, so that
  /// the next launch reads everything back from the data folder.
  void quit() {
    if (!driver.application()) return;
    if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
    endRun();
  }

  static gx::GxScene* runningScene() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
    return running;
  }
  static vorrak::MainMenuScene* menu() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    gx::GxArray* children = running ? running->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      if (auto* found = dynamic_cast<vorrak::MainMenuScene*>(children->objectAtIndex(i))) return found;
    }
    return nullptr;
  }
  static vorrak::LevelEndScene* levelEnd() { return dynamic_cast<vorrak::LevelEndScene*>(runningScene()); }
  static vorrak::WorldMapScene* worldMap() { return dynamic_cast<vorrak::WorldMapScene*>(runningScene()); }
  static vorrak::WorldMapLayer* mapLayer() { return worldMap() ? worldMap()->getLayer() : nullptr; }
  /// The world map is on stage, its fades are over and it takes touches.
  static bool mapPlayable() {
    vorrak::WorldMapLayer* layer = mapLayer();
    return layer && gx::GxDirector::sharedDirector()->getRunningScene() == worldMap() &&
           layer->isTransitionFinished() && !layer->isInputLocked() && !layer->getFadingLocation() &&
           layer->getFadeQueue().empty() && !worldMap()->isInputLocked();
  }

  /// Waits for the world map to take touches; a popup it opens on entry (a level start it offers,
  /// a quest's message) is closed with the back key once it has stood for a second.
  bool settleOnMap() {
    int shown = 0;
    return pumpUntil(
        [&] {
          if (mapPlayable()) return true;
          vorrak::WorldMapLayer* layer = mapLayer();
          if (layer && gx::GxDirector::sharedDirector()->getRunningScene() == worldMap() && layer->getTopState() &&
              ++shown % 60 == 0)
            back();
          return false;
        },
        kStepFrames);
  }

  /// Starts the game and goes through the splash and the intro into the menu, tapping the intro
  /// once it may be skipped. `introSkipped` tells whether a tap ended it.
  vorrak::MainMenuScene* reachMenu(bool* introSkipped = nullptr) {
    launch();
    if (HasFatalFailure()) return nullptr;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    bool tapped = false;
    int introFrames = 0;
    const bool there = pumpUntil(
        [&] {
          vorrak::MainMenuScene* shown = menu();
          if (shown) return shown->isMenuReady();
          auto* intro = dynamic_cast<vorrak::IntroScene*>(director->getRunningScene());
          if (intro) ++introFrames;
          // A second of the intro first, as a person would watch it start.
          if (intro && introFrames == 60 && intro->isSkippable()) {
            press(gx::GxPoint(240, 160));
            tapped = true;
          }
          return false;
        },
        kStepFrames);
    if (introSkipped) *introSkipped = tapped;
    if (!there) {
      ADD_FAILURE() << "the menu was never ready";
      return nullptr;
    }
    dismissStartupPopups(menu());
    return menu();
  }
  /// Takes the battle a loading scene sets up: every side is the computer player's and the
  /// generators start from the seed, as a developer battle's do.
  static void takeBattle(vorrak::LoadingSceneGame* loading, uint64_t seed) {
    vorrak::GameScene* battle = loading->getGameScene();
    std::vector<int> seats;
    for (const vorrak::LevelPlayerSlot& slot : loading->getLevel()->getPlayerSlots())
      seats.push_back(slot.controller == vorrak::kControllerPerson ? vorrak::kControllerComputer : slot.controller);
    battle->setSeatControllers(std::move(seats));
    battle->setTurnSeed(seed);
    vorrak::Utility::setBattleRandomState(seed);
    vorrak::RandomGenerator::getGlobal() = vorrak::RandomGenerator(seed);
  }

  /// Hands the battle a loading scene sets up to the computer player and enters it with a tap on
  /// the loading's play button, which shows once the computer's first turn is over; the battle,
  /// retained for the caller, or null with a failure.
  vorrak::GameScene* enterBattle(vorrak::LoadingSceneGame* loading, uint64_t seed) {
    takeBattle(loading, seed);
    if (!pumpUntil([&] { return loading->isPlayButtonLive(); }, kStepFrames)) {
      vorrak::TurnHandler* turns = loading->getGameScene()->getTurnHandler();
      vorrak::Player* current = turns ? turns->getCurrentPlayer() : nullptr;
      ADD_FAILURE() << "the loading offered no play, stopped at step " << loading->getStep() << ", turn "
                    << (turns ? turns->getTurnCounter() : -1) << " of "
                    << (current ? current->getName() : std::string("nobody"));
      return nullptr;
    }
    vorrak::GameScene* battle = loading->getGameScene();
    battle->retain();
    press(loading->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
    if (!pumpUntil([battle] { return scene() == battle; }, kStepFrames)) {
      ADD_FAILURE() << "the play button did not lead into the battle";
      battle->release();
      return nullptr;
    }
    return battle;
  }

  /// From the ready menu: play, the battle's loading, the battle played by the computer on both
  /// sides, its level end and on with continue. False, with a failure, where the road stops.
  bool playFromMenu(vorrak::MainMenuScene* shown, uint64_t seed) {
    spine::GxSpineSkeletonNode* play = shown->getPlayButton();
    if (!play) {
      ADD_FAILURE() << "the menu has no play button";
      return false;
    }
    press(play->convertToWorldSpace(gx::GxPoint()));
    vorrak::LoadingSceneGame* loading = nullptr;
    if (!pumpUntil(
            [&] {
              loading = dynamic_cast<vorrak::LoadingSceneGame*>(runningScene());
              return loading != nullptr;
            },
            kStepFrames)) {
      ADD_FAILURE() << "play led to no battle loading";
      return false;
    }
    vorrak::GameScene* battle = enterBattle(loading, seed);
    if (!battle) return false;
    const bool played = pumpUntil(
        [&] {
          skipConversation();
          vorrak::TurnHandler* turns = battle->getTurnHandler();
          return levelEnd() != nullptr || (turns && turns->getTurnCounter() > kBattleTurns);
        },
        kBattleFrames);
    const int turn = battle->getTurnHandler() ? battle->getTurnHandler()->getTurnCounter() : -1;
    const bool person = battle->getFirstHumanPlayer() != nullptr;
    battle->release();
    if (person) ADD_FAILURE() << "a person played a side";
    if (!played) {
      ADD_FAILURE() << "the battle stood still at turn " << turn;
      return false;
    }
    // The first level's two sides hold their banks and never meet: after the bound the battle
    // is decided as its victory quest decides it.
    if (!levelEnd() && !winTutorial()) {
      ADD_FAILURE() << "the battle has no victory quest to decide it";
      return false;
    }
    if (!pumpUntil([] { return levelEnd() != nullptr; }, kStepFrames)) {
      ADD_FAILURE() << "the battle's end led to no level end";
      return false;
    }
    return true;
  }

  /// Waits for the level end's last step and continues to the world map.
  bool continueToWorldMap() {
    // The rewards, the experience bar and the unlocks take their time.
    if (!pumpUntil([] { return levelEnd() && levelEnd()->getStep() == 16; }, 2 * kStepFrames)) {
      ADD_FAILURE() << "the level end never finished";
      return false;
    }
    pressNode(levelEnd()->getContinueButton());
    if (!settleOnMap()) {
      ADD_FAILURE() << "the world map never came";
      return false;
    }
    return true;
  }

  /// The player's state as the profile, the party and the world map hold it, field by field,
  /// leaving out the fields the clock fills (play times, the party's healing).
  static std::vector<StateField> playerState() {
    std::vector<StateField> fields;
    auto add = [&fields](std::string name, const auto& value) {
      std::ostringstream text;
      text << value;
      fields.emplace_back(std::move(name), text.str());
    };
    vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
    add("player level", profile->getPlayerLevel());
    add("campaign difficulty", profile->getCampaignDifficulty());
    add("world map mode", profile->getWorldMapMode());
    add("world map marker", std::to_string(profile->getWorldMapMarker().x) + "," +
                                std::to_string(profile->getWorldMapMarker().y));
    add("current location", profile->getCurrentLocationId());
    add("route location", profile->getRouteLocationId());
    add("last quest", profile->getLastQuestId());
    add("enemies defeated", profile->getEnemiesDefeated());
    add("arena unlocked", profile->getArenaUnlocked());
    add("arena best waves", profile->getArenaBestWaves());
    add("arena reward cards", profile->getArenaRewardCards());
    add("game mode", profile->getGameMode());
    for (size_t i = 0; i < profile->getStatCounters().size(); ++i)
      add("stat counter " + std::to_string(i), profile->getStatCounters()[i]);
    for (const auto& [item, count] : profile->getInventory()->getCounts()) add("item " + std::to_string(item), count);
    for (vorrak::Character* character : vorrak::Group::getInstance()->getCharacters()) {
      const std::string name = "character " + character->getId();
      add(name + " unlocked", character->isUnlocked());
      add(name + " knocked out", character->isKnockedOut());
      add(name + " level ends", character->getLevelEndCount());
      for (const vorrak::AbilityProgress& ability : character->getAbilityProgressList())
        add(name + " ability " + ability.getAbilityId(), ability.getLevel());
    }
    std::string party;
    for (vorrak::Character* character : vorrak::Group::getInstance()->getSelectedCharacters())
      party += (character ? character->getId() : std::string("-")) + " ";
    add("party", party);
    if (vorrak::WorldMapLayer* layer = mapLayer()) {
      for (const vorrak::LocationMapQuestStamp& stamp : layer->getQuestStamps())
        add("quest stamp " + stamp.getLocationId(), stamp.getMap());
      if (vorrak::QuestHandler* quests = layer->getQuestHandler()) {
        for (const std::string& quest : quests->getFinishedQuests())
          add("quest " + quest, quests->isQuestSucceeded(quest) ? "succeeded" : "failed");
        add("quests open", quests->getTrackers().size());
      }
      for (vorrak::Location* location : layer->getLocations()) {
        if (location->getKind() == vorrak::Location::kKindFixed)
          add("location " + location->getId(), location->getVisibility());
      }
      add("party marker", std::to_string(layer->getPartyMarker()->getTile().x) + "," +
                              std::to_string(layer->getPartyMarker()->getTile().y));
    }
    return fields;
  }

  /// The pixels `node` draws, in a frame drawn now: a frame with it and one without it differ
  /// in a good share of its box on the screen, and hardly outside it.
  /// A node without a size of its own (a skeleton) is given one around its origin: `extent`.
  static void expectDrawnInPlace(gx::GxNode* node, const std::string& name, gx::GxSize extent = gx::GxSize()) {
    SCOPED_TRACE(name);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->isVisible());
    const gxtest::CapturedImage with = gxtest::drawStillFrame();
    node->setVisible(false);
    const gxtest::CapturedImage without = gxtest::drawStillFrame();
    node->setVisible(true);
    ASSERT_GT(with.width, 0);
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    const float scale = static_cast<float>(with.width) / director->getWinSize().width;
    const gx::GxSize size = node->getContentSize();
    gx::GxPoint low = node->convertToWorldSpace(gx::GxPoint());
    gx::GxPoint high = node->convertToWorldSpace(gx::GxPoint(size.width, size.height));
    if (extent.width > 0) {
      low = gx::GxPoint(low.x - extent.width / 2, low.y - extent.height / 2);
      high = gx::GxPoint(low.x + extent.width, low.y + extent.height);
    }
    // Rows of the capture run down from the top; a pixel of slack for the edges' smoothing.
    const int left = static_cast<int>(std::min(low.x, high.x) * scale) - 2;
    const int right = static_cast<int>(std::max(low.x, high.x) * scale) + 2;
    const int top = static_cast<int>((director->getWinSize().height - std::max(low.y, high.y)) * scale) - 2;
    const int bottom = static_cast<int>((director->getWinSize().height - std::min(low.y, high.y)) * scale) + 2;
    int inside = 0;
    int outside = 0;
    int seenLeft = with.width, seenRight = -1, seenTop = with.height, seenBottom = -1;
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const unsigned char* a = with.at(x, y);
        const unsigned char* b = without.at(x, y);
        const bool differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
        if (!differs) continue;
        seenLeft = std::min(seenLeft, x);
        seenRight = std::max(seenRight, x);
        seenTop = std::min(seenTop, y);
        seenBottom = std::max(seenBottom, y);
        (x >= left && x <= right && y >= top && y <= bottom ? inside : outside) += 1;
      }
    }
    const int area = std::max(1, (right - left) * (bottom - top));
    EXPECT_GT(inside, area / 10) << "drawn in its box " << left << "," << top << " to " << right << "," << bottom;
    // A glow or shadow may reach a little past the box.
    EXPECT_LT(outside, inside / 4) << "drawn outside its box, within " << seenLeft << "," << seenTop << " to " << seenRight
                          << "," << seenBottom;
  }
  /// A frame drawn now covers the window: not blank, not one colour.
  static void expectFilledFrame(const std::string& name) {
    SCOPED_TRACE(name);
    const gxtest::CapturedImage image = gxtest::drawStillFrame();
    ASSERT_GT(image.width, 0);
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const unsigned char* pixel = image.at(x, y);
        const int sum = pixel[0] + pixel[1] + pixel[2];
        dark += sum < 24;
        bright += sum > 360;
      }
    }
    const int all = image.width * image.height;
    EXPECT_LT(dark, all / 4) << "the screen is mostly black";
    EXPECT_GT(bright, all / 200) << "the screen has no light part";
  }

  zqplatform::MoreGamesSettings m_moreGames;
};

}  // namespace vorrak::apptest

#endif
