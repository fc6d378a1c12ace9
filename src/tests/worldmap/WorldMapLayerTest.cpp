/*
 * Runs WorldMapLayer through the cycle it has in the game: it is created, added to a scene, driven
 * by direct calls or dispatched messages, and saved on the way out. Tests read the outcome from
 * the layer's getters, from logs listening on GameEventDispatcher, or from the chunks of the save
 * file. The file on disk links two layers: a battle start is recorded on the first, closing it
 * saves, and a second layer opened with a result mode loads that record and resolves it. The
 * fixture keeps a reference to the layers it opens and drops them before the base fixture is torn
 * down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "GxTestSupport.h"
#include "LocationTestSupport.h"
#include "battle/Utility.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "framework/core/audio/SoundEngine.h"
#include "data/AchievementProgress.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "hud/Signpost.h"
#include "hud/Subtitle.h"
#include "labels/GxLabelTTF.h"
#include "quests/ObjectiveFactory.h"
#include "quests/Quest.h"
#include "quests/QuestTracker.h"
#include "ui/DailyRewards.h"
#include "ui/KTZButton.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/WorldEventHandler.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldTerrain.h"

namespace vorrak::test {
namespace world_map_layer_test {

/// The map results the layer posts, as "172 location map".
class MapResultLog : public IGameEventReceiver {
 public:
  MapResultLog() {
    for (int type : {kMsgMapCompleted.value, kMsgMapNotCompleted.value}) {
      GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
    }
  }
  // The dispatcher holds a bare pointer to this object, so the log takes itself off before it
  // dies. Otherwise the next map result would be delivered to freed memory.
  ~MapResultLog() override { GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    // A message of one of the two types that carries other value types adds no line, so a changed
    // payload shows up in a test as a missing result. The types appear as 172 for a completed map
    // and 173 for one not completed.
    if (const auto* result = dynamic_cast<const CustomValuesMessage<std::string, std::string>*>(&message)) {
      lines.push_back(std::to_string(message.getType()) + " " + result->getValue1() + " " + result->getValue2());
    }
  }
  std::vector<std::string> lines;
};

// Comparing points and sizes as text makes a failed expectation print readable numbers.
// std::to_string writes six decimals for a float, so smaller differences do not count.
std::string text(const gx::GxPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
std::string text(const gx::GxSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::vector<gx::GxNode*> childrenOf(gx::GxNode* node) {
  std::vector<gx::GxNode*> children;
  gx::GxArray* list = node->getChildren();
  // The list may be null for a node without children, so it is tested before count() on each pass.
  // The result is a copy of the pointers without extra references.
  for (unsigned int i = 0; list && i < list->count(); ++i) {
    if (auto* child = dynamic_cast<gx::GxNode*>(list->objectAtIndex(i))) children.push_back(child);
  }
  return children;
}

class WorldMapLayerTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the lines after it use the harness's locations and the
    // profile.
    WorldMapUiTest::SetUp();
    // The harness's own locations stay off the bus: only the layer's take part.
    for (Location* location : locations) location->unregisterFromMessages();
    PlayerProfile* profile = PlayerProfile::getInstance();
    profile->setPlayerLevel(10);
    // Today's reward is claimed, so no daily-reward popup joins the stack.
    profile->setDailyReward(DailyRewards::getInstance()->getCurrentDay(), 1);
  }
  // Order matters here: the layers leave the scene and lose the fixture's reference while the
  // singletons and the harness still exist, and the base teardown comes last. A layer that a test
  // already closed is removed a second time, so removing a detached layer has to do nothing.
  void TearDown() override {
    for (WorldMapLayer* layer : layers) {
      layer->removeFromParentAndCleanup(true);
      layer->release();
    }
    layers.clear();
    DailyRewards::purgeInstance();
    zqutil::SoundEngine::purgeInstance();  // the map's music made it
    WorldMapUiTest::TearDown();
  }

  /// A layer built and entered as its scene enters it.
  WorldMapLayer* open(int mode = 0, GameStartParameters::Handle parameters = nullptr, WorldMapData* mapData = nullptr) {
    // Without a map of its own the layer gets the harness's authored one. In the tests below, mode
    // 0 reports no battle result, 2 is the return from a lost battle and 3 from a won one.
    WorldMapLayer* layer = WorldMapLayer::create(mapData ? mapData : data, mode, std::move(parameters));
    EXPECT_NE(layer, nullptr);
    // This function returns a value, so it cannot use a fatal ASSERT. It records the failure and
    // hands null to the caller.
    if (!layer) return nullptr;
    // This reference keeps the pointer in the list valid after a test takes the layer out of the
    // scene. TearDown gives it back.
    layer->retain();
    layers.push_back(layer);
    scene->addChild(layer);
    // Runs a step after the layer joins the scene, so callers receive one that has entered and is
    // loaded.
    step();
    return layer;
  }
  /// Leaves the screen as a scene change does: the exit transition saves, then the layer goes.
  static void close(WorldMapLayer* layer) {
    // Comes before the removal so that the save is written from a layer still in its scene. The
    // next open() reads that file, which is how a battle started on one layer reaches the next.
    layer->onExitTransitionStart();
    layer->removeFromParentAndCleanup(true);
  }
  // Delivery is immediate: the handlers have run when this returns, so a test can check the result
  // on the next line and pass a temporary message. Messages that the layer posts instead wait in
  // the queue until the dispatcher is updated.
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }
  static std::string savePath() { return SaveGames::getFilePath(WorldMapLayer::kSaveFileName); }

  /// A map of its own: no picture, so the map shows at the map file's size, and one terrain.
  static void makeMap(WorldMapData& map, int width, int height, int terrain) {
    // A cell is 122 points on each side, so a road of 20 by 3 tiles becomes a picture of 2440 by
    // 366.
    map.setPictureSize(width * 122, height * 122);
    map.resizeGrid(width, height);
    // The writing is done in the condition, and the loop ends when writeNextTile returns false.
    // The grid is given its size first so that there are tiles to fill.
    while (map.writeNextTile(terrain)) {
    }
  }
  /// A fixed location of the authored map's data on the layer, standing on the tile.
  Location* fixedAt(WorldMapLayer* layer, const std::string& name, const Coordinate& tile) {
    // The search goes through the harness's authored data and not the layer's map, because the
    // maps made by makeMap have no locations of their own. An unknown name adds a failure and
    // returns null.
    for (const WorldMapLocationData& locationData : data->getLocations()) {
      if (locationData.name != name) continue;
      Location* location = Location::create(layer, locationData, Location::kKindFixed);
      layer->placeLocation(location);
      // Set after placing, so the tile the caller asked for is the one that stands.
      location->setTile(tile);
      return location;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  static GeneratedMapData::Handle row(int id) {
    auto generated = std::make_shared<GeneratedMapData>();
    // The id is what tests look for later, for example 42 as the pending encounter or 9 as the
    // last map. The level is the same for all rows.
    generated->setId(id);
    generated->setLevelId("ford_of_ash");
    return generated;
  }

  /// A quest of one objective started on the layer; it outlives the layer's trackers.
  bool startQuest(WorldMapLayer* layer, const std::string& id, const std::string& tag,
                  const QuestAttributes& attributes) {
    auto quest = std::make_unique<Quest>();
    quest->id = id;
    quest->objectives.push_back(createObjective(tag, attributes));
    // The quest is stored before it is started because the handler gets a raw pointer. When the
    // vector grows it moves the unique_ptrs, not the quests, so pointers handed out earlier stay
    // valid.
    quests.push_back(std::move(quest));
    return layer->getQuestHandler()->startQuest(quests.back().get()) != nullptr;
  }

  // Destroyed with the fixture object, which gtest does after TearDown has released the layers.
  std::vector<std::unique_ptr<Quest>> quests;
  // take() discards what was logged so far, so tests call it just before the step they examine.
  // of() leaves the log as it is, and repeated calls show the lines of one type adding up.
  WorldMapBusLog bus;
  MapResultLog results;
  std::vector<WorldMapLayer*> layers;  ///< retained
};

TEST_F(WorldMapLayerTest, InitPlacesTheButtonsTheLocationsAndTheMarkerArea) {
  WorldMapLayer* layer = open();
  const gx::GxSize visible = layer->getVisibleSize();
  // The HUD node's origin is the top left corner of the visible area. Its buttons therefore sit at
  // y 0, and an anchor y of 1 makes them hang down from the edge.
  EXPECT_EQ(text(layer->getHudNode()->getPosition()), text(gx::GxPoint(0, visible.height)));

  // Pause top left, shop top right (both in the top row), group bottom left, arena bottom right.
  struct Placement {
    gx::GxNode* parent;
    gx::GxPoint anchor;
    gx::GxPoint position;
  };
  // Indexed by the button's corner number: 0 pause, 1 shop, 2 group, 3 arena. The range assertions
  // in the loop protect this lookup.
  const Placement expected[] = {{layer->getHudNode(), {0, 1}, {0, 0}},
                                {layer->getHudNode(), {1, 1}, {visible.width, 0}},
                                {layer, {0, 0}, {0, 0}},
                                {layer, {1, 0}, {visible.width, 0}}};
  int found = 0;
  // The cast gives both entries the same pointer type, which the braced list needs to be deduced.
  for (gx::GxNode* parent : {layer->getHudNode(), static_cast<gx::GxNode*>(layer)}) {
    for (gx::GxNode* child : childrenOf(parent)) {
      auto* button = dynamic_cast<KTZButton*>(child);
      if (!button) continue;
      SCOPED_TRACE(button->getCorner());
      ASSERT_GE(button->getCorner(), 0);
      ASSERT_LE(button->getCorner(), 3);
      const Placement& place = expected[button->getCorner()];
      EXPECT_EQ(button->getParent(), place.parent);
      EXPECT_EQ(text(button->getAnchorPoint()), text(place.anchor));
      EXPECT_EQ(text(button->getPosition()), text(place.position));
      EXPECT_EQ(button->getZOrder(), 8);
      ++found;
    }
  }
  // Children that are not buttons are skipped, so without this count the loop would pass on a
  // layer that has no buttons.
  EXPECT_EQ(found, 4);

  // Each location on the cell under its icon, drawn from the map-file point converted to the map.
  const gx::GxSize map = layer->getMapSize();
  const gx::GxSize file = layer->getTmxSize();
  // Fatal, because the loop pairs data and locations by index. It also fixes that the layer keeps
  // its locations in the order of the map data.
  ASSERT_EQ(layer->getLocations().size(), data->getLocations().size());
  for (size_t i = 0; i < data->getLocations().size(); ++i) {
    const WorldMapLocationData& source = data->getLocations()[i];
    Location* location = layer->getLocations()[i];
    SCOPED_TRACE(source.name);
    EXPECT_EQ(location->getId(), source.name);
    EXPECT_EQ(location->getParent(), layer->getMapRoot());
    EXPECT_EQ(location->getZOrder(), 4);
    const gx::GxSize size = location->getContentSize();
    // The map file counts y from the top and the layer from the bottom, so y is flipped before it
    // is scaled, and half the icon's size is added on both axes. With a file height of 1000, a map
    // height of 500 and y 200, the base is (1000 - 200) / 1000 * 500 = 400, plus half the icon's
    // height.
    EXPECT_FLOAT_EQ(location->getPosition().x, source.x / file.width * map.width + size.width / 2);
    EXPECT_FLOAT_EQ(location->getPosition().y, (file.height - source.y) / file.height * map.height + size.height / 2);
    // The tile is looked up half a cell, 61 of 122 points, to the right of the source point and
    // half a cell above it, which lands in the cell the icon covers. A source point of (100, 300)
    // is looked up at (161, 239).
    EXPECT_EQ(location->getTile(),
              tileMap->tileAtPicturePoint({static_cast<float>(source.x + 61), static_cast<float>(source.y - 61)}));
    Signpost* signpost = layer->getSignpost(location);
    ASSERT_NE(signpost, nullptr);
    EXPECT_EQ(signpost->getParent(), layer);
    EXPECT_EQ(signpost->getZOrder(), 7);
  }

  const gx::GxRect screen = Utility::getVisibleRect();
  const gx::GxRect area = layer->getMarkerArea();
  // The area is inset by 25 on the left and right. The lower edge stays where it is, so the 35
  // points missing from the height come off the top.
  EXPECT_FLOAT_EQ(area.getMinX(), screen.getMinX() + 25);
  EXPECT_FLOAT_EQ(area.getMinY(), screen.getMinY());
  EXPECT_FLOAT_EQ(area.size.width, screen.size.width - 50);
  EXPECT_FLOAT_EQ(area.size.height, screen.size.height - 35);
  EXPECT_TRUE(layer->isLoaded());
  EXPECT_TRUE(layer->hasEntered());
}

TEST_F(WorldMapLayerTest, ThePartyStandsOnTheProfilesTileOrElseOnTheStartTile) {
  const Coordinate start = find("greywatch")->getTile();
  // The profile's tile counts as unset when both coordinates are -1, or both are 65535, which is
  // -1 held in an unsigned 16-bit field. A single -1 is not enough: {-1, 4} is used as it stands.
  const struct {
    Coordinate saved;
    Coordinate expected;
  } cases[] = {{{-1, -1}, start}, {{65535, 65535}, start}, {{3, 4}, {3, 4}}, {{-1, 4}, {-1, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved.x) + "," + std::to_string(c.saved.y));
    // Has to be set before the layer is opened, because the party is placed while the layer is
    // built and entered.
    PlayerProfile::getInstance()->setWorldMapMarker(c.saved);
    WorldMapLayer* layer = open();
    EXPECT_EQ(layer->getStartTile(), start);
    EXPECT_EQ(layer->getPartyMarker()->getTile(), c.expected);
    // The first entry selects the location the party stands on.
    const SelectionState here = c.expected == start ? kLocationSelected : kLocationNotSelected;
    EXPECT_EQ(layer->findLocationByName("greywatch")->getSelectionState(), here);
    layer->removeFromParentAndCleanup(true);
  }
}

TEST_F(WorldMapLayerTest, TheMapStaysOnScreenAndZoomsAroundTheFingers) {
  WorldMapLayer* layer = open();
  const float width = layer->getVisibleSize().width;
  const float height = layer->getVisibleSize().height;
  const gx::GxSize map = layer->getMapSize();
  ASSERT_GT(map.width, width) << "the authored map is wider than the screen";
  // A position is held between the visible size minus the scaled map size, cut to whole points,
  // and 0. A map 2000 wide on a screen of 800 may have x from -1200 to 0, so 30 becomes 0 and
  // -5000 becomes -1200. At scale 0.1 the same map is 200 wide, the lower bound becomes 600, and
  // 600 is the result for -100.
  const struct {
    gx::GxPoint position;
    float scale;
    gx::GxPoint expected;
  } clamps[] = {
      {{-10, -20}, 1, {-10, -20}},
      {{30, 40}, 1, {0, 0}},
      {{-5000, -5000}, 1, {width - map.width, height - map.height}},
      {{-5000, 0}, 1.5f, {width - static_cast<int>(map.width * 1.5f), 0}},
      // Narrower than the screen: the lower bound lies above the upper one and wins.
      {{-100, -100}, 0.1f, {width - static_cast<int>(map.width * 0.1f), height - static_cast<int>(map.height * 0.1f)}},
  };
  for (const auto& c : clamps) {
    SCOPED_TRACE(std::to_string(c.position.x) + " at " + std::to_string(c.scale));
    EXPECT_EQ(text(layer->clampMapPosition(c.position, c.scale)), text(c.expected));
  }

  // The smallest scale is measured against the window's width, while the clamping above uses the
  // layer's visible size.
  const float windowWidth = gx::GxDirector::sharedDirector()->getWinSize().width;
  // Switched on first so that the check below can show that zooming by hand switches it off.
  layer->setFollowParty(true);
  // Moves the map away from its corner, so the zoom has room to shift it. At (-200, -100) and
  // scale 1 the fingers at (120, 90) lie on map point (320, 190). At scale 1.2 that point is (384,
  // 228) from the origin, so the origin has to move to (-264, -138) to keep it under the fingers.
  layer->setMapPosition({-200, -100});
  const gx::GxPoint fingers(120, 90);
  const gx::GxPoint under = layer->getMapRoot()->convertToNodeSpace(fingers);
  layer->zoomMap(1.2f, fingers.x, fingers.y);
  EXPECT_FALSE(layer->isFollowingParty());
  EXPECT_FLOAT_EQ(layer->getMapScale(), 1.2f);
  const gx::GxPoint after = layer->getMapRoot()->convertToWorldSpace(under);
  EXPECT_NEAR(after.x, fingers.x, 0.01);
  EXPECT_NEAR(after.y, fingers.y, 0.01);
  // The two extreme requests pin the limits: 1.5 at the top, and at the bottom the scale at which
  // the map is just as wide as the window.
  layer->zoomMap(4, fingers.x, fingers.y);
  EXPECT_FLOAT_EQ(layer->getMapScale(), 1.5f);
  layer->zoomMap(0.1f, fingers.x, fingers.y);
  EXPECT_FLOAT_EQ(layer->getMapScale(), windowWidth / map.width);

  // A map narrower than the window is raised to the window's width, even above 1.5.
  WorldMapData narrow;
  // Two tiles make a map 244 points wide, which is 366 at the usual top scale of 1.5 and still
  // narrower than the window. The two limits contradict each other here, and filling the window
  // wins.
  makeMap(narrow, 2, 2, kTerrainStreet);
  WorldMapLayer* small = open(0, nullptr, &narrow);
  ASSERT_LT(small->getMapSize().width * 1.5f, windowWidth);
  small->zoomMap(1, 10, 10);
  EXPECT_FLOAT_EQ(small->getMapScale(), windowWidth / small->getMapSize().width);
  EXPECT_GT(small->getMapScale(), 1.5f);
  EXPECT_EQ(text(small->getCellSize()), text(gx::GxSize(122, 122)));
}

TEST_F(WorldMapLayerTest, ALongFrameAdvancesTheQuestsByOneSecondOnly) {
  WorldMapLayer* layer = open();
  const float before = layer->getQuestClock();
  // The clock gathers frame time, and one update takes a single second out of it: 2.5 added and 1
  // taken leaves 1.5 more than before. The rest is kept and not dropped.
  layer->update(2.5f);
  EXPECT_FLOAT_EQ(layer->getQuestClock(), before + 1.5f);
  // A frame of no length still works off one second of the backlog, from 1.5 down to 0.5 above the
  // start.
  layer->update(0);
  EXPECT_FLOAT_EQ(layer->getQuestClock(), before + 0.5f);
}

TEST_F(WorldMapLayerTest, TheLayerHearsItsMessagesInItsOrder) {
  // Compares the order as well as the contents, so adding, dropping or moving a message type has
  // to be repeated here.
  EXPECT_EQ(WorldMapLayer::getMessageTypes(), (std::vector<int>{151, 152, 162, 154, 157, 161, 156, 147, 171, 177, 242,
                                                                179, 178, 160, 150, 155, 163, 99, 100, 180, 275}));
}

TEST_F(WorldMapLayerTest, ATravelOfferShowsTheEncountersOfThePathsLength) {
  WorldMapData road;
  makeMap(road, 20, 3, kTerrainStreet);
  // Fixes the start of the path, so the column of a target in the top row is its distance in
  // tiles.
  PlayerProfile::getInstance()->setWorldMapMarker({0, 0});
  PlayerProfile::getInstance()->setRouteLocationId(std::string());
  WorldMapLayer* layer = open(0, nullptr, &road);
  ASSERT_EQ(layer->getPartyMarker()->getTile(), (Coordinate{0, 0}));
  // On a journey the popup shows the budget the journey has left (none here).
  const struct {
    Coordinate tile;
    bool onJourney;
    // A target 6 tiles along the row offers no encounter, 7 tiles offer one and 15 offer two, and
    // the far corner of the road still offers two. The last case repeats the 15 tiles on a journey
    // and gets 0, because the length is not consulted then.
    int encounters;
  } cases[] = {{{6, 0}, false, 0}, {{7, 0}, false, 1}, {{15, 0}, false, 2}, {{19, 2}, false, 2}, {{15, 0}, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tile.x) + (c.onJourney ? " on a journey" : ""));
    PlayerProfile::getInstance()->setRouteLocationId(c.onJourney ? "ford_of_ash" : "");
    Location* location = fixedAt(layer, "ford_of_ash", c.tile);
    send(LocationSelectionMessage(kMsgLocationSelectionChanged, location, kLocationTravelOffered, false));
    auto* popup = dynamic_cast<TravelPopup*>(layer->getTopState());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getEncounterCount(), c.encounters);
    // The popup goes before the location it was opened for. The next case then starts with no
    // state on the stack and no location left over.
    layer->popAllStates();
    layer->removeLocation(location);
  }
}

TEST_F(WorldMapLayerTest, AnEncounterReachedOpensItsPopupTwoSecondsLaterAndOneStartedAtOnce) {
  WorldMapData road;
  makeMap(road, 10, 3, kTerrainStreet);
  WorldMapLayer* layer = open(0, nullptr, &road);
  // The tile and the position are separate inputs, and neither is derived from the other. The
  // difficulty 7 ends up in a custom override and the index 2 on the location itself.
  Location* encounter = layer->createEncounterLocation({4, 1}, {row(42), DifficultyData(7, 2)}, {50, 60});
  ASSERT_NE(encounter, nullptr);
  EXPECT_EQ(encounter->getKind(), Location::kKindEncounter);
  EXPECT_EQ(encounter->getVisibility(), Location::kVisibilityInvisible);
  EXPECT_EQ(encounter->getTile(), (Coordinate{4, 1}));
  EXPECT_EQ(text(encounter->getPosition()), text(gx::GxPoint(50, 60)));
  EXPECT_EQ(encounter->getDifficultyIndex(), 2);
  ASSERT_EQ(encounter->getOverrides().size(), 1u);
  EXPECT_EQ(encounter->getOverrides()[0].getMode(), LocationOverride::kModeCustom);
  EXPECT_EQ(encounter->getOverrides()[0].getDifficulty(), 7);
  EXPECT_EQ(layer->getRandomEncounters(), std::vector<Location*>{encounter});

  send(CustomValuesMessage<Location*, bool>(kMsgLocationReached, encounter, false));
  EXPECT_EQ(layer->getPendingEncounterId(), 42);
  // Just the range from 0 to 2 is fixed here, not the value.
  EXPECT_GE(layer->getEncounterDifficultyIndex(), 0);
  EXPECT_LE(layer->getEncounterDifficultyIndex(), 2);
  // The bit 4 is kLockEncounter, the reason that holds the input while the announcement runs.
  EXPECT_EQ(layer->getLockMask() & 4u, 4u);
  // The two waits of 1.9 and 0.2 seconds lie on either side of the two-second delay: nothing is
  // open at 1.9, and the popup is there at 2.1.
  stepFor(1.9);
  EXPECT_EQ(layer->getTopState(), nullptr);
  stepFor(0.2);
  EXPECT_NE(dynamic_cast<RandomEncounterPopup*>(layer->getTopState()), nullptr);
  EXPECT_EQ(layer->getLockMask() & 4u, 0u) << "the announcement's lock ends as its popup opens";
  EXPECT_EQ(layer->getPendingEncounter(), nullptr);
  layer->popAllStates();
  step();

  Location* started = layer->createEncounterLocation({6, 1}, {row(43), DifficultyData(5, 1)}, {70, 60});
  // This message skips the announcement: the popup is open as soon as the dispatch returns, the
  // map follows the party, and the encounter lock is not held.
  send(CustomValueMessage<Location*>(kMsgStopReached, started));
  EXPECT_NE(dynamic_cast<RandomEncounterPopup*>(layer->getTopState()), nullptr);
  EXPECT_TRUE(layer->isFollowingParty());
  EXPECT_EQ(layer->getLockMask() & 4u, 0u);

  // An escaped encounter fades out and takes one encounter off the journey's budget.
  const int budget = layer->getPartyMarker()->getEncountersLeft();
  // The encounter is picked by its tile, {6, 1}. It leaves the layer's list at once, before its
  // fade is over. Both encounters answer to the name RANDOM_ENCOUNTER, so the lookup below has to
  // find the one that remains.
  send(Custom3ValuesMessage<float, float, Coordinate>(kMsgRemoveEncounterLocation, 0, 0.5f, Coordinate{6, 1}));
  EXPECT_EQ(layer->getRandomEncounters(), std::vector<Location*>{encounter});
  EXPECT_EQ(layer->findLocationByName("RANDOM_ENCOUNTER"), encounter);
  EXPECT_EQ(layer->getPartyMarker()->getEncountersLeft(), budget - 1);
}

TEST_F(WorldMapLayerTest, ABattleStartedIsRecordedWithItsSnowAndGroup) {
  WorldMapData snow;
  makeMap(snow, 6, 4, kTerrainSnow);
  WorldMapLayer* layer = open(0, nullptr, &snow);
  Location* keep = fixedAt(layer, "cinder_keep", {2, 2});
  auto generated = row(9);
  generated->setGroup(std::make_shared<GeneratedMapDataGroup>(GeneratedMapData::kKindEvent, "frost_line", 0));
  keep->setGeneratedData(generated);
  // The dispatch runs inside the capture because the printed line is one of the things checked.
  // Snow covers the whole map, so the location's tile makes no difference to the result.
  const std::string out = gxtest::captureStdout([&] { send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, keep)); });
  EXPECT_NE(out.find("winter map!!"), std::string::npos) << out;
  EXPECT_TRUE(layer->isWinterMap());
  EXPECT_EQ(layer->getLastLocationName(), "cinder_keep");
  EXPECT_EQ(layer->getLastLocationKind(), Location::kKindFixed);
  EXPECT_EQ(layer->getLastMapId(), 9);
  EXPECT_EQ(layer->getLastGroupName(), "frost_line");
}

TEST_F(WorldMapLayerTest, TheLockHoldsWhileAnyReasonHoldsAndIsAnnouncedOnChangesOnly) {
  WorldMapLayer* layer = open();
  // Drops what the layer sent on entering, so the lists below hold just the changes made by this
  // test.
  bus.take();
  layer->lock(WorldMapLayer::kLockDimPopup);
  layer->lock(WorldMapLayer::kLockEncounter);
  layer->unlock(WorldMapLayer::kLockDimPopup);
  // With two reasons set and one cleared, the mask still holds 4, so the input stays blocked. The
  // block ends when the last bit goes.
  EXPECT_EQ(layer->getLockMask(), 4u);
  EXPECT_TRUE(Utility::isInputBlocked());
  EXPECT_TRUE(layer->holdsInputBlock());
  // Two locks give a single message, because the announcement is made when the mask leaves 0 and
  // again when it returns to 0. The message about the location names carries the opposite flag at
  // the same moments.
  EXPECT_EQ(bus.of(kMsgWorldMapInputFree), std::vector<std::string>{"157 0"});
  EXPECT_EQ(bus.of(kMsgLocationNamesShown), std::vector<std::string>{"164 1"});
  layer->unlock(WorldMapLayer::kLockEncounter);
  EXPECT_EQ(layer->getLockMask(), 0u);
  EXPECT_FALSE(Utility::isInputBlocked());
  EXPECT_EQ(bus.of(kMsgWorldMapInputFree), (std::vector<std::string>{"157 0", "157 1"}));
  EXPECT_EQ(bus.of(kMsgLocationNamesShown), (std::vector<std::string>{"164 1", "164 0"}));
  // Clearing a reason that is not held changes nothing and sends nothing.
  layer->unlock(WorldMapLayer::kLockEncounter);
  EXPECT_EQ(bus.of(kMsgWorldMapInputFree).size(), 2u);
  // Only a running fade-in counts once the enter transition is over.
  EXPECT_TRUE(layer->isTransitionFinished());
  layer->lock(WorldMapLayer::kLockDimPopup);
  // isInputLocked() asks a narrower question than the mask: a dimming popup sets a bit but does
  // not count here, and a fade-in does.
  EXPECT_FALSE(layer->isInputLocked());
  layer->lock(WorldMapLayer::kLockFadeIn);
  EXPECT_TRUE(layer->isInputLocked());
  layer->unlock(WorldMapLayer::kLockFadeIn);
  layer->unlock(WorldMapLayer::kLockDimPopup);
}

TEST_F(WorldMapLayerTest, ALockConversationTheQuestsLackOpensNothing) {
  WorldMapLayer* layer = open();
  layer->lockLocation("cinder_keep", "no_such_talk");
  Location* keep = layer->findLocationByName("cinder_keep");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->getVisibility(), Location::kVisibilityLocked);
  // Touching the locked location looks for the conversation given to lockLocation(). The missing
  // id is printed exactly once, and no state is pushed.
  const std::string out = gxtest::captureStdout(
      [&] { send(LocationSelectionMessage(kMsgLockedLocationTouched, keep, kLocationSelected, false)); });
  EXPECT_EQ(gxtest::countOf(out, "no_such_talk"), 1) << out;
  EXPECT_EQ(layer->getTopState(), nullptr);
}

TEST_F(WorldMapLayerTest, QuestResultsShowLockAndOverrideLocations) {
  WorldMapLayer* layer = open();
  Location* shrine = layer->findLocationByName("shrine_of_dawn");
  ASSERT_EQ(shrine->getVisibility(), Location::kVisibilityInvisible);
  layer->showLocation("shrine_of_dawn", true);
  EXPECT_EQ(shrine->getVisibility(), Location::kVisibilityNormal);
  EXPECT_EQ(layer->getFadingLocation(), shrine);
  EXPECT_TRUE(layer->isInputLocked());
  // The reveal holds the input for its whole run. By 3.8 seconds both the fading location and the
  // lock have to be gone.
  stepFor(3.8);
  EXPECT_EQ(layer->getFadingLocation(), nullptr);
  EXPECT_FALSE(layer->isInputLocked());
  // An unknown name has to be ignored. No expectation follows, because getting past the call is
  // the check.
  layer->showLocation("no_such_place", true);

  // The map comes before the override's name here, while Location::addOverride takes the name
  // first. Both are strings, so swapping them would compile.
  layer->overrideLocation("ford_of_ash", "MAP_NIGHT", "night", LocationOverride::kModeOnce, 12);
  Location* ford = layer->findLocationByName("ford_of_ash");
  ASSERT_EQ(ford->getOverrides().size(), 1u);
  EXPECT_EQ(ford->getOverrides()[0].getMap(), "MAP_NIGHT");
  EXPECT_EQ(ford->getOverrides()[0].getDifficulty(), 12);
  // Markers: the overridden location shows its quest marker and signpost, the others hide theirs.
  bus.take();
  layer->updateLocationMarkers();
  EXPECT_EQ(bus.of(kMsgShowQuestTargets), std::vector<std::string>{"169 ford_of_ash 1"});
  // The shrine was made visible above and has no override, so it is among those told to hide.
  // Being visible is not enough for a quest marker.
  EXPECT_EQ(bus.of(kMsgHideQuestTargets).size(), layer->getLocations().size() - 1);
  EXPECT_TRUE(layer->getSignpost(ford)->isVisible());
  EXPECT_FALSE(layer->getSignpost(shrine)->isVisible());
}

TEST_F(WorldMapLayerTest, PlainMessagesSaveFollowTheMarkerAndRemoveLocations) {
  WorldMapLayer* layer = open();
  // The base pointer lets messages of different types share one table. The loop owns them and
  // deletes each after sending it.
  const struct {
    const char* name;
    Message* message;
  } savers[] = {{"background", new Message(kMsgAppBackground)},
                {"destination", new CustomValuesMessage<Location*, bool>(kMsgDestinationChosen, nullptr, false)},
                {"bundle", new Message(kMsgSaveBundleBuilt)}};
  for (const auto& saver : savers) {
    SCOPED_TRACE(saver.name);
    // The file is deleted before each message, so finding it afterwards shows that this message
    // caused a save and not an earlier one.
    DataChunk::deleteFile(savePath());
    send(*saver.message);
    EXPECT_TRUE(DataChunk::fileExists(savePath()));
    delete saver.message;
  }

  send(CoordinateMessage(kMsgWorldMapCoordinate, Coordinate{7, 8}));
  EXPECT_EQ(PlayerProfile::getInstance()->getWorldMapMarker(), (Coordinate{7, 8}));
  // Switched off so that the journey message can be seen to switch it on again.
  layer->setFollowParty(false);
  send(CustomValuesMessage<worldmap::Path*, Coordinate>(kMsgJourneyMoved, nullptr, Coordinate{7, 8}));
  EXPECT_TRUE(layer->isFollowingParty());

  // A world event's pinned arrow stays through the quest markers' update; a finished event goes.
  Location* event = layer->createEventLocation({20, 6}, row(0), "event_5", data->getLocations()[1].icon, 0);
  ASSERT_NE(layer->getSignpost(event), nullptr);
  EXPECT_TRUE(layer->getSignpost(event)->isVisible());
  layer->updateLocationMarkers();
  EXPECT_TRUE(layer->getSignpost(event)->isVisible());
  bus.take();
  // The layer forgets the event at once: the name lookup, the signpost and the removal message are
  // settled when the dispatch returns. The node itself stays in the scene until its fade is over.
  send(CustomValueMessage<Location*>(kMsgRemoveEventLocation, event));
  EXPECT_EQ(layer->findLocationByName("event_5"), nullptr);
  EXPECT_EQ(layer->getSignpost(event), nullptr);
  EXPECT_EQ(bus.of(kMsgLocationRemoved), std::vector<std::string>{"174 event_5"});
  ASSERT_NE(event->getParent(), nullptr);
  // The test reads the node after it has left its parent, so it needs a reference of its own to
  // keep the object alive for that.
  event->retain();
  stepFor(1.1);
  EXPECT_EQ(event->getParent(), nullptr) << "it fades out and leaves";
  event->release();
}

TEST_F(WorldMapLayerTest, AQuestMessageIsASubtitleThatFadesOutAndANewOneReplacesIt) {
  WorldMapLayer* layer = open();
  layer->showMessage("The bridge is down");
  gx::GxNode* first = layer->getSubtitle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), layer);
  stepFor(1);
  getTextTable()["T_WM_TEST_RIDE_NORTH"] = "Ride north";
  layer->showMessage("T_WM_TEST_RIDE_NORTH");
  // The key is erased right after the call, so the subtitle has to have its text by then. It also
  // keeps the test's entry out of the shared table.
  getTextTable().erase("T_WM_TEST_RIDE_NORTH");
  auto* second = dynamic_cast<Subtitle*>(layer->getSubtitle());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_STREQ(second->getLabel()->getString(), "Ride north") << "a text key is shown as its text";
  stepFor(6.2);
  EXPECT_EQ(layer->getSubtitle(), nullptr);
  const std::vector<gx::GxNode*> children = childrenOf(layer);
  // Both subtitles may be freed by now. The pointers are compared as addresses and not followed.
  EXPECT_EQ(std::find(children.begin(), children.end(), second), children.end()) << "it left the screen";
  EXPECT_EQ(std::find(children.begin(), children.end(), first), children.end());
}

TEST_F(WorldMapLayerTest, WorldEventsTurnedOnBeforeTheFirstEntryFadeInWhenItComes) {
  WorldMapData barren;
  makeMap(barren, 8, 6, kTerrainNotAccessible);
  // Built by hand because open() would enter the scene at once, and this test needs the time
  // before that. It is retained and listed the same way, so TearDown can treat it like the others.
  WorldMapLayer* layer = WorldMapLayer::create(&barren, 0, nullptr);
  ASSERT_NE(layer, nullptr);
  layer->retain();
  layers.push_back(layer);
  layer->startGeneratingWorldEvents("T_WORLD_EVENTS_BEGIN");
  EXPECT_FALSE(layer->getWorldEventHandler()->isDisabled());
  // The whole map is inaccessible, so generation finds no tile and the event added below is the
  // one that can fade in.
  ASSERT_TRUE(layer->getWorldEventHandler()->getActiveEvents().empty()) << "no tile takes an event";
  EXPECT_TRUE(layer->areEventsAwaitingFadeIn());
  EXPECT_NE(layer->getSubtitle(), nullptr);
  Location* event = layer->createEventLocation({3, 3}, row(0), "event_3", data->getLocations()[1].icon, 1);
  layer->getWorldEventHandler()->addEvent(event);
  // The event is active, but its fade waits for the entry. Adding the layer to the scene is what
  // starts it and takes the input lock.
  EXPECT_EQ(layer->getFadingLocation(), nullptr);

  scene->addChild(layer);
  step();
  EXPECT_FALSE(layer->areEventsAwaitingFadeIn());
  EXPECT_EQ(layer->getFadingLocation(), event);
  EXPECT_TRUE(layer->isInputLocked());
}

TEST_F(WorldMapLayerTest, AFinishedQuestKeepsItsTitleAndSaves) {
  WorldMapLayer* layer = open();
  DataChunk::deleteFile(savePath());
  Quest quest;
  quest.title = "T_QUEST_BRIDGE";
  QuestTracker tracker(&quest);
  layer->questFinished(&tracker);
  EXPECT_EQ(PlayerProfile::getInstance()->getLastQuestId(), "T_QUEST_BRIDGE");
  EXPECT_TRUE(DataChunk::fileExists(savePath()));
  // A quest without a title must not overwrite the title kept from the one before it.
  Quest untitled;
  QuestTracker silent(&untitled);
  layer->questFinished(&silent);
  EXPECT_EQ(PlayerProfile::getInstance()->getLastQuestId(), "T_QUEST_BRIDGE");
}

TEST_F(WorldMapLayerTest, AQuestShowsTheMarkersOfItsMapsWhenItStartsAndHidesThemWhenItEnds) {
  WorldMapLayer* layer = open();
  ASSERT_GE(layer->getLocations().size(), 2u);
  const std::string first = layer->getLocations()[0]->getId();
  const std::string second = layer->getLocations()[1]->getId();
  Quest quest;
  // The four objectives cover the cases: a marked location, an objective without a location, one
  // whose marker is switched off, and one naming a place the map does not have.
  quest.objectives.push_back(createObjective("complete", {{"location", first}, {"map", "MAP_NORMAL"}}));
  quest.objectives.push_back(createObjective("false", {}));
  quest.objectives.push_back(
      createObjective("complete", {{"location", second}, {"map", "MAP_NIGHT"}, {"marker", "false"}}));
  quest.objectives.push_back(createObjective("complete", {{"location", "nowhere"}, {"map", "MAP_NORMAL"}}));
  QuestTracker tracker(&quest);
  GameEventDispatcher* queue = GameEventDispatcher::getInstance();
  // Delivering a message may post more, so the queue is updated until it is empty, with a limit of
  // 64 rounds to keep the loop from running forever.
  const auto deliverPosted = [queue] {
    for (int i = 0; i < 64 && queue->getPostedCount() > 0; ++i) queue->update(0);
  };
  // Delivers what opening the layer left in the queue before the log is cleared. Those messages
  // would otherwise turn up among the quest's own.
  deliverPosted();
  bus.take();

  layer->questStarted(&tracker);
  EXPECT_TRUE(bus.of(kMsgShowQuestTargets.value).empty()) << "posted, not dispatched";
  deliverPosted();
  // The objective with its marker off is left out, and the unknown place is still posted, with a
  // null location.
  EXPECT_EQ(bus.of(kMsgShowQuestTargets.value), (std::vector<std::string>{"169 " + first + " 0", "169 null 0"}));
  bus.take();
  layer->questFinished(&tracker);
  deliverPosted();
  // Ending the quest hides more than starting it showed: the location whose marker was off gets a
  // hide message too.
  EXPECT_EQ(bus.of(kMsgHideQuestTargets.value),
            (std::vector<std::string>{"170 " + first, "170 " + second, "170 null"}));
}

TEST_F(WorldMapLayerTest, ItsQuestsReadItsCountersLocationsAndLock) {
  WorldMapLayer* layer = open();
  ASSERT_FALSE(layer->getLocations().empty());
  Location* first = layer->getLocations()[0];
  QuestHandler* handler = layer->getQuestHandler();
  // Taken before the camera quest starts, because that quest is fulfilled as soon as no fade-in
  // runs.
  layer->lock(WorldMapLayer::kLockFadeIn);
  ASSERT_TRUE(startQuest(layer, "encounter", "do-event", {{"type", "encounter"}, {"count", "1"}}));
  ASSERT_TRUE(startQuest(layer, "touched", "location-clicked", {{"location", first->getId()}}));
  ASSERT_TRUE(startQuest(layer, "camera", "worldmap-camera-finished", {}));

  // The quest has succeeded when this returns, without a frame in between. The touch message and
  // the unlock below advance their quests in the same immediate way.
  layer->onEncounterWon();
  EXPECT_TRUE(handler->isQuestSucceeded("encounter"));
  send(LocationSelectionMessage(kMsgLockedLocationTouched, first, kLocationSelected, false));
  EXPECT_TRUE(handler->isQuestSucceeded("touched"));
  EXPECT_FALSE(handler->isQuestFinished("camera")) << "a fade-in runs";
  layer->unlock(WorldMapLayer::kLockFadeIn);
  EXPECT_TRUE(handler->isQuestSucceeded("camera"));
}

// worldmap.sav.

TEST_F(WorldMapLayerTest, AFirstStartHasNoFileAndItsFirstSaveWritesAnEmptyLastLocation) {
  ASSERT_FALSE(DataChunk::fileExists(savePath()));
  // Neither initialised nor added to a scene, so just save() and load() are at work. The test owns
  // the one reference and releases it at the end.
  WorldMapLayer* bare = new WorldMapLayer();
  bare->save();
  // Saving before loading would replace the player's file with the values of a blank layer.
  EXPECT_FALSE(DataChunk::fileExists(savePath())) << "nothing is written before load";
  // The return value says whether there was a file. The layer counts as loaded either way, and
  // that is what allows the save below.
  EXPECT_FALSE(bare->load(0));
  EXPECT_TRUE(bare->isLoaded());
  PlayerProfile::getInstance()->setWorldMapMode(3);
  bare->save();
  // Saving also resets the mode kept in the profile, here from 3 to -1.
  EXPECT_EQ(PlayerProfile::getInstance()->getWorldMapMode(), -1);
  DataChunk* file = DataChunk::readFile(savePath());
  ASSERT_NE(file, nullptr);
  ChunkPayloadReader reader(file->getPayload());
  EXPECT_EQ(reader.readString(), "");
  bare->release();
}

TEST_F(WorldMapLayerTest, TheSaveHoldsTheFieldsThenLocationsQuestsEventsMarkerAndStamps) {
  WorldMapLayer* layer = open();
  Location* ford = layer->findLocationByName("ford_of_ash");
  send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, ford));
  layer->save();
  DataChunk* file = DataChunk::readFile(savePath());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getType(), kWorldMapChunk);
  EXPECT_EQ(file->getVersion(), 2);
  // The fields have no names in the file, so these reads must follow the writing order and the
  // exact types. The first two are the name and kind of the location where the last battle was
  // started.
  ChunkPayloadReader reader(file->getPayload());
  EXPECT_EQ(reader.readString(), "ford_of_ash");
  EXPECT_EQ(reader.readShort(), Location::kKindFixed);
  EXPECT_EQ(reader.readShort(), 0);
  EXPECT_EQ(reader.readString(), "");
  EXPECT_EQ(reader.readInt(), 0);
  EXPECT_EQ(reader.readInt(), 0);
  EXPECT_EQ(reader.readShort(), -1);
  // The last two shorts are the encounter difficulty index, 1 by default, and the winter flag.
  // Files of version 0 end before them.
  EXPECT_EQ(reader.readShort(), 1);
  EXPECT_EQ(reader.readShort(), 0);
  EXPECT_FALSE(reader.failed());
  // Nothing may be left over, so a field added to the save without a matching read here is
  // noticed.
  EXPECT_EQ(reader.remaining(), 0u);

  std::vector<int> types;
  for (auto child = file->childrenBegin(); child != file->childrenEnd(); ++child) types.push_back((*child)->getType());
  // One chunk for each location comes first, then the quests, the world events and the party's
  // position. Quest stamps would follow, but this layer has none.
  std::vector<int> expected(layer->getLocations().size(), kLocationChunk);
  expected.insert(expected.end(), {kQuestHandlerChunk, kWorldEventsChunk, kWorldmapPositionChunk});
  EXPECT_EQ(types, expected);
}

TEST_F(WorldMapLayerTest, OlderAndPartialFilesLeaveWhatTheyLack) {
  // The last two columns are the values expected after loading. For version 0 neither is written,
  // so 1 and false are the layer's defaults. Version 1 adds the index and version 2 the winter
  // flag.
  const struct {
    const char* name;
    uint16_t version;
    bool events;
    bool quests;
    int difficultyIndex;
    bool winter;
  } cases[] = {
      {"version 0", 0, true, true, 1, false},
      {"version 1", 1, true, true, 0, false},
      {"version 2", 2, true, true, 2, true},
      {"no world events", 2, false, true, 0, false},
      {"no quests", 2, true, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataChunk* root = DataChunk::create(kWorldMapChunk, c.version);
    DataChunkOutputStream& out = *root->getOutputStream();
    out.writeString("");
    out.writeShort(0);
    out.writeShort(0);
    out.writeString("");
    // These two counts are read back below as 4 events won and 5 encounters won.
    out.writeInt(4);
    out.writeInt(5);
    out.writeShort(-1);
    if (c.version >= 1) out.writeShort(static_cast<int16_t>(c.difficultyIndex));
    if (c.version >= 2) out.writeShort(c.winter ? 1 : 0);
    if (c.quests) {
      root->addChild(DataChunk::create(kQuestHandlerChunk, 0));
    }
    if (c.events) {
      DataChunk* events = DataChunk::create(kWorldEventsChunk, 0);
      DataChunkOutputStream& flags = *events->getOutputStream();
      flags.writeShort(1);  // generation stays off
      flags.writeShort(0);
      root->addChild(events);
    }
    ASSERT_TRUE(DataChunk::saveToFile(root, savePath()));
    WorldMapLayer* layer = open();
    EXPECT_TRUE(layer->isLoaded());
    EXPECT_EQ(layer->getEventsWon(), 4);
    EXPECT_EQ(layer->getEncountersWon(), 5);
    EXPECT_EQ(layer->getEncounterDifficultyIndex(), c.difficultyIndex);
    EXPECT_EQ(layer->isWinterMap(), c.winter);
    // Also holds for the case that has no events chunk: without one, generation is off.
    EXPECT_EQ(layer->getWorldEventHandler()->isDisabled(), true);
    layer->removeFromParentAndCleanup(true);
  }
}

// The return from a battle.

TEST_F(WorldMapLayerTest, AWonMapIsStampedAndALostOneKeepsItsStartParameters) {
  WorldMapLayer* first = open();
  Location* ford = first->findLocationByName("ford_of_ash");
  // Added before the battle starts, so the fight is for MAP_NIGHT. Both results below report that
  // map and not the normal one.
  ford->addOverride("night", "MAP_NIGHT", LocationOverride::kModeOnce, 12);
  send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, ford));
  close(first);

  auto parameters = GameStartParameters::create();
  parameters->questFile = "data/quests/ingame/retry.xml";
  // The parameters passed here end up on the location that was lost, so a retry starts with them.
  // The override stays as well, because a defeat does not use it up.
  WorldMapLayer* lost = open(2, parameters);
  // The result is posted, so it needs some frames before the log has it.
  stepFor(0.1);
  Location* again = lost->findLocationByName("ford_of_ash");
  EXPECT_EQ(again->getStartParameters(), parameters);
  EXPECT_EQ(again->getOverrides().size(), 1u);
  EXPECT_FALSE(lost->hasQuestStamp("ford_of_ash", "MAP_NIGHT"));
  EXPECT_EQ(results.lines, std::vector<std::string>{"173 ford_of_ash MAP_NIGHT"});
  EXPECT_EQ(lost->getLastLocationName(), "");
  // Starts the level again on this layer, so that the close below saves a battle for the next
  // return to resolve.
  send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, again));
  close(lost);
  results.lines.clear();

  WorldMapLayer* won = open(3);
  stepFor(0.1);
  Location* winner = won->findLocationByName("ford_of_ash");
  EXPECT_EQ(winner->getStartParameters(), nullptr);
  EXPECT_TRUE(winner->getOverrides().empty()) << "the used override goes";
  EXPECT_TRUE(won->hasQuestStamp("ford_of_ash", "MAP_NIGHT"));
  EXPECT_EQ(results.lines, std::vector<std::string>{"172 ford_of_ash MAP_NIGHT"});
  // A stamped map is not offered again.
  won->overrideLocation("ford_of_ash", "MAP_NIGHT", "night", LocationOverride::kModeOnce, 12);
  EXPECT_TRUE(winner->getOverrides().empty());
  // The stamp is saved after the children before it.
  won->save();
  DataChunk* file = DataChunk::readFile(savePath());
  ASSERT_NE(file, nullptr);
  // Fatal, because the next line steps back from the end of the child list.
  ASSERT_GT(file->getChildCount(), 0u);
  EXPECT_EQ((*(file->childrenEnd() - 1))->getType(), kLocationQuestStampChunk);
}

TEST_F(WorldMapLayerTest, AWorldEventIsResolvedUnlessAQuestMadeItAndItWasLost) {
  for (const bool won : {true, false}) {
    for (const bool questMade : {false, true}) {
      SCOPED_TRACE(std::string(won ? "won" : "lost") + (questMade ? " quest-made" : ""));
      // Each combination starts without a save file, so the counts of won events begin at 0.
      DataChunk::deleteFile(savePath());
      WorldMapLayer* first = open();
      Location* event = first->createEventLocation({20, 6}, row(0), "event_77", data->getLocations()[1].icon, 1);
      ASSERT_NE(event, nullptr);
      event->setQuestGenerated(questMade);
      // The event has to be active before the battle, since the return checks whether it is taken
      // off that list.
      first->getWorldEventHandler()->addEvent(event);
      ASSERT_NE(first->getSignpost(event), nullptr);
      send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, event));
      close(first);
      bus.take();

      WorldMapLayer* back = open(won ? 3 : 2);
      Location* again = back->findLocationByName("event_77");
      ASSERT_NE(again, nullptr);
      const std::vector<Location*>& active = back->getWorldEventHandler()->getActiveEvents();
      const bool stillActive = std::find(active.begin(), active.end(), again) != active.end();
      // Of the four combinations just the lost event made by a quest stays open: it keeps its
      // signpost, its place in the active list and a stamp of 0, so it can be tried again. The
      // others are stamped 1 for a win or 2 for a loss and leave the list.
      const bool resolved = won || !questMade;
      EXPECT_EQ(back->getEventsWon(), won ? 1 : 0);
      EXPECT_EQ(bus.of(kMsgWorldCounterRaised).size(), won ? 1u : 0u);
      EXPECT_EQ(bus.of(kMsgEventLocationEnded).size(), resolved ? 1u : 0u);
      EXPECT_EQ(again->getQuestStamp(), resolved ? (won ? 1 : 2) : 0);
      EXPECT_EQ(stillActive, !resolved);
      EXPECT_EQ(back->getSignpost(again) != nullptr, !resolved);
      back->removeFromParentAndCleanup(true);
    }
  }
}

TEST_F(WorldMapLayerTest, ARandomEncounterReturnSpendsTheBudgetAndAWinCounts) {
  for (const int mode : {0, 2, 3}) {
    SCOPED_TRACE(mode);
    DataChunk::deleteFile(savePath());
    WorldMapLayer* first = open();
    const int budget = first->getPartyMarker()->getEncountersLeft();
    Location* encounter = first->createEncounterLocation({6, 6}, {row(31), DifficultyData(4, 1)}, {10, 10});
    send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, encounter));
    close(first);
    bus.take();
    results.lines.clear();

    WorldMapLayer* back = open(mode);
    stepFor(0.1);
    // The budget drops by one in all three modes, even in mode 0, which reports no result. A win
    // alone raises the counter.
    EXPECT_EQ(back->getPartyMarker()->getEncountersLeft(), budget - 1);
    EXPECT_EQ(back->getEncountersWon(), mode == 3 ? 1 : 0);
    EXPECT_EQ(bus.of(kMsgWorldCounterRaised).size(), mode == 3 ? 1u : 0u);
    const std::vector<std::string> expected =
        mode == 3   ? std::vector<std::string>{"172 RANDOM_ENCOUNTER MAP_NORMAL"}
        : mode == 2 ? std::vector<std::string>{"173 RANDOM_ENCOUNTER MAP_NORMAL"}
                    : std::vector<std::string>{};
    EXPECT_EQ(results.lines, expected);
    // The encounter's location is not in the file, so the return has to work from the fields
    // recorded when the battle started.
    EXPECT_EQ(back->findLocationByName("RANDOM_ENCOUNTER"), nullptr) << "encounters are not saved";
    back->removeFromParentAndCleanup(true);
  }
}

TEST_F(WorldMapLayerTest, AWonSnowBattleCountsTowardsTheWinterAchievement) {
  const std::string winter = std::string(kAchievementPrefix) + "playwintermaps";
  registerSteppedAchievement(winter, 50);
  const uint32_t before = findAchievement(winter)->progress;
  WorldMapData snow;
  makeMap(snow, 6, 4, kTerrainSnow);
  WorldMapLayer* first = open(0, nullptr, &snow);
  Location* keep = fixedAt(first, "cinder_keep", {2, 2});
  send(CustomValueMessage<Location*>(kMsgLocationStartsLevel, keep));
  // The flag is set when the battle starts and travels in the save file, since the layer that
  // counts the win is a different one.
  ASSERT_TRUE(first->isWinterMap());
  close(first);
  WorldMapLayer* back = open(3, nullptr, &snow);
  // Cleared by the return, so a later battle without snow is not counted as a winter one.
  EXPECT_FALSE(back->isWinterMap());
  EXPECT_EQ(findAchievement(winter)->progress, before + 1);
}

TEST_F(WorldMapLayerTest, PendingLevelStartsAreOfferedOnceByTheNextLayerToEnter) {
  // A reference to the class's own list and not a copy: the test fills it here, and it is seen to
  // be empty once a layer has entered.
  std::vector<std::shared_ptr<ILocationData>>& pending = WorldMapLayer::getPendingLevelStarts();
  ASSERT_GE(locations.size(), 2u);
  pending = {locations[0]->getLocationData(), locations[1]->getLocationData()};
  ASSERT_NE(pending[0], nullptr);
  // Copied before the layer opens, because offering the levels empties the list.
  const std::vector<std::shared_ptr<ILocationData>> offered = pending;
  WorldMapLayer* layer = open();
  auto* popup = dynamic_cast<LevelStartPopup*>(layer->getTopState());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLevels(), offered);
  EXPECT_TRUE(pending.empty());
  close(layer);
  WorldMapLayer* next = open();
  EXPECT_EQ(dynamic_cast<LevelStartPopup*>(next->getTopState()), nullptr) << "an empty list offers nothing";
}

}  // namespace world_map_layer_test
}  // namespace vorrak::test
