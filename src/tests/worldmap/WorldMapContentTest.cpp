#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "WorldMapTestSupport.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "quests/QuestResultTarget.h"
#include "quests/Result.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapXMLparser.h"

namespace vorrak::test {
namespace {

class WorldMapContentTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    useBuiltResources();
  }
  static std::string builtFile(const std::string& path) {
    std::ifstream file(std::string(kBuiltResources) + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
};

// The campaign's map as the build made it: every terrain, a picture to show it, and the
// places of a new game with their icons, states and table rows.
TEST_F(WorldMapContentTest, TheBuiltMapHoldsTheCampaignsPlaces) {
  WorldMapData* data = WorldMapData::getInstance();
  ASSERT_TRUE(data->hasGrid());
  EXPECT_EQ(data->getGridWidth(), 32);
  EXPECT_EQ(data->getGridHeight(), 24);
  EXPECT_EQ(data->getPictureWidth(), 1024);
  EXPECT_EQ(data->getPictureHeight(), 768);
  EXPECT_EQ(data->getPictureName(), "worldmap/worldmap.png");
  EXPECT_EQ(builtFile("images-hd/" + data->getPictureName()).substr(1, 3), "PNG");
  std::set<int> kinds;
  for (const WorldMapTileData& tile : data->getTiles()) kinds.insert(tile.terrain);
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  const std::vector<std::string>& icons = WorldmapXMLparser::getIconList();
  EXPECT_EQ(icons.front(), "world_map_icons_aa_event");
  const std::string atlas = builtFile("gfx/worldmap/world_map_icons/world_map_icons_game.atlas");
  for (const std::string& icon : icons) EXPECT_NE(atlas.find("\n" + icon + "\n"), std::string::npos) << icon;

  WorldTileMap* map = WorldTileMap::create(data, {1024, 768}, {1024, 768});
  std::set<int> states;
  ASSERT_GE(data->getLocations().size(), 4u);
  for (const WorldMapLocationData& location : data->getLocations()) {
    SCOPED_TRACE(location.name);
    states.insert(location.state);
    EXPECT_FALSE(location.icon.empty());
    const FixedLocationData::Handle fixed = location.pickFixedData("MAP_NORMAL");
    ASSERT_NE(fixed, nullptr);
    // The location popup's picture.
    EXPECT_EQ(builtFile(fixed->getIconPath2()).substr(1, 3), "PNG") << fixed->getIconPath2();
    const Coordinate tile = map->tileAtPicturePoint({location.x + 61.0f, location.y - 61.0f});
    EXPECT_GE(map->getMovementCost(tile), 0);
  }
  EXPECT_EQ(states, (std::set<int>{1, 2, 3}));
  const WorldMapLocationData* start = data->getStartLocation();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->state, 1);
  EXPECT_EQ(map->tileAtPicturePoint({start->x + 61.0f, start->y - 61.0f}),
            (Coordinate{data->getStartX(), data->getStartY()}));
  const auto ford = std::find_if(data->getLocations().begin(), data->getLocations().end(),
                                 [](const WorldMapLocationData& location) { return location.name == "ford_of_ash"; });
  ASSERT_NE(ford, data->getLocations().end());
  EXPECT_NE(ford->pickFixedData("MAP_NIGHT"), nullptr);
}

TEST_F(WorldMapContentTest, TheTablesOfferEncountersAndEvents) {
  ASSERT_TRUE(GeneratedMapData::loadTables());
  std::multiset<int> encounterTerrains;
  std::set<std::string> keys;
  int events = 0;
  for (const GeneratedMapData::Handle& row : GeneratedMapDataCache::getAll()) {
    SCOPED_TRACE(row->getNameKey());
    EXPECT_FALSE(row->getLevelId().empty());
    EXPECT_TRUE(row->getGameRules().getProperties().hasKey("RevivesEnabled"));
    if (row->getKind() == GeneratedMapData::kKindEncounter) encounterTerrains.insert(row->getTerrain());
    if (row->getKind() == GeneratedMapData::kKindEvent) {
      ++events;
      for (const std::string& key : row->getCharacterIds()) keys.insert(key);
    }
  }
  EXPECT_EQ(encounterTerrains, (std::multiset<int>{kTerrainForest, kTerrainNormal, kTerrainSnow}));
  EXPECT_EQ(events, 3);
  EXPECT_FALSE(keys.empty());
  ASSERT_EQ(GeneratedMapDataCache::getGroups().size(), 2u);
  for (const GeneratedMapDataGroup::Handle& group : GeneratedMapDataCache::getGroups()) {
    EXPECT_EQ(group->getIds().size(), 2u) << group->getName();
  }
}

/// The world-map results a quest carries out, as lines.
class WorldMapResultLog : public QuestResultTarget {
 public:
  void showLocation(const std::string& location, bool animated) override { lines.push_back("show " + location); }
  void lockLocation(const std::string& location, const std::string& conversation) override {
    lines.push_back("lock " + location + " " + conversation);
  }
  void overrideLocation(const std::string& location, const std::string& map, const std::string& overrideId, int mode,
                        int difficulty) override {
    lines.push_back("override " + location + " " + map);
  }
  void startGeneratingWorldEvents(const std::string& subtitle) override { lines.push_back("events " + subtitle); }
  QuestHandler* getQuestHandler() const override { return nullptr; }
  std::vector<std::string> lines;
};

// The world map's opening quest names places, a map variant, a conversation and texts that all
// exist, in every language.
TEST_F(WorldMapContentTest, TheOpeningQuestNamesWhatTheGameHas) {
  std::unique_ptr<QuestDB> quests = QuestDB::create("data/quests/worldmap/main.xml");
  ASSERT_NE(quests, nullptr);
  const Quest* opening = quests->getQuest("worldmap_opening");
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->startKind, kQuestStartInstant);
  WorldMapResultLog target;
  for (const std::unique_ptr<Result>& result : opening->onStartedResults) result->execute(&target);
  EXPECT_EQ(target.lines,
            (std::vector<std::string>{"show shrine_of_dawn", "lock cinder_keep cinder_keep_gates",
                                      "override ford_of_ash MAP_NIGHT", "events T_WORLDMAP_SUBTITLE_EVENTS"}));

  const std::vector<WorldMapLocationData>& places = WorldMapData::getInstance()->getLocations();
  auto place = [&](const std::string& name) {
    const auto found = std::find_if(places.begin(), places.end(),
                                    [&](const WorldMapLocationData& location) { return location.name == name; });
    return found == places.end() ? nullptr : &*found;
  };
  ASSERT_NE(place("shrine_of_dawn"), nullptr);
  EXPECT_EQ(place("shrine_of_dawn")->state, 3) << "shown by the quest";
  ASSERT_NE(place("cinder_keep"), nullptr);
  ASSERT_NE(place("ford_of_ash"), nullptr);
  EXPECT_NE(place("ford_of_ash")->pickFixedData("MAP_NIGHT"), nullptr);

  Conversation* gates = quests->getConversation("cinder_keep_gates");
  ASSERT_NE(gates, nullptr);
  std::vector<std::string> keys{opening->title, "T_WORLDMAP_SUBTITLE_EVENTS"};
  for (const Statement& statement : gates->getStatements()) keys.push_back(statement.getText());
  EXPECT_EQ(keys.size(), 4u);
  for (const char* language : {"en", "de"}) {
    const std::string texts = builtFile(std::string("l10n/") + language + ".strings");
    for (const std::string& key : keys) {
      EXPECT_NE(texts.find("\"" + key + "\" ="), std::string::npos) << language << " " << key;
    }
  }
}

}  // namespace
}  // namespace vorrak::test
