#include <set>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "WorldMapTestSupport.h"
#include "core/ChunkPayloadReader.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "worldmap/GeneratedMapData.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldTerrain.h"

namespace vorrak::test {
namespace {

// Encounter rows (ids in order): 1 a full row of 12 fields, 2 a row of 8, 3 a row of 13 that
// starts the group "pack", 4 a row whose group " none " is none and whose keys are mixed-case,
// 5 a row whose group is "-", 6 the second row of "pack". Three lines are skipped.
const char* const kEncounters =
    "# terrain;level;player;quest;rules;icon;picture;overlay;name;description;min;max;group;keys\n"
    " Normal ; lvl_a ; 2 ; quest_a.xml ; special.properties ; icon_a ; pic_a ; over_a ; T_A ; T_A_DESC ; 3 ; 9\n"
    "Forest;lvl_b;0;;;;;\n"
    "Snow;lvl_c;1x;;;;;;;;;;pack\n"
    "short;;;\n"
    " ;lvl_x;0;;;;;\n"
    "Mountain;lvl_d;0;;;;;;;;;; none ;Forest; NIGHT ;;\n"
    "\n"
    "River;lvl_e;0;;;;;;;;;;-;\n"
    "snow;lvl_f;0;;;;;;;;;;pack;k1\n";
// Event rows: 1 and 2 the group "pack" of the event table, 3 alone.
const char* const kEvents =
    "# events\n"
    "Normal;ev_a;0;qa;;;;;;;;;pack\n"
    "\n"
    "Corrupted;ev_b;0;qb;;;;;;;;;pack;Grün\n"
    "Forest;ev_c;0;qc;;;;;;;;;|\n";

class GeneratedMapDataTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    writeResource("data/rules/common_level.properties", "RevivesEnabled = 1\n");
    writeResource("data/rules/special.properties", "RevivesEnabled = 0\n");
  }
  /// Writes both tables and loads them; answers the log.
  std::string loadTables(const std::string& encounters = kEncounters, const std::string& events = kEvents) {
    writeResource(GeneratedMapData::kEncounterTable, encounters);
    writeResource(GeneratedMapData::kEventTable, events);
    return gxtest::captureStdout([&] { m_loaded = GeneratedMapData::loadTables(); });
  }
  static GeneratedMapData::Handle row(size_t index) { return GeneratedMapDataCache::getAll().at(index); }
  static std::vector<int> offeredIds(int kind) {
    std::vector<int> ids;
    for (const auto& data : GeneratedMapDataCache::findAll(
             [kind](const GeneratedMapData::Handle& row) { return row->getKind() == kind; })) {
      ids.push_back(data->getId());
    }
    return ids;
  }

  bool m_loaded = false;
};

