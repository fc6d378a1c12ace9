#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "GxDirector.h"
#include "RoadPlayer.h"
#include "base/GxArray.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "data/AchievementProgress.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "framework/services/social/platform/LocalGameNetwork.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "party/Group.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "ui/ContinueTravelPopup.h"
#include "ui/DailyRewards.h"
#include "ui/KTZButton.h"
#include "ui/KTZPopup.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/Location.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/LocationRecords.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapPosition.h"

namespace campaign_loop_game_test {

using vorrak::Location;
using vorrak::WorldMapLayer;
using vorrak::WorldMapScene;

/// Notes the maps the world map reports won (172), as "172 location map".
class WonMapLog : public vorrak::IGameEventReceiver {
 public:
  WonMapLog() { vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgMapCompleted, 0); }
  ~WonMapLog() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message& message) override {
    const auto* result = dynamic_cast<const vorrak::CustomValuesMessage<std::string, std::string>*>(&message);
    if (result)
      lines.push_back(std::to_string(message.getType()) + " " + result->getValue1() + " " + result->getValue2());
  }
  std::vector<std::string> lines;
};

// Frames for one step of the road: a walk, a fade, a loading screen, a reward screen.
constexpr int kCampaignStepBound = 60 * 60;

// The game from its start, headless on the fixed clock and without drawing, played by a script
// along the campaign's road with the game's own scenes.
class CampaignLoopGameTest : public vorrak::apptest::RoadPlayer {
 protected:
  void SetUp() override {
    RoadPlayer::SetUp();
    zqplatform::LocalGameNetwork::reset();
  }
  void TearDown() override {
    quit();
    WorldMapLayer::getPendingLevelStarts().clear();
    zqplatform::LocalGameNetwork::reset();
    RoadPlayer::TearDown();
  }

  /// The running scene when it is of that kind and no transition leads to it any more.
  template <typename Scene>
  static Scene* settled() {
    return dynamic_cast<Scene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }
  static WorldMapLayer* layer() {
    auto* map = settled<WorldMapScene>();
    return map ? map->getLayer() : nullptr;
  }
  template <typename Popup>
  static Popup* topPopup() {
    return layer() ? dynamic_cast<Popup*>(layer()->getTopState()) : nullptr;
  }
  /// The data of a fixed location's map of the authored world map.
  static std::shared_ptr<vorrak::ILocationData> fixedData(const std::string& name, const std::string& map) {
    for (const vorrak::WorldMapLocationData& location : vorrak::WorldMapData::getInstance()->getLocations()) {
      if (location.name == name) return location.pickFixedData(map);
    }
    return nullptr;
  }
  /// Taps a location of the playable map until the journey there is offered: the first tap
  /// selects it, the second offers the journey (a tap while the map still glides after the
  /// selection may miss). False when no offer came.
  bool offerJourney(Location* target) {
    // The map may still glide to the party once it takes touches: a tap lands only on a still icon.
    gx::GxPoint last(-1, -1);
    const bool still = pumpUntil(
        [&] {
          const gx::GxPoint now = target->getIcon()->convertToWorldSpace(gx::GxPoint(0, 0));
          const bool resting = now.equals(last);
          last = now;
          return resting;
        },
        kCampaignStepBound);
    if (!still) return false;
    for (int tap = 0; tap < 6 && !topPopup<vorrak::TravelPopup>(); ++tap) {
      pressNode(target->getIcon());
      frames(20);
    }
    return topPopup<vorrak::TravelPopup>() != nullptr;
  }
  static bool isRunning(vorrak::QuestHandler* quests, const std::string& id) {
    const auto& trackers = quests->getTrackers();
    return std::any_of(trackers.begin(), trackers.end(),
                       [&id](const auto& tracker) { return tracker->getQuest()->id == id; });
  }
  /// The progress "ach.progress" holds, by achievement.
  static std::map<std::string, int> savedAchievements() {
    std::map<std::string, int> saved;
    vorrak::DataChunk* record = vorrak::DataChunk::loadFromFile(vorrak::getAchievementProgressPath());
    if (!record) return saved;
    vorrak::DataChunkInputStream& in = *record->getInputStream();
    for (int32_t count = in.readInt(); count > 0 && !in.hasFailed(); --count) {
      const std::string identifier = in.readString();
      saved[identifier] = in.readInt();
    }
    return saved;
  }
  /// The tile of a location of the authored map, as the layer places it.
  static vorrak::Coordinate tileOf(const std::string& name) {
    vorrak::WorldMapData* data = vorrak::WorldMapData::getInstance();
    const gx::GxSize size(static_cast<float>(data->getPictureWidth()), static_cast<float>(data->getPictureHeight()));
    vorrak::WorldTileMap* tiles = vorrak::WorldTileMap::create(data, size, size);
    for (const vorrak::WorldMapLocationData& location : data->getLocations()) {
      if (location.name == name) {
        return tiles->tileAtPicturePoint({static_cast<float>(location.x + 61), static_cast<float>(location.y - 61)});
      }
    }
    return {-1, -1};
  }
};

