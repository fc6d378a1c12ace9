#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <set>
#include <string>

#include "WorldMapTestSupport.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "quests/QuestResultTarget.h"
#include "quests/Result.h"
#include "quests/WorldMapObjectives.h"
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
  const std::string atlas = builtFile("gfx/worldmap/world_map_icons/world_map_icons.atlas");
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

/// What the world-map results of a quest do, as lines ("show NAME", "lock NAME CONVERSATION",
/// "override NAME MAP", "event X/Y MAP QUESTFILE BACKGROUND TITLE DESCRIPTION", "events SUBTITLE").
class WorldMapResultLog : public QuestResultTarget {
 public:
  void showLocation(const std::string& location, bool) override { lines.push_back("show " + location); }
  void lockLocation(const std::string& location, const std::string& conversation) override {
    lines.push_back("lock " + location + " " + conversation);
  }
  void overrideLocation(const std::string& location, const std::string& map, const std::string&, int, int) override {
    lines.push_back("override " + location + " " + map);
  }
  void generateWorldEvent(const Coordinate& position, const std::string& mapId, const std::string& questFile,
                          const std::string& background, const std::string&, const std::string& title,
                          const std::string& description, const std::string&, const std::set<std::string>&) override {
    lines.push_back("event " + std::to_string(position.x) + "/" + std::to_string(position.y) + " " + mapId + " " +
                    questFile + " " + background + " " + title + " " + description);
  }
  void startGeneratingWorldEvents(const std::string& subtitle) override { lines.push_back("events " + subtitle); }
  std::vector<std::string> lines;
};

/// The words after `prefix` in `text` (up to a closing parenthesis), or empty when it does not
/// begin with it.
std::string campaignTextAfter(const std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string rest = text.substr(prefix.size());
  if (!rest.empty() && rest.back() == ')') rest.pop_back();
  return rest;
}