TEST_F(GeneratedMapDataTest, RowsBecomeGeneratedMapsOfTheirTable) {
  const std::string log = loadTables();
  ASSERT_TRUE(m_loaded) << log;
  ASSERT_EQ(GeneratedMapDataCache::getAll().size(), 9u);

  const GeneratedMapData& full = *row(0);
  EXPECT_EQ(full.getKind(), GeneratedMapData::kKindEncounter);
  EXPECT_EQ(full.getId(), 1);
  EXPECT_EQ(full.getTerrain(), kTerrainNormal);
  EXPECT_EQ(full.getLevelId(), "lvl_a");
  EXPECT_EQ(full.getValue3(), 2);
  EXPECT_EQ(full.getQuestFileName(), "quest_a.xml");
  EXPECT_EQ(full.getQuestFilePath(), "data/quests/ingame/quest_a.xml");
  EXPECT_EQ(full.getIcon(), "icon_a");
  EXPECT_EQ(full.getIconPath(), "");
  EXPECT_EQ(full.getIconPath2(), "gfx/worldmap/worldmap_other_icons_graphics/pic_a");
  EXPECT_EQ(full.getIconPath3(), "gfx/worldmap/worldmap_other_icons_graphics/over_a");
  EXPECT_EQ(full.getNameKey(), "T_A");
  EXPECT_EQ(full.getDescriptionKey(), "T_A_DESC");
  EXPECT_EQ(full.getMinimumLevel(), 3);
  EXPECT_EQ(full.getMaximumLevel(), 9);
  EXPECT_EQ(full.getGameRules().getProperties().getInt("RevivesEnabled", -1), 0);
  EXPECT_EQ(full.getGroup(), nullptr);
  EXPECT_TRUE(full.getCharacterIds().empty());

  struct RowCase {
    size_t index;
    int id;
    int terrain;
    const char* group;  ///< "" for none
    std::set<std::string> keys;
  };
  const std::vector<RowCase> cases = {
      {1, 2, kTerrainForest, "", {}},                     // 8 fields: no group, no keys
      {2, 3, kTerrainSnow, "pack", {}},                   // 13 fields: a group, no keys
      {3, 4, kTerrainMountain, "", {"forest", "night"}},  // " none " is no group; keys lowered
      {4, 5, kTerrainRiver, "", {}},                      // "-" is no group
      {5, 6, kTerrainNormal, "pack", {"k1"}},             // "snow" is no terrain name
  };
  for (const RowCase& test : cases) {
    SCOPED_TRACE(test.index);
    const GeneratedMapData& data = *row(test.index);
    EXPECT_EQ(data.getId(), test.id);
    EXPECT_EQ(data.getTerrain(), test.terrain);
    EXPECT_EQ(data.getGroup() ? data.getGroup()->getName() : "", test.group);
    EXPECT_EQ(data.getCharacterIds(), test.keys);
    EXPECT_EQ(data.getGameRules().getProperties().getInt("RevivesEnabled", -1), 1);
    EXPECT_EQ(data.getQuestFilePath(), "");
  }
  EXPECT_EQ(row(2)->getValue3(), 1);

  // The event table counts from 1 again; its lines are numbered without the empty ones.
  EXPECT_EQ(row(6)->getKind(), GeneratedMapData::kKindEvent);
  EXPECT_EQ(row(6)->getId(), 1);
  EXPECT_EQ(row(8)->getId(), 3);
  EXPECT_EQ(row(8)->getGroup(), nullptr);
  EXPECT_EQ(gxtest::countOf(log, "Detected non ASCII char in: 'grün', event_table.csv line 3"), 1) << log;
  EXPECT_EQ(row(7)->getCharacterIds(), (std::set<std::string>{"grün"}));
}

// Groups are told apart by kind: the "pack" of each table is its own group.
TEST_F(GeneratedMapDataTest, GroupsOfBothTablesAreApart) {
  loadTables();
  const auto encounters = GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "pack");
  const auto events = GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEvent, "pack");
  ASSERT_NE(encounters, nullptr);
  ASSERT_NE(events, nullptr);
  EXPECT_NE(encounters, events);
  EXPECT_EQ(encounters->getIds(), (std::vector<int>{3, 6}));
  EXPECT_EQ(events->getIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(GeneratedMapDataCache::getGroups().size(), 2u);
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "Pack"), nullptr);
}

// Only a group's current row is offered; the index moves on, never past the last row; a saved
// index past the rows offers the last one, a negative one the first.
TEST_F(GeneratedMapDataTest, AGroupOffersOneRowAtATime) {
  loadTables();
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEncounter), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEvent), (std::vector<int>{1, 3}));
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEncounter), (std::vector<int>{1, 2, 4, 5, 6}));
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "pack")->getCurrentIndex(), 1);
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEvent), (std::vector<int>{1, 3}));
  GeneratedMapDataCache::advanceGroup("nothing", GeneratedMapData::kKindEncounter);

  for (const auto& [index, offered] : std::vector<std::pair<int16_t, int>>{{7, 2}, {-1, 1}, {0, 1}}) {
    SCOPED_TRACE(index);
    GeneratedMapDataCache::restoreGroups({{GeneratedMapData::kKindEvent, "pack", index}});
    EXPECT_EQ(offeredIds(GeneratedMapData::kKindEvent), (std::vector<int>{offered, 3}));
  }
  // From a damaged index below the first row a battle still moves the group on.
  GeneratedMapDataCache::restoreGroups({{GeneratedMapData::kKindEvent, "pack", -4}});
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEvent);
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEvent), (std::vector<int>{2, 3}));
}

