#ifndef VORRAK_TESTS_WORLDMAP_LOCATIONTESTSUPPORT_H
#define VORRAK_TESTS_WORLDMAP_LOCATIONTESTSUPPORT_H

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "abilities/AbilityMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "files/GxFileUtils.h"
#include "nodes/GxScene.h"
#include "tests/ui/PopupTestSupport.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapPath.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak::test {

/// The world map's messages as lines, e.g. "162 ford_of_ash 2 0" (location, state, fast),
/// "154 greywatch 0", "158 1", "161 5,16", "152 5 0.5 7,9".
class WorldMapBusLog : public IGameEventReceiver {
 public:
  WorldMapBusLog() {
    // Before every other receiver, so that lines come in the order the messages were sent.
    for (int type = kMsgEventLocationEnded; type <= kMsgRemoveEventLocation; ++type) {
      GameEventDispatcher::getInstance()->addReceiver(this, type, -1000);
    }
  }
  ~WorldMapBusLog() override { GameEventDispatcher::getInstance()->removeReceiver(this); }

  void handleEvent(const Message& message) override {
    std::ostringstream line;
    line << message.getType();
    if (const auto* selection = dynamic_cast<const LocationSelectionMessage*>(&message)) {
      line << ' ' << name(selection->getValue1()) << ' ' << selection->getValue2() << ' ' << selection->getValue3();
    } else if (const auto* pair = dynamic_cast<const CustomValuesMessage<Location*, bool>*>(&message)) {
      line << ' ' << name(pair->getValue1()) << ' ' << pair->getValue2();
    } else if (const auto* one = dynamic_cast<const CustomValueMessage<Location*>*>(&message)) {
      line << ' ' << name(one->getValue());
    } else if (const auto* flag = dynamic_cast<const CustomValueMessage<bool>*>(&message)) {
      line << ' ' << flag->getValue();
    } else if (const auto* path = dynamic_cast<const CustomValuesMessage<worldmap::Path*, Coordinate>*>(&message)) {
      line << ' ' << tile(path->getValue2());
    } else if (const auto* coordinate = dynamic_cast<const CoordinateMessage*>(&message)) {
      line << ' ' << tile(coordinate->getCoordinate());
    } else if (const auto* encounter = dynamic_cast<const EncounterAheadMessage*>(&message)) {
      line << ' ' << tile(encounter->getValue1());
    } else if (const auto* remove = dynamic_cast<const Custom3ValuesMessage<float, float, Coordinate>*>(&message)) {
      line << ' ' << remove->getValue1() << ' ' << remove->getValue2() << ' ' << tile(remove->getValue3());
    }
    lines.push_back(line.str());
    if (onMessage) onMessage(message);
  }
  /// The lines so far, emptied.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
  }
  /// The lines of one type.
  std::vector<std::string> of(int type) const {
    std::vector<std::string> found;
    const std::string prefix = std::to_string(type);
    for (const std::string& line : lines) {
      if (line.compare(0, prefix.size(), prefix) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' ')) {
        found.push_back(line);
      }
    }
    return found;
  }

  std::vector<std::string> lines;
  std::function<void(const Message&)> onMessage;

 private:
  static std::string name(const Location* location) { return location ? location->getId() : "null"; }
  static std::string tile(const Coordinate& tile) { return std::to_string(tile.x) + "," + std::to_string(tile.y); }
};

/// The UI harness with the authored world map loaded, its tile map, and the map's locations
/// placed as a layer would place them (each on the cell under its icon's centre), listening on
/// the bus. A layer made here runs an empty world-map quest file, not the game's. The start
/// creators are restored afterwards.
class WorldMapUiTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();
    // The game's opening quest would show, lock and fade in places on every layer.
    m_quests.write("data/quests/worldmap/main.xml", "<questdb/>\n");
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    m_searchPaths = files->getSearchPaths();
    std::vector<std::string> paths{m_quests.path()};
    paths.insert(paths.end(), m_searchPaths.begin(), m_searchPaths.end());
    files->setSearchPaths(paths);
    WorldMapData::purgeInstance();
    GeneratedMapDataCache::clear();
    m_savedCreators = Location::getStartCreators();
    data = WorldMapData::getInstance();
    ASSERT_TRUE(data->hasGrid());
    const gx::GxSize size(static_cast<float>(data->getPictureWidth()), static_cast<float>(data->getPictureHeight()));
    tileMap = WorldTileMap::create(data, size, size);
    tileMap->retain();
    for (const WorldMapLocationData& locationData : data->getLocations()) {
      Location* location = place(locationData, Location::kKindFixed);
      location->setTile(tileMap->tileAtPicturePoint(
          {static_cast<float>(locationData.x + 61), static_cast<float>(locationData.y - 61)}));
    }
  }
  void TearDown() override {
    for (Location* location : locations) {
      location->unregisterFromMessages();
      location->release();
    }
    locations.clear();
    if (tileMap) tileMap->release();
    Location::setStartCreators(m_savedCreators);
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
    WorldMapData::purgeInstance();
    GeneratedMapDataCache::clear();
    PopupTest::TearDown();
  }

  /// A location of the layer double, retained and listening.
  Location* place(const WorldMapLocationData& locationData, int kind) {
    Location* location = Location::create(nullptr, locationData, kind);
    location->retain();
    location->registerForMessages();
    locations.push_back(location);
    return location;
  }
  Location* find(const std::string& name) const {
    for (Location* location : locations) {
      if (location->getId() == name) return location;
    }
    return nullptr;
  }
  /// An encounter location on the tile, as the layer makes it for message 151.
  Location* encounterAt(const Coordinate& tile, const GeneratedMapData::Handle& encounter, int difficulty = 7) {
    WorldMapLocationData encounterData;
    encounterData.name = "RANDOM_ENCOUNTER";
    Location* location = place(encounterData, Location::kKindEncounter);
    location->setTile(tile);
    location->setGeneratedData(encounter);
    location->addOverride("", "", 1, difficulty);
    return location;
  }
  void partyAt(const Coordinate& tile) { PlayerProfile::getInstance()->setWorldMapMarker(tile); }

  WorldMapData* data = nullptr;
  WorldTileMap* tileMap = nullptr;
  std::vector<Location*> locations;  ///< retained

 private:
  Location::StartCreators m_savedCreators;
  gxtest::TempDir m_quests;
  std::vector<std::string> m_searchPaths;
};

}  // namespace vorrak::test

#endif