bool campaignListHas(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::string> campaignWords(const std::string& line) {
  std::istringstream stream(line);
  return std::vector<std::string>(std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>());
}

/// The campaign's quests, walked from the instant ones along every quest a result starts, with
/// what their objectives and results name.
struct CampaignWalk {
  std::vector<std::string> reached;  ///< quest ids in the order they are first started
  std::vector<std::string> missingQuests;
  std::vector<std::string> completed;  ///< "location map" of every "complete" objective
  std::set<std::string> clicked;       ///< the locations of "location-clicked"
  std::set<std::string> tags;  ///< the objectives' tags and the presentation results'
  std::set<std::string> conversations;
  std::set<std::string> textKeys;
  std::set<std::string> characters;
  std::vector<std::string> mapLines;  ///< the world-map results' lines
};

CampaignWalk walkCampaign(const QuestDB& quests) {
  CampaignWalk walk;
  std::vector<const Quest*> open;
  auto reach = [&](const std::string& id) {
    if (campaignListHas(walk.reached, id)) return;
    const Quest* quest = quests.getQuest(id);
    if (!quest) {
      walk.missingQuests.push_back(id);
      return;
    }
    walk.reached.push_back(id);
    open.push_back(quest);
  };
  for (const std::unique_ptr<Quest>& quest : quests.getQuests()) {
    if (quest->startKind == kQuestStartInstant) reach(quest->id);
  }
  while (!open.empty()) {
    const Quest* quest = open.front();
    open.erase(open.begin());
    walk.textKeys.insert(quest->title);
    if (!quest->description.empty()) walk.textKeys.insert(quest->description);
    for (const std::unique_ptr<Objective>& objective : quest->objectives) {
      if (const auto* complete = dynamic_cast<const ObjectiveCompleteMap*>(objective.get())) {
        walk.tags.insert(complete->hasMarker() ? "complete" : "complete without marker");
        walk.completed.push_back(complete->getLocationName() + " " + complete->getMapName());
      } else if (const auto* events = dynamic_cast<const ObjectiveDoEvents*>(objective.get())) {
        walk.tags.insert(events->getKind() == ObjectiveDoEvents::kEncounters ? "do-event encounter"
                                                                                      : "do-event event");
      } else if (const auto* clicked = dynamic_cast<const ObjectiveLocationInteraction*>(objective.get())) {
        walk.tags.insert("location-clicked");
        walk.clicked.insert(clicked->getLocationName());
      } else if (dynamic_cast<const ObjectiveCameraFinished*>(objective.get())) {
        walk.tags.insert("worldmap-camera-finished");
      } else if (dynamic_cast<const ObjectiveMaxLevelReached*>(objective.get())) {
        walk.tags.insert("max-level-reached");
      } else {
        walk.tags.insert("other: " + objective->describe());
      }
    }
    WorldMapResultLog target;
    for (const auto* list : {&quest->onStartedResults, &quest->onSuccessResults, &quest->results}) {
      for (const std::unique_ptr<Result>& result : *list) {
        const std::string text = result->describe();
        std::string named;
        if (!(named = campaignTextAfter(text, "Result: start-quest ")).empty()) {
          reach(named);
        } else if (!(named = campaignTextAfter(text, "Result: start-conversation (")).empty()) {
          walk.conversations.insert(named);
        } else if (!(named = campaignTextAfter(text, "Result: message (")).empty() ||
                   !(named = campaignTextAfter(text, "Result: show-popup (")).empty()) {
          walk.textKeys.insert(named);
          walk.tags.insert(text.substr(8, text.find(' ', 8) - 8));
        } else if (!(named = campaignTextAfter(text, "Result: unlock-character ")).empty()) {
          walk.characters.insert(named);
        } else {
          result->execute(&target);
        }
      }
    }
    walk.mapLines.insert(walk.mapLines.end(), target.lines.begin(), target.lines.end());
  }
  return walk;
}

// The campaign's quests lead from Greywatch through every place of the map to the Ashen Gate,
// and everything they name is there: quests, places and their map variants, levels and quest
// files, conversations with their portraits, the role-2 character and the texts in every language.
TEST_F(WorldMapContentTest, TheCampaignsQuestsLeadThroughEveryPlaceAndNameWhatTheGameHas) {
  std::unique_ptr<QuestDB> quests = QuestDB::create("data/quests/worldmap/main.xml");
  ASSERT_NE(quests, nullptr);
  NameTableSet tables;
  LevelData::loadAllFiles(tables);
  CampaignWalk walk = walkCampaign(*quests);

  EXPECT_TRUE(walk.missingQuests.empty()) << "started but not written: " << ::testing::PrintToString(walk.missingQuests);
  for (const std::unique_ptr<Quest>& quest : quests->getQuests()) {
    EXPECT_TRUE(campaignListHas(walk.reached, quest->id)) << quest->id << " is never started";
  }
  EXPECT_EQ(walk.tags,
            (std::set<std::string>{"complete", "complete without marker", "do-event encounter", "do-event event",
                                   "location-clicked", "max-level-reached", "message", "show-popup",
                                   "worldmap-camera-finished"}));
  EXPECT_EQ(walk.clicked, (std::set<std::string>{"cinder_keep", "event"}));

  // The places in the order the campaign's quests ask for them: Greywatch first, the gate last,
  // every place of the map on the way.
  std::vector<std::string> order;
  for (const std::string& line : walk.completed) order.push_back(campaignWords(line).front());
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "greywatch");
  EXPECT_EQ(order.back(), "ashen_gate");
  const WorldMapData* data = WorldMapData::getInstance();
  ASSERT_GE(data->getLocations().size(), 8u);
  std::set<std::string> hidden;
  for (const WorldMapLocationData& location : data->getLocations()) {
    EXPECT_TRUE(campaignListHas(order, location.name)) << location.name << " is never asked for";
    if (location.state != 1) hidden.insert(location.name);
  }
  auto place = [&](const std::string& name) -> const WorldMapLocationData* {
    for (const WorldMapLocationData& location : data->getLocations()) {
      if (location.name == name) return &location;
    }
    return nullptr;
  };

  // Every place and variant a quest names has its row, its level and its quest file.
  std::set<std::string> shown;
  std::vector<std::string> variants = walk.completed;
  for (const std::string& line : walk.mapLines) {
    SCOPED_TRACE(line);
    const std::vector<std::string> parts = campaignWords(line);
    if (parts[0] == "show" || parts[0] == "lock" || parts[0] == "override") {
      ASSERT_NE(place(parts[1]), nullptr);
      if (parts[0] == "show") shown.insert(parts[1]);
      if (parts[0] == "lock") EXPECT_NE(quests->getConversation(parts[2]), nullptr);
      if (parts[0] == "lock") walk.conversations.insert(parts[2]);
      if (parts[0] == "override") variants.push_back(parts[1] + " " + parts[2]);
    } else if (parts[0] == "event") {
      ASSERT_EQ(parts.size(), 7u);
      EXPECT_NE(LevelData::findLevel(parts[2]), nullptr);
      EXPECT_EQ(builtFile("data/quests/ingame/" + parts[3]).substr(0, 5), "<?xml");
      EXPECT_EQ(builtFile("gfx/worldmap/worldmap_other_icons_graphics/" + parts[4]).substr(1, 3), "PNG");
      walk.textKeys.insert(parts[5]);
      walk.textKeys.insert(parts[6]);
    } else if (parts[0] == "events") {
      walk.textKeys.insert(parts[1]);
    }
  }
  EXPECT_EQ(shown, hidden) << "every place that is hidden or locked at the start is opened by a quest";
  const CampaignData* campaign = CampaignData::find("T_CAMPAIGN_GREYMARCH");
  ASSERT_NE(campaign, nullptr);
  for (const std::string& line : variants) {
    SCOPED_TRACE(line);
    const std::vector<std::string> parts = campaignWords(line);
    const WorldMapLocationData* location = place(parts[0]);
    ASSERT_NE(location, nullptr);
    const FixedLocationData::Handle fixed = location->pickFixedData(parts[1]);
    ASSERT_NE(fixed, nullptr);
    EXPECT_NE(LevelData::findLevel(fixed->getLevelId()), nullptr) << fixed->getLevelId();
    EXPECT_TRUE(campaignListHas(campaign->levelIds, fixed->getLevelId()))
        << fixed->getLevelId() << " is no level of the campaign";
    if (!fixed->getQuestFilePath().empty()) {
      EXPECT_EQ(builtFile(fixed->getQuestFilePath()).substr(0, 5), "<?xml") << fixed->getQuestFilePath();
    }
  }

  for (const std::string& id : walk.characters) {
    const UnitData* character = UnitData::find(id);
    ASSERT_NE(character, nullptr) << id;
    EXPECT_EQ(character->role, 2) << id;
  }
  EXPECT_EQ(walk.characters.size(), 1u);

  const std::string portraits = builtFile("gfx/portraits/portraits.atlas");
  for (const std::string& id : walk.conversations) {
    SCOPED_TRACE(id);
    Conversation* conversation = quests->getConversation(id);
    ASSERT_NE(conversation, nullptr);
    for (const Statement& statement : conversation->getStatements()) {
      walk.textKeys.insert(statement.getText());
      EXPECT_NE(portraits.find("\n" + statement.getAvatar() + "\n"), std::string::npos) << statement.getAvatar();
    }
  }
  for (const char* language : {"en", "de"}) {
    const std::string texts = builtFile(std::string("l10n/") + language + ".strings");
    for (const std::string& key : walk.textKeys) {
      EXPECT_NE(texts.find("\"" + key + "\" ="), std::string::npos) << language << " " << key;
    }
  }
  LevelData::clearAll();
}

}  // namespace
}  // namespace vorrak::test
