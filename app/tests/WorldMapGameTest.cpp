#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <typeinfo>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "WorldMapStart.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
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

namespace world_map_game_test {

using vorrak::Location;
using vorrak::WorldMapLayer;
using vorrak::WorldMapScene;

/// Notes the maps the world map reports won (172) and lost (173), as "172 location map".
class MapResultLog : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message& message) override {
    const auto* result = dynamic_cast<const vorrak::CustomValuesMessage<std::string, std::string>*>(&message);
    if (result)
      lines.push_back(std::to_string(message.getType()) + " " + result->getValue1() + " " + result->getValue2());
  }
  std::vector<std::string> lines;
};

// Frames for a step of the script: a walk, a fade, a battle's set-up, a reward screen.
constexpr int kStepBound = 60 * 60;

// The game as `vorrak --worldmap --headless --fixed-step` runs it, played by a script.
class WorldMapGameTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
  }
  void TearDown() override {
    endMapRun();
    BattleAppTest::TearDown();
  }

  /// Launches the world map in the mode; `before` runs once the resources are found, before the
  /// map is built.
  void launchMap(int mode, std::function<void()> before = {}) {
    launchWith([mode, before] {
      vorrak::WorldMapStart start(mode);
      if (before) before();
      return start.start();
    });
  }
  /// Ends the run as the process would end, down to the world-map model.
  void endMapRun() {
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&mapResults);
    if (driver.application() && gx::GxDirector::sharedDirectorHasScheduler()) {
      gx::GxDirector::sharedDirector()->end();
      gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    endRun();
    vorrak::WorldMapData::purgeInstance();
    vorrak::GeneratedMapDataCache::clear();
  }
  static gx::GxScene* runningScene() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(running)) running = transition->getInScene();
    return running;
  }
  static std::string stageName() {
    gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
    return running ? typeid(*running).name() : "nothing";
  }
  static WorldMapScene* worldMap() { return dynamic_cast<WorldMapScene*>(runningScene()); }
  static WorldMapLayer* layer() { return worldMap() ? worldMap()->getLayer() : nullptr; }
  /// The map is on stage, its fade-ins are over and it takes touches.
  static bool mapPlayable() {
    WorldMapLayer* map = layer();
    return map && gx::GxDirector::sharedDirector()->getRunningScene() == worldMap() && map->isTransitionFinished() &&
           !map->isInputLocked() && !map->getFadingLocation() && map->getFadeQueue().empty() &&
           !worldMap()->isInputLocked();
  }
  template <typename Popup>
  static Popup* topPopup() {
    return layer() ? dynamic_cast<Popup*>(layer()->getTopState()) : nullptr;
  }
  static vorrak::LevelEndScene* levelEnd() { return dynamic_cast<vorrak::LevelEndScene*>(runningScene()); }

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

  /// The script up to the battle: the party stands three cells short of the ford, so that the
  /// journey meets no encounter; the ford is tapped once (selected) and again (the journey is
  /// offered), the journey confirmed, and at the ford its popup's play button starts the battle,
  /// played up to its first turn (its quests' opening conversation read).
  void playToTheFordsBattle() {
    vorrak::Coordinate ford;
    vorrak::Coordinate camp;
    launchMap(0, [&] {
      ford = tileOf("ford_of_ash");
      camp = {ford.x - 3, ford.y};
      vorrak::PlayerProfile::getInstance()->setWorldMapMarker(camp);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pumpUntil(mapPlayable, kStepBound)) << "the map never took touches";
    ASSERT_EQ(layer()->getPartyMarker()->getTile(), camp);
    EXPECT_EQ(layer()->getMapMode(), 0);
    Location* target = layer()->findLocationByName("ford_of_ash");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->getTile(), ford);
    ASSERT_EQ(target->getOverrides().size(), 1u) << "the first world-map quest sends the party to the ford by night";
    // The map may still glide to the party once it takes touches: a tap is a tap only where the
    // icon stands still.
    gx::GxPoint last(-1, -1);
    ASSERT_TRUE(pumpUntil(
        [&] {
          const gx::GxPoint now = target->getIcon()->convertToWorldSpace(gx::GxPoint(0, 0));
          const bool still = now.equals(last);
          last = now;
          return still;
        },
        kStepBound))
        << "the map never came to rest";

    // Tapped once it is selected, twice the journey is offered, and the party sets off.
    pressNode(target->getIcon());
    EXPECT_EQ(target->getSelectionState(), vorrak::kLocationSelected);
    pressNode(target->getIcon());
    ASSERT_TRUE(pumpUntil([] { return topPopup<vorrak::TravelPopup>() != nullptr; }, kStepBound));
    vorrak::TravelPopup* travel = topPopup<vorrak::TravelPopup>();
    EXPECT_EQ(travel->getDestination(), target);
    EXPECT_EQ(travel->getEncounterCount(), 0);
    travel->slowTravelClicked(nullptr);

    // At the ford its popup opens, and its play button starts the battle.
    ASSERT_TRUE(pumpUntil([] { return topPopup<vorrak::LocationPopup>() != nullptr; }, kStepBound))
        << "the party never arrived; it stands on " << layer()->getPartyMarker()->getTile().x << ","
        << layer()->getPartyMarker()->getTile().y;
    EXPECT_EQ(layer()->getPartyMarker()->getTile(), ford);
    topPopup<vorrak::LocationPopup>()->startClicked(nullptr);
    // The game's own road to the battle: its loading screen (the party selection first when
    // the roster has more than one character), whose play button starts it.
    // Play is pressed until each screen goes: a party short of full is warned about once.
    vorrak::LoadingSceneGame* loading = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
          gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
          if (auto* party = dynamic_cast<vorrak::GroupSelection*>(running)) party->getLayer()->onPlayClicked();
          if (auto* abilities = dynamic_cast<vorrak::UpgradeScreen*>(running)) abilities->getLayer()->onPlayClicked();
          loading = dynamic_cast<vorrak::LoadingSceneGame*>(running);
          return loading && loading->isPlayButtonLive();
        },
        kStepBound))
        << "the battle's loading screen never offered play; on stage: " << stageName();
    press(gx::GxPoint(240, 160));
    ASSERT_TRUE(pumpToFirstTurnReading(kStepBound)) << "the battle's first turn never came";
    EXPECT_EQ(scene()->getLevelData()->getLevelId(), "ford_of_ash");
    for (int type : {vorrak::kMsgMapCompleted.value, vorrak::kMsgMapNotCompleted.value}) {
      vorrak::GameEventDispatcher::getInstance()->addReceiver(&mapResults, type, 0);
    }
  }

  MapResultLog mapResults;
};

