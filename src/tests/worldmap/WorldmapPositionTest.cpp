/*
 * Sends the map marker on journeys and checks both the messages logged on the bus and the marker's
 * own state. The fixture plays the map layer's part: its bus handler turns an encounter message
 * into a location and hands it back as the marker's next stop. A test places a marker, calls
 * travelTo or resumeTravel, runs time forward with stepFor and then drains the log with
 * bus.take(), so each take holds just what came since the one before. Message lines start with the
 * message number, followed by a tile or a location name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LocationTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/RandomGenerator.h"
#include "data/RandomEncounterManager.h"
#include "worldmap/Pathfinder.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak::test {
namespace worldmap_position_test {

constexpr const char* kPositionEncounters = "Normal; ford_of_ash; 0; ; ; ; ; ; T_A; T_A_DESC; 0; 0; -\n";

class WorldmapPositionTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    WorldMapUiTest::SetUp();
    // The manager is a singleton, so entries left by another test would put encounters on this
    // one's path. Tests that want encounters call withEncounters().
    RandomEncounterManager::getInstance().clear();
    // A fixed seed makes the random draws the same on each run, so encounters fall on the same
    // tiles.
    RandomGenerator::getGlobal() = RandomGenerator(11);
    // The layer's part: an encounter ahead becomes a location and the next stop.
    bus.onMessage = [this](const Message& message) {
      // Other message types fail the cast and pass by. The stop is set while the message is being
      // dispatched, which is why a test can read getNextStop() right after travelTo. Messages may
      // also come before a marker exists, hence the null check.
      if (const auto* ahead = dynamic_cast<const EncounterAheadMessage*>(&message)) {
        if (m_position) m_position->setNextStop(encounterAt(ahead->getValue1(), ahead->getValue2().data));
      }
    };
  }
  void TearDown() override {
    // The marker goes before the map it was created on is released, and both go before the base
    // class takes the scene down.
    if (m_position) m_position->removeFromParentAndCleanup(true);
    if (m_ownMap) m_ownMap->release();
    RandomEncounterManager::getInstance().clear();
    WorldMapUiTest::TearDown();
  }

  // Without a map the marker stands on the fixture's tileMap. A second call replaces m_position
  // but leaves the old marker in the scene, so loops remove theirs first.
  WorldmapPosition* marker(const Coordinate& start, WorldTileMap* map = nullptr) {
    m_position = WorldmapPosition::create(start, map ? map : tileMap);
    scene->addChild(m_position);
    return m_position;
  }
  // A row of Normal cells `width` long (three rows high) with encounters on Normal.
  WorldTileMap* plain(int width) {
    // Cells are 10 units square: a width of 30 gives a 300 by 30 picture and 90 tiles. The data is
    // a member because the map is created from its address, and the retain is matched by the
    // release in TearDown. Call this once per test, since m_ownMap remembers a single map.
    m_plain.resizeGrid(width, 3);
    m_plain.setPictureSize(width * 10, 30);
    for (int i = 0; i < width * 3; ++i) m_plain.writeNextTile(kTerrainNormal);
    const gx::GxSize size(static_cast<float>(width * 10), 30);
    m_ownMap = WorldTileMap::create(&m_plain, size, size);
    m_ownMap->retain();
    return m_ownMap;
  }
  // The manager entry and the table row share the terrain Normal and the name ford_of_ash; change
  // them together.
  void withEncounters() {
    RandomEncounterManager::getInstance().addEncounter(kTerrainNormal, "ford_of_ash");
    GeneratedMapDataCache::readTable(kPositionEncounters, GeneratedMapData::kKindEncounter, "encounter_table.csv");
  }
  Location* waypointAt(const Coordinate& tile, const std::string& name = "target") {
    WorldMapLocationData point;
    point.name = name;
    // The point has no coordinates of its own, so the tile is set directly after placing.
    Location* location = place(point, Location::kKindWaypoint);
    location->setTile(tile);
    return location;
  }
  size_t nodesBetween(WorldTileMap* map, const Coordinate& from, const Coordinate& to) {
    // The caller owns the path that findPath returns. The count includes both ends: x 0 to x 6
    // along a row is 7 nodes and 6 moves. No path counts as 0.
    std::unique_ptr<worldmap::Path> path(Pathfinder().findPath(*map, from, to));
    return path ? path->getNodeCount() : 0;
  }

  WorldMapBusLog bus;

 private:
  WorldmapPosition* m_position = nullptr;
  WorldMapData m_plain;
  WorldTileMap* m_ownMap = nullptr;
};

TEST_F(WorldmapPositionTest, AJourneyChoosesItsPathStepsTileByTileAndEndsAtTheDestination) {
  Location* start = find("greywatch");
  Location* ford = find("ford_of_ash");
  WorldmapPosition* position = marker(start->getTile());
  // A separate search supplies the expected length, so the test follows the map's shape instead of
  // a fixed number.
  const size_t nodes = nodesBetween(tileMap, start->getTile(), ford->getTile());
  // With more than two nodes there is at least one tile between start and destination to step
  // over.
  ASSERT_GT(nodes, 2u);
  EXPECT_TRUE(position->travelTo(ford, false, false));
  EXPECT_EQ(PlayerProfile::getInstance()->getRouteLocationId(), "ford_of_ash");
  std::vector<std::string> heard = bus.take();
  const std::string from = std::to_string(start->getTile().x) + "," + std::to_string(start->getTile().y);
  EXPECT_EQ(heard, (std::vector<std::string>{"159 " + from, "160 " + from}));
  // Asking again, for this destination or another, changes nothing while the path is current.
  position->travelTo(ford, false, false);
  position->travelTo(find("cinder_keep"), false, false);
  EXPECT_TRUE(bus.take().empty());

  // One step per node is one more than the moves need, and the half second covers frame rounding.
  stepFor(WorldmapPosition::kStepSeconds * static_cast<double>(nodes) + 0.5);
  heard = bus.take();
  const auto reached = std::find(heard.begin(), heard.end(), "154 ford_of_ash 0");
  ASSERT_NE(reached, heard.end());
  // rfind with position 0 is a prefix test. The start tile sends no 161, so a path of 5 nodes logs
  // 4 such lines before the ford is reached.
  EXPECT_EQ(std::count_if(heard.begin(), reached, [](const std::string& line) { return line.rfind("161 ", 0) == 0; }),
            static_cast<long>(nodes - 1));
  EXPECT_EQ(heard.back(), "156 ford_of_ash 0");
  EXPECT_EQ(position->getTile(), ford->getTile());
  // The destination becomes the origin, so the next journey sets off from here.
  EXPECT_EQ(position->getOrigin(), ford);
  EXPECT_EQ(position->getDestination(), nullptr);
  EXPECT_EQ(position->getPath(), nullptr);
  EXPECT_EQ(PlayerProfile::getInstance()->getCurrentLocationId(), "ford_of_ash");
  EXPECT_EQ(PlayerProfile::getInstance()->getRouteLocationId(), "");
  EXPECT_EQ(ford->getSelectionState(), kLocationSelected);
}

TEST_F(WorldmapPositionTest, TheBudgetIsAnEighthOfTheNodesUpToTwo) {
  WorldTileMap* map = plain(30);
  // A target at x has x + 1 nodes, divided by 8 without remainder: x 6 gives 7 / 8 = 0, x 7 gives
  // 8 / 8 = 1, x 14 gives 15 / 8 = 1, x 15 gives 16 / 8 = 2, and x 29 gives 30 / 8 = 3, cut to 2.
  const struct {
    int x;
    int budget;
  } cases[] = {{6, 0}, {7, 1}, {14, 1}, {15, 2}, {29, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + 1);
    WorldmapPosition* position = marker({0, 1}, map);
    // No time is stepped and no encounters are loaded: the budget is set inside travelTo from the
    // path's length alone.
    position->travelTo(waypointAt({c.x, 1}), true, false);
    EXPECT_EQ(position->getEncountersLeft(), c.budget);
    position->removeFromParentAndCleanup(true);
  }
  // The loop removed its markers, so this gives TearDown one that is still in the scene.
  marker({0, 1}, map);
}

TEST_F(WorldmapPositionTest, FastTravelTakesATenthOfASecondATileMeetsNoEncounterAndStartsTheMap) {
  withEncounters();
  WorldTileMap* map = plain(30);
  Location* target = waypointAt({20, 1});
  WorldmapPosition* position = marker({0, 1}, map);
  position->travelTo(target, true, false);
  // 21 nodes give 21 / 8 = 2. Fast travel gets the budget too, though it meets no encounter.
  EXPECT_EQ(position->getEncountersLeft(), 2);
  stepFor(WorldmapPosition::kFastStepSeconds * 21 + 0.2);
  const std::vector<std::string> heard = bus.take();
  EXPECT_TRUE(bus.of(kMsgCreateEncounterLocation).empty());
  // The trailing 1 marks fast travel; an ordinary journey logs the same line with 0.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "156 target 1"), 1) << "arrived within 2.3 s";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "154 target 1"), 1);
  // The start callback asked the waypoint to start its map, which has none.
  EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](const std::string& line) { return line == "171 target"; }));
}

TEST_F(WorldmapPositionTest, ContinuingAfterAnEncounterWalksOnFromItsTile) {
  withEncounters();
  WorldTileMap* map = plain(30);
  Location* target = waypointAt({20, 1});
  WorldmapPosition* position = marker({0, 1}, map);
  position->travelTo(target, false, false);
  const std::vector<std::string> ahead = bus.of(kMsgCreateEncounterLocation);
  ASSERT_EQ(ahead.size(), 1u) << "the moves end at the first encounter";
  // The fixture's handler set this stop during travelTo, before the marker took a step.
  Location* encounter = position->getNextStop();
  ASSERT_NE(encounter, nullptr);
  ASSERT_EQ(encounter->getKind(), Location::kKindEncounter);
  const int stopX = encounter->getTile().x;
  // The whole way is 20 moves, so 22 steps would bring a marker that failed to stop to the target,
  // and the count of 156 lines below would show it.
  stepFor(WorldmapPosition::kStepSeconds * 22);
  std::vector<std::string> heard = bus.take();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "154 RANDOM_ENCOUNTER 0"), heard.end());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "156 target 0"), 0);
  EXPECT_EQ(position->getLastReached(), encounter);
  ASSERT_FALSE(position->getVisitedTiles().empty());
  EXPECT_EQ(position->getVisitedTiles().back(), encounter->getTile());

  // The popup closes without a battle: the marker goes on from the tile after the encounter.
  const CustomValueMessage<bool> closed(kMsgLocationPopupClosed, false);
  GameEventDispatcher::getInstance()->dispatch(&closed);
  stepFor(WorldmapPosition::kStepSeconds * 22);
  heard = bus.take();
  std::vector<int> steppedX;
  for (const std::string& line : heard) {
    // The text after "161 " is "x,y", and stoi stops at the comma, which leaves x.
    if (line.rfind("161 ", 0) == 0) steppedX.push_back(std::stoi(line.substr(4)));
  }
  ASSERT_FALSE(steppedX.empty());
  // A start tile logs no 161 line. With an encounter at x 5 the walk sets off from tile 6, so the
  // first line names 7.
  EXPECT_EQ(steppedX.front(), stopX + 2) << "the first move goes to the tile after the encounter";
  EXPECT_TRUE(std::is_sorted(steppedX.begin(), steppedX.end()));
  // The second encounter stops the marker once more; then it reaches the target.
  for (int stop = 0; stop < 2 && position->getDestination(); ++stop) {
    GameEventDispatcher::getInstance()->dispatch(&closed);
    stepFor(WorldmapPosition::kStepSeconds * 22);
  }
  EXPECT_EQ(position->getTile(), target->getTile());
  EXPECT_EQ(position->getDestination(), nullptr);
}

// A popup closed on the way (the level-start offer) sends 158 with false while the moves still
// run: the marker walks on from where it is, never back to the journey's start.
TEST_F(WorldmapPositionTest, APopupClosedOnTheWayLetsTheMarkerWalkOnWithoutTurningBack) {
  WorldTileMap* map = plain(30);
  Location* target = waypointAt({12, 1});
  WorldmapPosition* position = marker({0, 1}, map);
  position->travelTo(target, false, false);
  // The extra tenth of a second leaves the marker between two tiles when the popup closes.
  stepFor(WorldmapPosition::kStepSeconds * 4 + 0.1);
  const float before = position->getPosition().x;
  // The marker must be well clear of the start, or a jump back would hardly show.
  ASSERT_GT(position->getTile().x, 2);
  const CustomValueMessage<bool> closed(kMsgLocationPopupClosed, false);
  GameEventDispatcher::getInstance()->dispatch(&closed);
  float last = before;
  // At most 360 frames, six seconds, so a marker that never arrives ends the loop and fails the
  // checks after it.
  for (int frame = 0; frame < 60 * 6 && position->getDestination(); ++frame) {
    stepFor(1.0 / 60);
    // The arrival sets the marker on the tile's centre, a little short of its marker point.
    if (!position->getDestination()) break;
    ASSERT_GE(position->getPosition().x, last) << "frame " << frame;
    last = position->getPosition().x;
  }
  EXPECT_EQ(position->getTile(), target->getTile());
  EXPECT_EQ(position->getDestination(), nullptr);
  const std::vector<std::string> heard = bus.take();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "156 target 0"), 1);
}

TEST_F(WorldmapPositionTest, InvisibleLocationsDoNotKeepEncountersAwayButOthersDo) {
  withEncounters();
  WorldTileMap* map = plain(30);
  std::vector<Location*> nearby;
  // Six waypoints stand at x 0, 4, 8, 12, 16 and 20 in the row beside the path, so each path tile
  // is at most two columns from one of them.
  for (int x = 0; x <= 20; x += 4) nearby.push_back(waypointAt({x, 0}, "near" + std::to_string(x)));
  for (bool invisible : {true, false}) {
    SCOPED_TRACE(invisible);
    for (Location* location : nearby) {
      location->setVisibility(invisible ? Location::kVisibilityInvisible : Location::kVisibilityNormal);
    }
    // Drops the first round's messages so that the count below belongs to this round.
    bus.take();
    WorldmapPosition* position = marker({0, 1}, map);
    // The list has to be set before travelTo, because encounters are chosen there. The marker is
    // given the vector's address, so the vector must outlive its use.
    position->setLocationList(&nearby);
    position->travelTo(waypointAt({20, 1}, "far"), false, false);
    // One and not two, because the moves are laid out just to the first encounter.
    EXPECT_EQ(bus.of(kMsgCreateEncounterLocation).size(), invisible ? 1u : 0u);
    position->removeFromParentAndCleanup(true);
  }
  marker({0, 1}, map);
}

TEST_F(WorldmapPositionTest, ClosedPopupsPauseTheMovesAndResumeThem) {
  Location* start = find("greywatch");
  WorldmapPosition* position = marker(start->getTile());
  position->travelTo(find("ford_of_ash"), false, false);
  const CustomValueMessage<bool> pause(kMsgWorldMapMovesEnabled, false);
  GameEventDispatcher::getInstance()->dispatch(&pause);
  bus.take();
  // The same two seconds bring coordinate messages once the moves resume, so silence here comes
  // from the pause and not from too short a wait.
  stepFor(2);
  EXPECT_TRUE(bus.of(kMsgWorldMapCoordinate).empty());
  const CustomValueMessage<bool> resume(kMsgWorldMapMovesEnabled, true);
  GameEventDispatcher::getInstance()->dispatch(&resume);
  stepFor(2);
  EXPECT_FALSE(bus.of(kMsgWorldMapCoordinate).empty());
}

TEST_F(WorldmapPositionTest, AStartOffTheGridGivesNoJourneyAndTheBudgetRoundTrips) {
  WorldmapPosition* position = marker({-4, 900});
  position->travelTo(find("ford_of_ash"), false, false);
  EXPECT_TRUE(bus.take().empty());
  EXPECT_EQ(position->getDestination(), nullptr);
  EXPECT_FALSE(position->isMoving());

  // A null destination must be accepted without a crash; nothing else is checked.
  position->travelTo(nullptr, false, false);
  WorldmapPosition* saved = WorldmapPosition::create({0, 0}, tileMap);
  saved->fromDataChunk(nullptr);
  DataChunk* record = DataChunk::create(kWorldmapPositionChunk, 0);
  // The record's body is one integer, the encounters left.
  record->getOutputStream()->writeInt(2);
  saved->fromDataChunk(record);
  EXPECT_EQ(saved->getEncountersLeft(), 2);
  saved->decrementEncountersLeft();
  DataChunk* written = saved->toDataChunk();
  EXPECT_EQ(written->getType(), kWorldmapPositionChunk);
  EXPECT_EQ(written->getVersion(), 0);
  WorldmapPosition* restored = WorldmapPosition::create({0, 0}, tileMap);
  restored->fromDataChunk(written);
  EXPECT_EQ(restored->getEncountersLeft(), 1);
  // A chunk of another type must leave the budget as it was, here 1.
  restored->fromDataChunk(DataChunk::create(kLocationChunk, 0));
  EXPECT_EQ(restored->getEncountersLeft(), 1);
}

TEST_F(WorldmapPositionTest, AResumedJourneyWithoutEncounterSetsOffAgain) {
  Location* start = find("greywatch");
  Location* ford = find("ford_of_ash");
  WorldmapPosition* position = marker(start->getTile());
  // An encounter id of -1 means the journey was not stopped at one. Unlike a fresh travelTo, which
  // logs 159 and 160, resuming adds 166 with the destination.
  position->resumeTravel(start, ford, -1, 1);
  const std::vector<std::string> heard = bus.take();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].substr(0, 4), "159 ");
  EXPECT_EQ(heard[1].substr(0, 4), "160 ");
  EXPECT_EQ(heard[2], "166 ford_of_ash");
  EXPECT_EQ(position->getDestination(), ford);
  EXPECT_TRUE(position->isMoving());
}

TEST_F(WorldmapPositionTest, AJourneyResumedAtAnEncounterStartsItAtTheMarker) {
  withEncounters();
  Location* start = find("greywatch");
  Location* ford = find("ford_of_ash");
  WorldmapPosition* position = marker(start->getTile());
  const GeneratedMapData::Handle encounter = GeneratedMapDataCache::getEncounterForID(1);
  ASSERT_NE(encounter, nullptr);
  // The third argument is the encounter's id and the fourth its difficulty index, checked below as
  // 2.
  position->resumeTravel(start, ford, 1, 2);
  const std::string at = std::to_string(start->getTile().x) + "," + std::to_string(start->getTile().y);
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"159 " + at, "151 " + at}));
  Location* stop = position->getLastReached();
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->getKind(), Location::kKindEncounter);
  EXPECT_EQ(stop->getGeneratedData(), encounter);
  EXPECT_EQ(stop->getDifficultyIndex(), 2);
  // The encounter counts as reached, not as ahead, while the ford stays the destination so the
  // journey can go on afterwards.
  EXPECT_EQ(position->getNextStop(), nullptr);
  EXPECT_EQ(position->getDestination(), ford);
  step();
  step();
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"155 RANDOM_ENCOUNTER"})) << "posted for a later frame";
}

}  // namespace worldmap_position_test
}  // namespace vorrak::test