TEST_F(GeneratedMapDataTest, LookupsFindOfferedRowsOnly) {
  loadTables();
  EXPECT_EQ(GeneratedMapDataCache::getEncounterForID(0), nullptr);
  EXPECT_EQ(GeneratedMapDataCache::getEncounterForID(2)->getLevelId(), "lvl_b");
  EXPECT_EQ(GeneratedMapDataCache::getEncounterForID(6), nullptr);
  EXPECT_EQ(GeneratedMapDataCache::getEncounterForID(42), nullptr);

  std::string log = gxtest::captureStdout([] {
    EXPECT_EQ(GeneratedMapDataCache::getEventForID(0), nullptr);
    EXPECT_EQ(GeneratedMapDataCache::getEventForID(3)->getLevelId(), "ev_c");
  });
  EXPECT_TRUE(log.empty()) << log;
  // A missing or not offered id falls back to the first offered event.
  for (int id : {2, 9}) {
    log = gxtest::captureStdout([id] { EXPECT_EQ(GeneratedMapDataCache::getEventForID(id)->getLevelId(), "ev_a"); });
    EXPECT_EQ(gxtest::countOf(log, "missing worldevent for given id!"), 1) << id;
  }
  std::set<std::string> drawn;
  for (int i = 0; i < 30; ++i) drawn.insert(GeneratedMapDataCache::getRandomEvent()->getLevelId());
  EXPECT_EQ(drawn, (std::set<std::string>{"ev_a", "ev_c"}));
}

TEST_F(GeneratedMapDataTest, WithoutEventsTheEventLookupsAnswerNull) {
  loadTables(kEncounters, "# none yet\n");
  std::string log = gxtest::captureStdout([] { EXPECT_EQ(GeneratedMapDataCache::getEventForID(1), nullptr); });
  EXPECT_EQ(gxtest::countOf(log, "missing worldevent for given id!"), 1);
  log = gxtest::captureStdout([] { EXPECT_EQ(GeneratedMapDataCache::getRandomEvent(), nullptr); });
  EXPECT_EQ(gxtest::countOf(log, "missing all worldevents!"), 1);
}

// A table that cannot be read fails the load; without the encounter table the event table is
// not read at all. Once rows are there, loading again changes nothing.
TEST_F(GeneratedMapDataTest, AMissingTableFailsTheLoad) {
  writeResource(GeneratedMapData::kEventTable, kEvents);
  gxtest::captureStdout([] { EXPECT_FALSE(GeneratedMapData::loadTables()); });
  EXPECT_TRUE(GeneratedMapDataCache::getAll().empty());

  writeResource(GeneratedMapData::kEncounterTable, kEncounters);
  writeResource(GeneratedMapData::kEventTable, "");
  gxtest::captureStdout([] { EXPECT_FALSE(GeneratedMapData::loadTables()); });
  EXPECT_EQ(GeneratedMapDataCache::getAll().size(), 6u);

  writeResource(GeneratedMapData::kEventTable, kEvents);
  EXPECT_TRUE(GeneratedMapData::loadTables());
  EXPECT_EQ(GeneratedMapDataCache::getAll().size(), 6u);
}

TEST(GeneratedMapDataLevelTest, FitsLevelHonoursTheSetBoundsOnly) {
  struct LevelCase {
    int minimum;
    int maximum;
    int level;
    bool fits;
  };
  const std::vector<LevelCase> cases = {{0, 0, 1, true},  {0, 0, 50, true},  {5, 0, 4, false},   {5, 0, 5, true},
                                        {5, 0, 50, true}, {0, 10, 10, true}, {0, 10, 11, false}, {3, 4, 2, false},
                                        {3, 4, 3, true},  {3, 4, 5, false}};
  for (const LevelCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.minimum << ".." << test.maximum << " at " << test.level);
    GeneratedMapData data;
    data.setLevelRange(test.minimum, test.maximum);
    EXPECT_EQ(data.fitsLevel(DifficultyData(test.level)), test.fits);
  }
}