TEST_F(WorldMapGameTest, ALocationsBattleIsWonAndTheMapSettlesItAndKeepsItInItsSaveFile) {
  playToTheFordsBattle();
  ASSERT_FALSE(HasFatalFailure());

  // The enemy is beaten; after the reward screen the world map comes back as after a victory.
  const vorrak::LevelFinishMessage won(vorrak::kMsgLevelFinished, nullptr, true, "");
  vorrak::GameEventDispatcher::getInstance()->dispatch(&won);
  ASSERT_TRUE(pumpUntil([] { return levelEnd() && levelEnd()->getStep() == 16; }, kStepBound))
      << "the reward screen never finished";
  levelEnd()->onContinuePressed(levelEnd()->getContinueButton());
  ASSERT_TRUE(pumpUntil(mapPlayable, kStepBound)) << "the world map never came back";
  EXPECT_EQ(layer()->getMapMode(), 3);
  EXPECT_EQ(mapResults.lines, (std::vector<std::string>{"172 ford_of_ash MAP_NIGHT"}));
  EXPECT_TRUE(layer()->hasQuestStamp("ford_of_ash", "MAP_NIGHT"));
  Location* target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->getOverrides().empty()) << "the night's override was used up by the win";
  EXPECT_TRUE(layer()->getLastLocationName().empty()) << "the return is settled once";
  const std::vector<vorrak::LocationMapQuestStamp> stamps = layer()->getQuestStamps();
  const vorrak::Coordinate partyTile = layer()->getPartyMarker()->getTile();
  // The fixed places; world events come and go.
  auto fixedPlaces = [] {
    std::vector<std::pair<std::string, int>> places;
    for (Location* location : layer()->getLocations()) {
      if (location->getKind() == Location::kKindFixed)
        places.emplace_back(location->getId(), location->getVisibility());
    }
    return places;
  };
  const std::vector<std::pair<std::string, int>> places = fixedPlaces();

  // The map is left (which saves it); a new one, built as a new process would build it from the
  // save folder, reads worldmap.sav back to the same map.
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
  frames(2);
  ASSERT_EQ(worldMap(), nullptr);
  vorrak::PlayerProfile::purgeInstance();
  vorrak::WorldMapData::purgeInstance();
  vorrak::GeneratedMapDataCache::clear();
  WorldMapScene* fresh = WorldMapScene::create(vorrak::WorldMapData::getInstance(), 0, nullptr);
  ASSERT_NE(fresh, nullptr);
  gx::GxDirector::sharedDirector()->replaceScene(fresh);
  ASSERT_TRUE(pumpUntil(mapPlayable, kStepBound)) << "the map never took touches";
  EXPECT_TRUE(layer()->isLoaded());
  EXPECT_EQ(layer()->getQuestStamps(), stamps);
  EXPECT_EQ(layer()->getPartyMarker()->getTile(), partyTile);
  EXPECT_EQ(fixedPlaces(), places);
  target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->getOverrides().empty()) << "the finished opening quest does not run again";
}

