#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "party/Group.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "ui/DailyRewards.h"
#include "ui/KTZButton.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/Location.h"
#include "worldmap/LocationPopup.h"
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
class CampaignLoopGameTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
  }
  void TearDown() override {
    endRun();
    WorldMapLayer::getPendingLevelStarts().clear();
    vorrak::WorldMapData::purgeInstance();
    BattleAppTest::TearDown();
  }

  static gx::GxScene* runningScene() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
    return running;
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
  /// The map is on stage, its fade-ins are over and it takes touches.
  static bool mapPlayable() {
    WorldMapLayer* map = layer();
    return map && map->isTransitionFinished() && !map->isInputLocked() && !map->getFadingLocation() &&
           map->getFadeQueue().empty() && !settled<WorldMapScene>()->isInputLocked();
  }
  template <typename Popup>
  static Popup* topPopup() {
    return layer() ? dynamic_cast<Popup*>(layer()->getTopState()) : nullptr;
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
// after a victory.
TEST_F(CampaignLoopGameTest, PlayLeadsThroughALocationsBattleBackToTheMapWithItsStamp) {
  vorrak::MainMenuScene* menu = reachMenu();
  ASSERT_NE(menu, nullptr);
  // A campaign under way (a world-map file, a second character) whose party camps three cells
  // short of the ford, so that the journey meets no encounter; today's reward is taken.
  ASSERT_TRUE(vorrak::DataChunk::saveToFile(vorrak::DataChunk::create(vorrak::kWorldMapChunk, 2),
                                            vorrak::SaveGames::getFilePath(WorldMapLayer::kSaveFileName)));
  ASSERT_TRUE(vorrak::Group::getInstance()->unlockCharacter("greymarch_bowman"));
  const vorrak::Coordinate ford = tileOf("ford_of_ash");
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  profile->setWorldMapMarker({ford.x - 3, ford.y});
  profile->setDailyReward(vorrak::DailyRewards::getInstance()->getCurrentDay(), 1);

  // A level start is pending, as the developer menu leaves one: the map offers it on entry.
  std::shared_ptr<vorrak::ILocationData> fordData;
  for (const vorrak::WorldMapLocationData& location : vorrak::WorldMapData::getInstance()->getLocations()) {
    if (location.name == "ford_of_ash") fordData = location.pickFixedData("MAP_NORMAL");
  }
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
  ASSERT_TRUE(pumpUntil(mapPlayable, kCampaignStepBound)) << "the offer closed, the map never took touches";
  EXPECT_EQ(layer()->getMapMode(), 0);
  Location* target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->getOverrides().size(), 1u) << "the opening quest sends the party to the ford by night";
  // The map may still glide to the party once it takes touches: a tap lands only on a still icon.
  gx::GxPoint last(-1, -1);
  ASSERT_TRUE(pumpUntil(
      [&] {
        const gx::GxPoint now = target->getIcon()->convertToWorldSpace(gx::GxPoint(0, 0));
        const bool still = now.equals(last);
        last = now;
        return still;
      },
      kCampaignStepBound))
      << "the map never came to rest";

  // Tapped once the ford is selected, twice the journey is offered (a tap while the map still
  // glides after the selection may miss, so the icon is tapped until the offer opens).
  for (int tap = 0; tap < 6 && !topPopup<vorrak::TravelPopup>(); ++tap) {
    pressNode(target->getIcon());
    frames(20);
  }
  ASSERT_NE(topPopup<vorrak::TravelPopup>(), nullptr)
      << "selection " << target->getSelectionState() << ", popups " << layer()->getStates().size();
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
  ASSERT_TRUE(pumpUntil(mapPlayable, kCampaignStepBound)) << "the world map never came back";
  EXPECT_EQ(layer()->getMapMode(), 3);
  EXPECT_EQ(won.lines, (std::vector<std::string>{"172 ford_of_ash MAP_NIGHT"}));
  EXPECT_TRUE(layer()->hasQuestStamp("ford_of_ash", "MAP_NIGHT"));
  target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->getOverrides().empty()) << "the night's override was used up by the win";
  EXPECT_EQ(layer()->getPartyMarker()->getTile(), ford);
}

}  // namespace campaign_loop_game_test