GeneratedMapData::Handle fullRecord() {
  auto data = std::make_shared<GeneratedMapData>();
  data->setId(70000);
  data->setTerrain(kTerrainAngel);
  data->setLevelId("ford_of_ash");
  data->setQuestFileName("q.xml");
  data->setPicture("pic");
  data->setOverlayPicture("over");
  data->setNameKey("T_N");
  data->setDescriptionKey("T_D");
  data->setIcon("icon");
  data->setLevelRange(4, 12);
  data->setKind(GeneratedMapData::kKindEvent);
  data->setKeys({"b", "a", "night"});
  data->setStartingPlayer(1);
  data->loadRules("");
  return data;
}

TEST_F(GeneratedMapDataTest, TheStreamRecordRoundTrips) {
  const GeneratedMapData::Handle written = fullRecord();
  written->setGroup(std::make_shared<GeneratedMapDataGroup>(2, "g", 0));
  DataChunk* chunk = DataChunk::create(kWorldEventsChunk, 0);
  written->write(*chunk->getOutputStream());
  const std::string payload = chunk->getPayload();
  // id, terrain, seven strings (33 bytes of text), three shorts, the key count, three keys in
  // set order, the starting player.
  EXPECT_EQ(payload.size(), 4u + 2u + (7u * 4u + 33u) + 3u * 2u + 2u + (5u + 5u + 9u) + 2u);
  EXPECT_EQ(payload.substr(0, 6), std::string("\x00\x01\x11\x70\x00\x0b", 6));

  ChunkPayloadReader reader(payload);
  GeneratedMapData read;
  read.setGroup(written->getGroup());
  ASSERT_TRUE(read.read(reader));
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_EQ(read.getId(), 70000);
  EXPECT_EQ(read.getTerrain(), kTerrainAngel);
  EXPECT_EQ(read.getLevelId(), "ford_of_ash");
  EXPECT_EQ(read.getQuestFileName(), "q.xml");
  EXPECT_EQ(read.getPicture(), "pic");
  EXPECT_EQ(read.getOverlayPicture(), "over");
  EXPECT_EQ(read.getNameKey(), "T_N");
  EXPECT_EQ(read.getDescriptionKey(), "T_D");
  EXPECT_EQ(read.getIcon(), "icon");
  EXPECT_EQ(read.getMinimumLevel(), 4);
  EXPECT_EQ(read.getMaximumLevel(), 12);
  EXPECT_EQ(read.getKind(), GeneratedMapData::kKindEvent);
  EXPECT_EQ(read.getCharacterIds(), (std::set<std::string>{"a", "b", "night"}));
  EXPECT_EQ(read.getValue3(), 1);
  EXPECT_EQ(read.getGroup(), nullptr);
  EXPECT_TRUE(read.getGameRules().getProperties().getTable().empty());
}

TEST_F(GeneratedMapDataTest, ACutOrOverlongRecordIsRefused) {
  DataChunk* chunk = DataChunk::create(kWorldEventsChunk, 0);
  fullRecord()->write(*chunk->getOutputStream());
  const std::string payload = chunk->getPayload();
  for (size_t cut : {size_t{0}, size_t{5}, payload.size() / 2, payload.size() - 1}) {
    SCOPED_TRACE(cut);
    ChunkPayloadReader reader(payload.substr(0, cut));
    GeneratedMapData read;
    const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(read.read(reader)); });
    EXPECT_EQ(gxtest::countOf(log, "Generated maps:"), 1) << log;
  }
  // A key count that the rest of the payload cannot hold.
  std::string overlong = payload;
  const size_t countAt = 4 + 2 + (7 * 4 + 33) + 3 * 2;
  overlong[countAt] = '\xff';
  overlong[countAt + 1] = '\xff';
  ChunkPayloadReader reader(overlong);
  GeneratedMapData read;
  const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(read.read(reader)); });
  EXPECT_NE(log.find("65535 keys"), std::string::npos) << log;
}