// Main menu, play, the world map with a level-start offer, the ford's journey and popup, the
// party and ability screens, the battle's loading, a won battle, its level end and the world map
// after a victory, where the ford's quest ends and the road goes on: a journey to the next place
// outlasts the end of the run and a popup on the way.
TEST_F(CampaignLoopGameTest, PlayLeadsThroughALocationsBattleBackToTheMapWhereItsQuestEndsAndTheRoadGoesOn) {
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  // A campaign under way: its world-map file holds the stamps of the two maps won before the
  // ford and no quest record, so the campaign's quests start from the opening and hand on to
  // the ford's quest at once. The party camps three cells short of the ford, so that the
  // journey meets no encounter; today's reward is taken.
  vorrak::DataChunk* worldMapFile = vorrak::DataChunk::create(vorrak::kWorldMapChunk, 2);
  for (const char* won : {"greywatch", "millbrook"})
    worldMapFile->addChild(vorrak::LocationMapQuestStamp(won, "MAP_NORMAL").toDataChunk());
  ASSERT_TRUE(
      vorrak::DataChunk::saveToFile(worldMapFile, vorrak::SaveGames::getFilePath(WorldMapLayer::kSaveFileName)));
  ASSERT_FALSE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  const vorrak::Coordinate ford = tileOf("ford_of_ash");
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  profile->setWorldMapMarker({ford.x - 3, ford.y});
  profile->setDailyReward(vorrak::DailyRewards::getInstance()->getCurrentDay(), 1);

  // A level start is pending, as the developer menu leaves one: the map offers it on entry.
  std::shared_ptr<vorrak::ILocationData> fordData = fixedData("ford_of_ash", "MAP_NORMAL");
  ASSERT_NE(fordData, nullptr);
  WorldMapLayer::getPendingLevelStarts() = {fordData};

  ASSERT_TRUE(pumpUntil([&] { return menu->isMenuReady(); }, 200));
  press(menu->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
  ASSERT_TRUE(pumpUntil([] { return topPopup<vorrak::LevelStartPopup>() != nullptr; }, kCampaignStepBound))
      << "play never reached the world map with its level-start offer";
  EXPECT_EQ(topPopup<vorrak::LevelStartPopup>()->getLevels().size(), 1u);
  EXPECT_TRUE(WorldMapLayer::getPendingLevelStarts().empty());
  frames(30);  // the popup has faded in
  pressNode(topPopup<vorrak::LevelStartPopup>()->getButtons()[0]);
  ASSERT_TRUE(settleOnMap()) << "the offer closed, the map never took touches";
  EXPECT_EQ(layer()->getMapMode(), 0);
  EXPECT_TRUE(isRunning(layer()->getQuestHandler(), "wm_ford")) << "the stamps passed the quests before the ford";
  Location* target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->getOverrides().size(), 1u) << "the opening quest sends the party to the ford by night";
  ASSERT_TRUE(offerJourney(target)) << "selection " << target->getSelectionState() << ", popups "
                                    << layer()->getStates().size();
  topPopup<vorrak::TravelPopup>()->slowTravelClicked(nullptr);
  ASSERT_TRUE(pumpUntil([] { return topPopup<vorrak::LocationPopup>() != nullptr; }, kCampaignStepBound))
      << "the party never arrived";
  topPopup<vorrak::LocationPopup>()->startClicked(nullptr);

  // Two characters: the party selection, then the ability screen, then the battle's loading.
  ASSERT_TRUE(pumpUntil([] { return settled<vorrak::GroupSelection>() != nullptr; }, kCampaignStepBound));
  ASSERT_TRUE(settled<vorrak::GroupSelection>()->getLayer()->getBackButton()->isVisible())
      << "the party selection leads back to the map";
  // Play is pressed until each screen goes: a party short of full is warned about once.
  bool abilitiesShown = false;
  vorrak::LoadingSceneGame* loading = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        if (auto* party = settled<vorrak::GroupSelection>()) party->getLayer()->onPlayClicked();
        if (auto* abilities = settled<vorrak::UpgradeScreen>()) {
          abilitiesShown = true;
          abilities->getLayer()->onPlayClicked();
        }
        loading = settled<vorrak::LoadingSceneGame>();
        return loading && loading->isPlayButtonLive();
      },
      kCampaignStepBound))
      << "the party and ability screens never led to the battle's loading";
  EXPECT_TRUE(abilitiesShown);
  press(gx::GxPoint(240, 160));
  ASSERT_TRUE(pumpToFirstTurnReading(kCampaignStepBound)) << "the battle's first turn never came";
  ASSERT_NE(scene()->getLevelData(), nullptr);
  EXPECT_EQ(scene()->getLevelData()->getLevelId(), "ford_of_ash");

  // The enemy is beaten; after the reward screen the world map comes back as after a victory.
  WonMapLog won;
  const vorrak::LevelFinishMessage finished(vorrak::kMsgLevelFinished, nullptr, true, "");
  vorrak::GameEventDispatcher::getInstance()->dispatch(&finished);
  vorrak::LevelEndScene* levelEnd = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        levelEnd = dynamic_cast<vorrak::LevelEndScene*>(runningScene());
        return levelEnd && levelEnd->getStep() == 16;
      },
      kCampaignStepBound))
      << "the reward screen never finished";
  levelEnd->onContinuePressed(levelEnd->getContinueButton());
  // The win ends the ford's quest: it unlocks the bowman and says so in a popup, and the road
  // goes on to the shrine, which fades in.
  vorrak::QuestHandler* quests = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        quests = layer() ? layer()->getQuestHandler() : nullptr;
        return quests && quests->isQuestFinished("wm_ford");
      },
      kCampaignStepBound))
      << "the ford's quest never finished";
  EXPECT_TRUE(quests->isQuestSucceeded("wm_ford"));
  frames(30);
  const auto* bowmanPopup = layer()->getTopState();
  ASSERT_NE(bowmanPopup, nullptr) << "the bowman's popup";
  EXPECT_EQ(typeid(*bowmanPopup), typeid(vorrak::KTZPopup)) << "the bowman's popup";
  ASSERT_TRUE(settleOnMap()) << "the world map never took touches";
  quests = layer()->getQuestHandler();
  EXPECT_EQ(layer()->getMapMode(), 3);
  EXPECT_EQ(won.lines, (std::vector<std::string>{"172 ford_of_ash MAP_NIGHT"}));
  EXPECT_TRUE(layer()->hasQuestStamp("ford_of_ash", "MAP_NIGHT"));
  target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->getOverrides().empty()) << "the night's override was used up by the win";
  EXPECT_EQ(layer()->getPartyMarker()->getTile(), ford);
  EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
  EXPECT_TRUE(quests->isQuestFinished("wm_shrine_revealed"));
  EXPECT_TRUE(isRunning(quests, "wm_shrine"));
  Location* shrine = layer()->findLocationByName("shrine_of_dawn");
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(shrine->getVisibility(), Location::kVisibilityNormal);

  // The level end sent the achievements to the game network; the unlock counted towards the
  // roster's, which the saves of the map keep in "ach.progress".
  const std::string prefix = vorrak::kAchievementPrefix;
  std::map<std::string, double> sent;
  ASSERT_EQ(zqplatform::LocalGameNetwork::shared().loadAchievements(sent), std::nullopt);
  EXPECT_GT(sent[prefix + "favoritecharacter"], 0.0);
  const std::string savegames = vorrak::SaveGames::getFilePath("");
  for (const std::string& file :
       {savegames + "group.sav", savegames + "worldmap.sav", vorrak::getAchievementProgressPath()})
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  std::map<std::string, int> saved = savedAchievements();
  EXPECT_EQ(saved[prefix + "friends"], 1);
  EXPECT_GE(saved[prefix + "favoritecharacter"], 1);

  // On to the shrine; the run ends halfway.
  const vorrak::Coordinate shrineTile = shrine->getTile();
  ASSERT_TRUE(offerJourney(shrine));
  topPopup<vorrak::TravelPopup>()->slowTravelClicked(nullptr);
  vorrak::WorldmapPosition* party = layer()->getPartyMarker();
  auto distance = [&](const vorrak::Coordinate& tile) {
    return std::max(std::abs(tile.x - shrineTile.x), std::abs(tile.y - shrineTile.y));
  };
  const int whole = distance(ford);
  ASSERT_TRUE(pumpUntil([&] { return distance(party->getTile()) <= whole - 2; }, kCampaignStepBound))
      << "the party never set off";
  const vorrak::Coordinate stoodAt = party->getTile();
  quit();

  // The next start offers to go on; the journey goes on from where the party stood.
  vorrak::MainMenuScene* shown = reachMenu();
  ASSERT_NE(shown, nullptr);
  press(shown->getPlayButton()->convertToWorldSpace(gx::GxPoint()));
  ASSERT_TRUE(pumpUntil([] { return topPopup<vorrak::ContinueTravelPopup>() != nullptr; }, kCampaignStepBound))
      << "the map offered no continued journey";
  EXPECT_EQ(topPopup<vorrak::ContinueTravelPopup>()->getDestination(), layer()->findLocationByName("shrine_of_dawn"));
  EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman")) << "read back from group.sav";
  EXPECT_TRUE(layer()->getQuestHandler()->isQuestFinished("wm_ford")) << "read back from worldmap.sav";
  party = layer()->getPartyMarker();
  const vorrak::Coordinate halfway = party->getTile();
  EXPECT_EQ(halfway, stoodAt);
  frames(30);
  topPopup<vorrak::ContinueTravelPopup>()->slowTravelClicked(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return distance(party->getTile()) < distance(halfway) - 1; }, kCampaignStepBound))
      << "the journey did not go on";

  // A level-start offer, as the map shows one on entry, halts the journey; closed (158 with
  // false), it lets the party walk on to the shrine, never back.
  auto* offer = vorrak::LevelStartPopup::create({fixedData("ford_of_ash", "MAP_NORMAL")});
  ASSERT_NE(offer, nullptr);
  layer()->pushState(offer);
  const vorrak::Coordinate halted = party->getTile();
  const gx::GxPoint haltedAt = party->getPosition();
  frames(60);
  EXPECT_EQ(party->getTile(), halted);
  EXPECT_TRUE(party->getPosition().equals(haltedAt)) << "the party stands while the popup is open";
  offer->onCloseClicked(nullptr);
  // The marker's way to the shrine's marker point shrinks step by step from where it stood, until
  // the arrival sets it on the shrine's tile.
  vorrak::WorldTileMap* tiles = layer()->getTileMap();
  const gx::GxPoint goal = tiles->getMarkerPosition(shrineTile);
  auto away = [&goal](const gx::GxPoint& at) { return std::hypot(at.x - goal.x, at.y - goal.y); };
  float nearest = away(haltedAt);
  bool turnedBack = false;
  ASSERT_TRUE(pumpUntil(
      [&] {
        const gx::GxPoint at = party->getPosition();
        if (!at.equals(tiles->getTileCenter(shrineTile)) && away(at) > nearest + 0.01f) {
          ADD_FAILURE() << "the party turned back at " << at.x << "," << at.y;
          turnedBack = true;
        }
        nearest = std::min(nearest, away(at));
        return topPopup<vorrak::LocationPopup>() != nullptr || turnedBack;
      },
      kCampaignStepBound))
      << "the party never reached the shrine";
  ASSERT_FALSE(turnedBack);
  EXPECT_EQ(party->getTile(), shrineTile);
  EXPECT_EQ(topPopup<vorrak::LocationPopup>()->getLocation(), layer()->findLocationByName("shrine_of_dawn"));
}

}  // namespace campaign_loop_game_test
