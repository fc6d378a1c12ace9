/*
 * Runs a WorldEventHandler on the built world map and checks which events it makes, where they
 * stand and how its record is saved and read back. The fixture sets real locations on their tiles,
 * while a recording listener makes the event locations the handler asks for, so tests can compare
 * the handler's list with what the listener saw. The outcome depends on the seeded global random
 * generator and on the rows in the static GeneratedMapDataCache, which have to be there before the
 * handler fills itself.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "WorldMapTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/RandomGenerator.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/WorldEventHandler.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldTileMap.h"

namespace vorrak::test {
namespace {

// The layer's part, recorded: it makes event locations (kind 3) on their tiles and knows the
// map's locations by name.
class RecordingEventListener : public WorldEventListener {
 public:
  ~RecordingEventListener() override {
    for (Location* location : m_made) location->release();
    if (m_namesake) m_namesake->release();
  }
  Location* createEventLocation(const Coordinate& tile, const GeneratedMapData::Handle& data, const std::string& name,
                                const std::string& icon, int difficultyIndex) override {
    WorldMapLocationData locationData;
    locationData.name = name;
    locationData.icon = icon;
    Location* location = Location::create(nullptr, locationData, 3);
    // The listener keeps its own reference until its destructor, so pointers in created and
    // removed can still be read after the handler lets an event go.
    location->retain();
    location->setTile(tile);
    location->setGeneratedData(data);
    location->setDifficultyIndex(difficultyIndex);
    m_made.push_back(location);
    created.push_back(location);
    return location;
  }
  // Only notes the call. The location stays in m_made, so findLocationByName still finds it and
  // its name goes on counting as taken.
  void removeEventLocation(Location* location) override { removed.push_back(location); }
  Location* findLocationByName(const std::string& name) const override {
    if (takenNames.count(name) != 0) {
      // One shared location answers for all the taken names; its own id is not the name asked for.
      // It is made on first use, which is why the field is mutable.
      if (!m_namesake) {
        m_namesake = Location::create(nullptr, WorldMapLocationData(), 1);
        m_namesake->retain();
      }
      return m_namesake;
    }
    for (Location* location : m_made) {
      if (location->getId() == name) return location;
    }
    return nullptr;
  }

  std::vector<Location*> created;
  std::vector<Location*> removed;
  std::set<std::string> takenNames;

 private:
  std::vector<Location*> m_made;
  mutable Location* m_namesake = nullptr;  ///< answers for the taken names
};

class WorldEventHandlerTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    useBuiltResources();
    m_data = WorldMapData::getInstance();
    ASSERT_TRUE(m_data->hasGrid());
    m_tileMap = WorldTileMap::create(m_data, {512, 384}, {1024, 768});
    m_tileMap->retain();
    for (const WorldMapLocationData& data : m_data->getLocations()) {
      // The retain is matched in TearDown. With x 100 and y 200 in the data, the tile lies under
      // picture point (161, 139).
      Location* location = Location::create(nullptr, data, 1);
      location->retain();
      // A location stands on the cell under its icon's centre.
      location->setTile(
          m_tileMap->tileAtPicturePoint({static_cast<float>(data.x + 61), static_cast<float>(data.y - 61)}));
      m_locations.push_back(location);
    }
    RandomGenerator::getGlobal() = RandomGenerator(5);
  }
  void TearDown() override {
    for (Location* location : m_locations) location->release();
    m_tileMap->release();
    WorldMapTest::TearDown();
  }

  /// Events of the given terrains, each with its own level and quest file unless given.
  static void events(const std::string& table) {
    // Rows of an earlier table must go first, or they would be candidates too and the expected
    // counts would not hold.
    GeneratedMapDataCache::clear();
    GeneratedMapDataCache::readTable(table, GeneratedMapData::kKindEvent, "event_table.csv");
  }
  // Sets the tile map and the locations on each call. Tests that use m_handler directly get it as
  // it was left, which is how the case without a tile map is reached.
  WorldEventHandler& handler() {
    m_handler.setTileMap(m_tileMap);
    m_handler.setLocations(&m_locations);
    return m_handler;
  }
  /// A cell an event may take: its terrain, off the border, away from every location.
  void expectFreeTile(const Location* event) const {
    const Coordinate tile = event->getTile();
    SCOPED_TRACE(testing::Message() << event->getGeneratedData()->getLevelId() << " at " << tile);
    EXPECT_EQ(m_tileMap->getTerrain(tile), event->getGeneratedData()->getTerrain());
    // The border differs from side to side: on the 32 by 24 grid, x may run from 8 to 24 and y
    // from 9 to 19.
    EXPECT_GE(tile.x, 8);
    EXPECT_LT(tile.x, m_data->getGridWidth() - 7);
    EXPECT_GE(tile.y, 9);
    EXPECT_LT(tile.y, m_data->getGridHeight() - 4);
    for (const Location* location : m_locations) {
      // Being more than 4 cells away on one axis is enough. With a location at (12, 13), the cell
      // (17, 13) is free while (16, 17) is not.
      EXPECT_TRUE(std::abs(location->getTile().x - tile.x) > 4 || std::abs(location->getTile().y - tile.y) > 4)
          << location->getId();
    }
  }

  WorldMapData* m_data = nullptr;
  WorldTileMap* m_tileMap = nullptr;
  std::vector<Location*> m_locations;
  // Declared before m_handler, which is given its address, so it still exists when the handler is
  // destroyed.
  RecordingEventListener m_listener;
  WorldEventHandler m_handler{&m_listener};
};

// The columns that matter here are terrain, level and, in fourth place, quest file. Five distinct
// rows are more than three, so a stop at three comes from the limit and not from a lack of rows.
const char* const kFiveEvents =
    "Normal;map_1;0;q1;;;;\nForest;map_2;0;q2;;;;\nCorrupted;map_3;0;q3;;;;\nNormal;map_4;0;q4;;;;\nForest;map_5;0;q5;;"
    ";;\n";

// Generation fills up to three events, each on a free tile of its terrain, and no more.
TEST_F(WorldEventHandlerTest, FillEventsStopsAtThreeOnFreeTiles) {
  events(kFiveEvents);
  EXPECT_TRUE(m_handler.isDisabled());
  handler().fillEvents();
  EXPECT_TRUE(m_listener.created.empty());

  // Enabling fills by itself: no fillEvents call stands between this and the three active events.
  handler().setDisabled(false);
  ASSERT_EQ(m_handler.getActiveEvents().size(), 3u);
  ASSERT_EQ(m_listener.created, m_handler.getActiveEvents());
  std::set<std::string> levels;
  for (const Location* event : m_handler.getActiveEvents()) {
    expectFreeTile(event);
    levels.insert(event->getGeneratedData()->getLevelId());
    EXPECT_EQ(event->getData().icon, "world_map_icons_aa_event");
    EXPECT_EQ(event->getId().rfind("event_", 0), 0u) << event->getId();
  }
  EXPECT_EQ(levels.size(), 3u);
  handler().fillEvents();
  EXPECT_EQ(m_listener.created.size(), 3u);

  // Regenerating, again and again, always places them on free tiles.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    const size_t removedBefore = m_listener.removed.size();
    handler().regenerateEvents();
    EXPECT_EQ(m_listener.removed.size(), removedBefore + 3);
    ASSERT_EQ(m_handler.getActiveEvents().size(), 3u);
    for (const Location* event : m_handler.getActiveEvents()) expectFreeTile(event);
  }
}

TEST_F(WorldEventHandlerTest, NothingIsMadeWithoutATileMapOrWhileDisabled) {
  events(kFiveEvents);
  m_handler.setDisabled(false);
  m_handler.fillEvents();
  EXPECT_TRUE(m_listener.created.empty());
  m_handler.setTileMap(m_tileMap);
  EXPECT_EQ(m_handler.generateNewEvent() != nullptr, true);
  m_handler.setDisabled(true);
  handler().fillEvents();
  // While disabled, regenerating does not even remove the one active event, so one stays made and
  // none removed.
  handler().regenerateEvents();
  EXPECT_EQ(m_listener.created.size(), 1u);
  EXPECT_TRUE(m_listener.removed.empty());
}

// Candidates whose terrain has no free tile are passed over; rows that share a level or a quest
// file with an active event wait until it is gone.
TEST_F(WorldEventHandlerTest, OnlyPlaceableAndDistinctEventsAppear) {
  struct TableCase {
    const char* name;
    const char* table;
    std::set<std::string> levels;  ///< the levels that may come up; as many events as there
  };
  // In the cases with two rows, what they share keeps the second out: a level, a quest file, an
  // empty quest file, or the group name g in the last column. In the group case only map_a may
  // appear.
  const std::vector<TableCase> cases = {
      {"no free snow or mountain tile",
       "Snow;map_s;0;qs;;;;\nMountain;map_m;0;qm;;;;\nNormal;map_n;0;qn;;;;\n",
       {"map_n"}},
      {"one level never twice at once", "Normal;same;0;qa;;;;\nForest;same;0;qb;;;;\n", {"same"}},
      {"one quest file never twice at once", "Normal;map_a;0;q;;;;\nForest;map_b;0;q;;;;\n", {"map_a", "map_b"}},
      {"no quest file is one name too", "Normal;map_a;0;;;;;\nForest;map_b;0;;;;;\n", {"map_a", "map_b"}},
      {"a group offers one row", "Normal;map_a;0;qa;;;;;;;;;g\nForest;map_b;0;qb;;;;;;;;;g\n", {"map_a"}},
  };
  for (const TableCase& test : cases) {
    SCOPED_TRACE(test.name);
    events(test.table);
    WorldEventHandler fresh(&m_listener);
    fresh.setTileMap(m_tileMap);
    fresh.setLocations(&m_locations);
    fresh.setDisabled(false);
    // One event per case, even where two levels are listed: either may be drawn, and it then shuts
    // out the other.
    ASSERT_EQ(fresh.getActiveEvents().size(), 1u);
    EXPECT_EQ(test.levels.count(fresh.getActiveEvents()[0]->getGeneratedData()->getLevelId()), 1u);
    expectFreeTile(fresh.getActiveEvents()[0]);
  }
}

TEST_F(WorldEventHandlerTest, NewEventsTakeTheLeastUsedDifficulty) {
  struct DifficultyCase {
    std::vector<int> active;
    int chosen;
  };
  // The least used of the indices 0 to 2 is chosen, and the lowest on a tie: {0, 0, 1, 2} gives
  // counts 2, 1, 1 and so 1. With no events the answer is 1, not 0, and an index outside the
  // range, such as 5, does not count.
  const std::vector<DifficultyCase> cases = {{{}, 1},           {{1, 2}, 0},          {{0, 1, 2}, 0},
                                             {{0, 0, 1, 2}, 1}, {{0, 1, 1, 2, 2}, 0}, {{1}, 0},
                                             {{0, 2}, 1},       {{5, 0, 1, 2}, 0}};
  for (const DifficultyCase& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.active));
    WorldEventHandler fresh(&m_listener);
    for (int index : test.active) {
      Location* event = Location::create(nullptr, WorldMapLocationData(), 3);
      event->setDifficultyIndex(index);
      fresh.addEvent(event);
    }
    EXPECT_EQ(fresh.chooseDifficultyIndex(), test.chosen);
  }
}

// A drawn name that a location of the map already has is drawn again.
TEST_F(WorldEventHandlerTest, EventNamesAreNotTakenTwice) {
  // Draws with the same seed and bound as the global generator will, so it foretells the first
  // three names.
  RandomGenerator probe(99);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back("event_" + std::to_string(probe.nextInt(INT_MAX)));
  RandomGenerator::getGlobal() = RandomGenerator(99);
  EXPECT_EQ(m_handler.makeEventName(), names[0]);
  // With the first two names taken, two draws are thrown away and the third one is returned.
  m_listener.takenNames = {names[0], names[1]};
  RandomGenerator::getGlobal() = RandomGenerator(99);
  EXPECT_EQ(m_handler.makeEventName(), names[2]);
}

TEST_F(WorldEventHandlerTest, TheRecordWithoutACustomEventIsFourBytes) {
  DataChunk* chunk = m_handler.toDataChunk();
  EXPECT_EQ(chunk->getType(), kWorldEventsChunk);
  EXPECT_EQ(chunk->getVersion(), 0);
  // The length is given because the bytes include zeros, at which a plain literal would end.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\x01\0\0", 4));

  WorldEventHandler read(&m_listener);
  // Enabled first, so that being disabled afterwards must come from the record.
  read.setDisabled(false);
  // Bytes after a record without a custom event are not read.
  chunk->setPayload(std::string("\0\x01\0\0garbage", 11));
  EXPECT_TRUE(read.fromDataChunk(chunk));
  EXPECT_TRUE(read.isDisabled());
  EXPECT_EQ(read.getCustomEvent(), nullptr);
}

// A quest's hand-made event is placed like the others but is no active event; it is saved with
// the handler and dropped when its location goes.
TEST_F(WorldEventHandlerTest, TheCustomEventRoundTrips) {
  // Works although the handler is still disabled; only the random events wait for enabling.
  Location* location = handler().generateCustomEvent({12, 13}, "ford_of_ash", "quest.xml", "pic", "over", "T_NAME",
                                                     "T_DESC", "icon_x", {"night", "pale"});
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->getTile(), (Coordinate{12, 13}));
  EXPECT_EQ(location->getDifficultyIndex(), 1);
  EXPECT_EQ(location->getData().icon, "world_map_icons_aa_event");
  EXPECT_TRUE(m_handler.getActiveEvents().empty());
  ASSERT_EQ(location->getGeneratedData(), m_handler.getCustomEvent());

  m_handler.setLocations(nullptr);
  m_handler.setDisabled(false);
  DataChunk* chunk = m_handler.toDataChunk();
  WorldEventHandler read(&m_listener);
  ASSERT_TRUE(read.fromDataChunk(chunk));
  // A new handler is disabled, so the enabled state was read from the record.
  EXPECT_FALSE(read.isDisabled());
  const GeneratedMapData::Handle& event = read.getCustomEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->getKind(), GeneratedMapData::kKindEvent);
  EXPECT_EQ(event->getId(), 0);
  EXPECT_EQ(event->getLevelId(), "ford_of_ash");
  EXPECT_EQ(event->getQuestFilePath(), "data/quests/ingame/quest.xml");
  EXPECT_EQ(event->getPicture(), "pic");
  EXPECT_EQ(event->getOverlayPicture(), "over");
  EXPECT_EQ(event->getNameKey(), "T_NAME");
  EXPECT_EQ(event->getDescriptionKey(), "T_DESC");
  EXPECT_EQ(event->getIcon(), "icon_x");
  EXPECT_EQ(event->getCharacterIds(), (std::set<std::string>{"night", "pale"}));

  m_handler.removeEvent(location);
  EXPECT_EQ(m_handler.getCustomEvent(), nullptr);
}

TEST_F(WorldEventHandlerTest, ADamagedRecordIsRefused) {
  handler().generateCustomEvent({12, 13}, "ford_of_ash", "", "", "", "", "", "", {});
  m_handler.setDisabled(false);
  const std::string payload = m_handler.toDataChunk()->getPayload();
  // Cuts of 0 and 3 end inside the four leading bytes, the other two inside the custom event.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, payload.size() - 1}) {
    SCOPED_TRACE(cut);
    DataChunk* chunk = DataChunk::create(kWorldEventsChunk, 0);
    chunk->setPayload(payload.substr(0, cut));
    WorldEventHandler read(&m_listener);
    const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(read.fromDataChunk(chunk)); });
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(read.getCustomEvent(), nullptr);
    // The disabled flag is applied before the custom event is read. A cut at 9 is refused but
    // still leaves the reader enabled, while 0 and 3 leave it in its initial disabled state.
    EXPECT_EQ(read.isDisabled(), cut < 4);
  }
  EXPECT_FALSE(m_handler.fromDataChunk(nullptr));
}

// With the authored map and tables, the world's events come up: each distinct level at most once.
TEST_F(WorldEventHandlerTest, TheAuthoredEventsComeUp) {
  ASSERT_TRUE(GeneratedMapData::loadTables());
  handler().setDisabled(false);
  // Three could be active, but the tables yield only two distinct levels, so the fill ends at two.
  ASSERT_EQ(m_handler.getActiveEvents().size(), 2u);
  std::set<std::string> levels;
  for (const Location* event : m_handler.getActiveEvents()) {
    expectFreeTile(event);
    levels.insert(event->getGeneratedData()->getLevelId());
  }
  EXPECT_EQ(levels, (std::set<std::string>{"ford_of_ash", "tutorial_crossing"}));
}

}  // namespace
}  // namespace vorrak::test