// The group block written and read back, and the progress of a group read while the tables
// are loaded: the group keeps its rows, so it can still move on (it used to lose them and
// move to index -1).
TEST_F(GeneratedMapDataTest, TheGroupBlockRestoresProgressIntoLoadedGroups) {
  loadTables();
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEvent);
  DataChunk* chunk = DataChunk::create(kPlayerProfileChunk, 0);
  GeneratedMapData::saveState(*chunk->getOutputStream());
  EXPECT_EQ(chunk->getPayload().size(), 2u + 2u * (2u + 4u + 4u + 2u));

  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  ChunkPayloadReader reader(chunk->getPayload());
  ASSERT_TRUE(GeneratedMapData::loadState(reader));
  const auto encounters = GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "pack");
  const auto events = GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEvent, "pack");
  EXPECT_EQ(encounters->getCurrentIndex(), 0);
  EXPECT_EQ(events->getCurrentIndex(), 1);
  EXPECT_EQ(encounters->getIds(), (std::vector<int>{3, 6}));
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  EXPECT_EQ(encounters->getCurrentIndex(), 1);
  EXPECT_EQ(encounters->getCurrentId(), 6);
  EXPECT_EQ(GeneratedMapDataCache::getGroups().size(), 2u);
}

TEST_F(GeneratedMapDataTest, ABadGroupBlockChangesNothing) {
  loadTables();
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEvent);
  const std::vector<std::string> blocks = {std::string(), std::string("\x00", 1), std::string("\x00\x05\x00\x01", 4),
                                           std::string("\x00\x01\x00\x02\x00\x00\x00\x09pa", 10)};
  for (const std::string& block : blocks) {
    SCOPED_TRACE(block.size());
    ChunkPayloadReader reader(block);
    const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(GeneratedMapData::loadState(reader)); });
    EXPECT_EQ(gxtest::countOf(log, "Generated maps:"), 1) << log;
    EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEvent, "pack")->getCurrentIndex(), 1);
  }
}

// Progress goes into the profile's user save and comes back from it with the next load.
TEST_F(GeneratedMapDataTest, ProgressRoundTripsThroughTheUserSave) {
  loadTables();
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  ASSERT_NE(PlayerProfile::getInstance()->save(), nullptr);

  PlayerProfile* read = PlayerProfile::create(nullptr);
  ASSERT_EQ(read->getGeneratedMaps().size(), 2u);
  GeneratedMapDataCache::clear();
  loadTables();
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "pack")->getCurrentIndex(), 1);
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEvent, "pack")->getCurrentIndex(), 0);
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEncounter), (std::vector<int>{1, 2, 4, 5, 6}));
}

// A profile read anew from a save bundle brings its own progress into the loaded groups.
TEST_F(GeneratedMapDataTest, AnAppliedSaveBundleBringsItsProgress) {
  loadTables();
  GeneratedMapDataCache::advanceGroup("pack", GeneratedMapData::kKindEncounter);
  PlayerProfile* bundled = PlayerProfile::create(nullptr);
  bundled->getGeneratedMaps() = {{GeneratedMapData::kKindEvent, "pack", 1}};
  const Message applied(kMsgSaveBundleApplied);
  GameEventDispatcher::getInstance()->dispatch(&applied);
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEncounter, "pack")->getCurrentIndex(), 0);
  EXPECT_EQ(GeneratedMapDataCache::findGroup(GeneratedMapData::kKindEvent, "pack")->getCurrentIndex(), 1);
  EXPECT_EQ(offeredIds(GeneratedMapData::kKindEvent), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace vorrak::test