// The map's own start loads the game's data as the splash does, so a profile save keeps the
// roster for the next start.
TEST_F(WorldMapGameTest, TheMapsOwnStartSavesTheRosterWithTheProfile) {
  vorrak::gameDataLoaded = false;  // as a new process starts
  launchMap(0);
  ASSERT_FALSE(HasFatalFailure());
  vorrak::Group* group = vorrak::Group::getInstance();
  ASSERT_FALSE(group->isCharacterUnlocked("greymarch_bowman"));
  group->unlockCharacter("greymarch_bowman");
  vorrak::PlayerProfile::getInstance()->save();
  endMapRun();

  launchMap(0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(vorrak::Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));
}

// A lost battle brings the map back as after a defeat: the ford keeps the battle for a retry and
// its night override, and nothing is stamped.
TEST_F(WorldMapGameTest, ALostBattleLeavesTheLocationReadyForARetry) {
  playToTheFordsBattle();
  ASSERT_FALSE(HasFatalFailure());
  const vorrak::Message lost(vorrak::kMsgLevelLost);
  vorrak::GameEventDispatcher::getInstance()->dispatch(&lost);
  ASSERT_TRUE(pumpUntil([] { return levelEnd() && levelEnd()->getContinueButton(); }, kStepBound)) << "no level end";
  levelEnd()->onContinuePressed(levelEnd()->getContinueButton());
  ASSERT_TRUE(pumpUntil(mapPlayable, kStepBound)) << "the world map never came back";
  EXPECT_EQ(layer()->getMapMode(), 2);
  EXPECT_EQ(mapResults.lines, (std::vector<std::string>{"173 ford_of_ash MAP_NIGHT"}));
  EXPECT_TRUE(layer()->getQuestStamps().empty());
  Location* target = layer()->findLocationByName("ford_of_ash");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->getOverrides().size(), 1u);
  ASSERT_NE(target->getStartParameters(), nullptr) << "the battle's start parameters came back with the defeat";
  ASSERT_NE(target->getStartParameters()->level, nullptr);
  EXPECT_EQ(target->getStartParameters()->level->getLevelId(), "ford_of_ash");
}

}  // namespace world_map_game_test
