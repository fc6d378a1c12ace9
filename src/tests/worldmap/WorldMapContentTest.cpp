/*
 * Checks that the built world map, its tables and the campaign's quest file agree with each other.
 * The quests are tested in two ways: walkCampaign follows them from result to result without
 * playing them and collects the names they use, which a test then looks up in the map, levels,
 * atlases and texts, while CampaignMapDouble runs the same quest file through a real QuestHandler
 * and compares the lines its results leave with the expected ones. Level data and the Group
 * singleton outlive a test, so the tests that load or change them clear them at the end.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <set>
#include <string>

#include "WorldMapTestSupport.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "party/Group.h"
#include "quests/Conversation.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"
#include "quests/QuestTracker.h"
#include "quests/Result.h"
#include "quests/WorldMapObjectives.h"
#include "quests/WorldMapQuestView.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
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
  // Reads a built file whole and in binary mode, so picture bytes arrive unchanged. A file that
  // cannot be opened reads as an empty string.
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
  // A PNG file starts with one non-ASCII byte followed by these three letters, hence the offset of
  // 1.
  EXPECT_EQ(builtFile("images-hd/" + data->getPictureName()).substr(1, 3), "PNG");
  // A set, so a terrain may cover many tiles, but 1 to 12 must each occur and no other value may.
  std::set<int> kinds;
  for (const WorldMapTileData& tile : data->getTiles()) kinds.insert(tile.terrain);
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  const std::vector<std::string>& icons = WorldmapXMLparser::getIconList();
  EXPECT_EQ(icons.front(), "world_map_icons_aa_event");
  const std::string atlas = builtFile("gfx/worldmap/world_map_icons/world_map_icons_game.atlas");
  // The atlas has a region's name on a line of its own; the newlines on both sides keep a name
  // from matching as part of a longer one.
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
    // The cell under the icon's centre is where the location stands, so its cost must not be
    // negative.
    EXPECT_GE(map->getMovementCost(tile), 0);
  }
  EXPECT_EQ(states, (std::set<int>{1, 2, 3}));
  const WorldMapLocationData* start = data->getStartLocation();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->state, 1);
  // The start cell is stored apart from the start location, so the two can drift; the icon's
  // centre has to land on the stored cell.
  EXPECT_EQ(map->tileAtPicturePoint({start->x + 61.0f, start->y - 61.0f}),
            (Coordinate{data->getStartX(), data->getStartY()}));
  const auto ford = std::find_if(data->getLocations().begin(), data->getLocations().end(),
                                 [](const WorldMapLocationData& location) { return location.name == "ford_of_ash"; });
  ASSERT_NE(ford, data->getLocations().end());
  // The campaign asks for the ford by day and by night, so it needs this second variant besides
  // MAP_NORMAL.
  EXPECT_NE(ford->pickFixedData("MAP_NIGHT"), nullptr);
}

TEST_F(WorldMapContentTest, TheTablesOfferEncountersAndEvents) {
  ASSERT_TRUE(GeneratedMapData::loadTables());
  // A multiset, so a second encounter row for one terrain fails the comparison below; each of the
  // three terrains has exactly one.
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
  // Parameters left unnamed here do not show in the line, so tests that compare lines say nothing
  // about them.
  void overrideLocation(const std::string& location, const std::string& map, const std::string&, int, int) override {
    lines.push_back("override " + location + " " + map);
  }
  void generateWorldEvent(const Coordinate& position, const std::string& mapId, const std::string& questFile,
                          const std::string& background, const std::string&, const std::string& title,
                          const std::string& description, const std::string&, const std::set<std::string>&) override {
    // The coordinates are joined with a slash so that the line splits into exactly seven words
    // when no field is empty: event, 12/13, map, quest file, background, title, description.
    lines.push_back("event " + std::to_string(position.x) + "/" + std::to_string(position.y) + " " + mapId + " " +
                    questFile + " " + background + " " + title + " " + description);
  }
  void startGeneratingWorldEvents(const std::string& subtitle) override { lines.push_back("events " + subtitle); }
  std::vector<std::string> lines;
};

/// The words after `prefix` in `text` (up to a closing parenthesis), or empty when it does not
/// begin with it.
std::string campaignTextAfter(const std::string& text, const std::string& prefix) {
  // With the prefix "Result: message (", the text "Result: message (T_KEY)" gives T_KEY. An empty
  // answer means no match, so a text with nothing after the prefix counts as not matching either.
  if (text.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string rest = text.substr(prefix.size());
  if (!rest.empty() && rest.back() == ')') rest.pop_back();
  return rest;
}

bool campaignListHas(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Splits at runs of white space, so an empty field vanishes and the words after it move up by one.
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
  // The walk adds those that results start; the test adds those named by locks.
  std::set<std::string> conversations;
  // Titles, descriptions, messages and popups from the walk; the test adds event texts and
  // conversation statements before looking all of them up.
  std::set<std::string> textKeys;
  std::set<std::string> characters;
  std::vector<std::string> mapLines;  ///< the world-map results' lines
};

// Walks breadth first: open is a queue, taken from the front and filled at the back, with the
// instant quests as roots. This settles the order of completed, which the test reads as the
// campaign's route. A quest is queued only if it is not yet in reached, so quests that start each
// other do not loop.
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
        // An objective of another kind ends up as a tag of its own, which the test's exact tag set
        // then rejects.
        walk.tags.insert("other: " + objective->describe());
      }
    }
    WorldMapResultLog target;
    for (const auto* list : {&quest->onStartedResults, &quest->onSuccessResults, &quest->results}) {
      for (const std::unique_ptr<Result>& result : *list) {
        // Results are told apart by their printed description, so a change in the wording of
        // describe() moves a result into the last branch.
        const std::string text = result->describe();
        std::string named;
        if (!(named = campaignTextAfter(text, "Result: start-quest ")).empty()) {
          reach(named);
        } else if (!(named = campaignTextAfter(text, "Result: start-conversation (")).empty()) {
          walk.conversations.insert(named);
        } else if (!(named = campaignTextAfter(text, "Result: message (")).empty() ||
                   !(named = campaignTextAfter(text, "Result: show-popup (")).empty()) {
          walk.textKeys.insert(named);
          // "Result: " is 8 characters long. In "Result: show-popup (T_KEY)" the next space is at
          // 18, so the 10 characters of show-popup are cut out.
          walk.tags.insert(text.substr(8, text.find(' ', 8) - 8));
        } else if (!(named = campaignTextAfter(text, "Result: unlock-character ")).empty()) {
          walk.characters.insert(named);
        } else {
          // The remaining results are run for real, but against the log: those that call one of
          // its methods leave a line there, the others leave none.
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
    // The developer menu's quest-map tester reads this one; play never starts it.
    if (quest->id == "developer_quest_chain") continue;
    EXPECT_TRUE(campaignListHas(walk.reached, quest->id)) << quest->id << " is never started";
  }
  // Equality, not inclusion: an unknown kind of objective breaks it, and so does one that is no
  // longer used.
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
    // State 1 is open from the start; places in the other states have to be shown by a quest.
    if (location.state != 1) hidden.insert(location.name);
  }
  // Returns null for an unknown name, so callers assert before they read the entry.
  auto place = [&](const std::string& name) -> const WorldMapLocationData* {
    for (const WorldMapLocationData& location : data->getLocations()) {
      if (location.name == name) return &location;
    }
    return nullptr;
  };

  // Every place and variant a quest names has its row, its level and its quest file.
  std::set<std::string> shown;
  // Starts with the "location map" pairs of the complete objectives; overrides are added in the
  // same form, so the later loop checks both alike.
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
      // A missing field would shift the words after it, so the count is checked before they are
      // used by position.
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
  // Only show lines count as opening a place, not locks. Equality also fails when a quest shows a
  // place that was open anyway.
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
  // By now the set also holds the conversations of lock lines, added while the map lines were
  // read.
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
    // The quotes around the key and the equals sign after it make this match a whole key, not part
    // of one. It runs last because the loops above still add keys.
    for (const std::string& key : walk.textKeys) {
      EXPECT_NE(texts.find("\"" + key + "\" ="), std::string::npos) << language << " " << key;
    }
  }
  LevelData::clearAll();
}

/// The world map as the campaign's quests see it, running the game's quest file with a handler of
/// its own: won maps and counters the test sets, and what the results do, as lines.
class CampaignMapDouble : public QuestResultTarget, public WorldMapQuestView {
 public:
  CampaignMapDouble() : m_handler(this) {}
  // Stops the quests while the stamps and the touched name still exist. Both are declared after
  // m_handler and so are destroyed before it; its own destructor would come too late for quests
  // that ask this view.
  ~CampaignMapDouble() override { m_handler.stopAll(); }

  int32_t getEventsWon() const override { return eventsWon; }
  int32_t getEncountersWon() const override { return encountersWon; }
  bool hasQuestStamp(const std::string& location, const std::string& map) const override {
    return m_stamps.count(location + " " + map) > 0;
  }
  bool isInputLocked() const override { return false; }
  std::string getQuestLocationName(const Location*) const override { return m_touched; }

  void showLocation(const std::string& location, bool) override { lines.push_back("show " + location); }
  void startConversation(Conversation* conversation) override {
    lines.push_back("talk " + (conversation ? conversation->getId() : std::string("nothing")));
  }
  void showPopup(const std::string& textKey) override { lines.push_back("popup " + textKey); }
  void showMessage(const std::string& text) override { lines.push_back("message " + text); }
  QuestHandler* getQuestHandler() const override { return &m_handler; }

  /// A won map, stamped and announced as the layer does it.
  void win(const std::string& location, const std::string& map) {
    // Stamped before the message goes out, so a quest that asks hasQuestStamp while handling it
    // gets the new state. The stamp also stays, which lets a place won early count later.
    m_stamps.insert(location + " " + map);
    const CustomValuesMessage<std::string, std::string> won(kMsgMapCompleted, location, map);
    GameEventDispatcher::getInstance()->dispatch(&won);
    settle();
  }
  /// A second tap on a location that does not open (the double answers every location's name
  /// with the one touched, so the node itself is never read).
  void touch(const std::string& location) {
    // Set before the dispatch, since getQuestLocationName answers from it while the message is
    // handled.
    m_touched = location;
    static int s_someLocation = 0;
    const LocationSelectionMessage touched(kMsgLockedLocationTouched, reinterpret_cast<Location*>(&s_someLocation),
                                           kLocationSelected, false);
    GameEventDispatcher::getInstance()->dispatch(&touched);
    settle();
  }
  /// A raised event or encounter counter.
  void raiseCounters() {
    // The message is given no number; eventsWon or encountersWon must be set beforehand, as the
    // totals are read through the getters.
    const Message raised(kMsgWorldCounterRaised);
    GameEventDispatcher::getInstance()->dispatch(&raised);
    settle();
  }
  void settle() {
    // Three steps of one second let results that start further quests play out before the lines
    // are read.
    for (int second = 0; second < 3; ++second) m_handler.update(1.0f);
  }
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    // The swap empties lines, so the next comparison sees only what happened since.
    taken.swap(lines);
    return taken;
  }

  int32_t eventsWon = 0;
  int32_t encountersWon = 0;
  std::vector<std::string> lines;

 private:
  mutable QuestHandler m_handler;
  std::set<std::string> m_stamps;
  std::string m_touched;
};

// Played in order, each won place opens the next one with its conversations and popups, the
// bowman joins at the ford and the gate ends the campaign; the side quests end with their counters.
TEST_F(WorldMapContentTest, TheCampaignIsPlayedFromGreywatchToTheAshenGate) {
  NameTableSet tables;
  LevelData::loadAllFiles(tables);
  // The group is a singleton; without this, an unlock left by an earlier test could make the
  // bowman check pass by itself.
  Group::purgeInstance();
  {
    // Lives in a block of its own so that the quests are stopped and gone before the group and the
    // levels are cleared below.
    CampaignMapDouble map;
    QuestHandler* handler = map.getQuestHandler();
    ASSERT_TRUE(handler->loadQuestFile("data/quests/worldmap/main.xml"));
    handler->startInstantQuests();
    map.settle();
    EXPECT_EQ(map.take(), (std::vector<std::string>{"message T_WORLDMAP_MESSAGE_SET_OUT"}));

    struct Step {
      const char* what;
      std::function<void(CampaignMapDouble&)> act;
      std::vector<std::string> lines;
    };
    // Captures only the pointers, which is enough for the string literals passed here, as they
    // live as long as the program.
    auto win = [](const char* location, const char* map) {
      return [location, map](CampaignMapDouble& world) { world.win(location, map); };
    };
    // Order matters, as the world carries over from step to step. Blackfen won first leaves no
    // line but keeps its stamp, which finishes its quest in the shrine step, right after "show
    // blackfen". An empty list is a check as well: touching the keep before frostmere is won, or
    // another place afterwards, must do nothing.
    const std::vector<Step> steps = {
        {"a place out of turn", win("blackfen", "MAP_NORMAL"), {}},
        {"greywatch", win("greywatch", "MAP_NORMAL"), {"talk wm_greywatch_held", "message T_WORLDMAP_MESSAGE_MILLBROOK"}},
        {"millbrook", win("millbrook", "MAP_NORMAL"), {}},
        {"the ford by day", win("ford_of_ash", "MAP_NORMAL"), {}},
        {"the ford by night", win("ford_of_ash", "MAP_NIGHT"),
         {"popup T_WORLDMAP_POPUP_BOWMAN", "show shrine_of_dawn", "talk wm_shrine_calls"}},
        // Blackfen was won before it was asked for: its quest is done at once.
        {"the shrine", win("shrine_of_dawn", "MAP_NORMAL"),
         {"show blackfen", "message T_WORLDMAP_MESSAGE_BLACKFEN", "show frostmere"}},
        {"a touch on the keep before frostmere", [](CampaignMapDouble& world) { world.touch("cinder_keep"); }, {}},
        {"frostmere", win("frostmere", "MAP_NORMAL"), {"talk wm_frostmere_news"}},
        {"a touch on another place", [](CampaignMapDouble& world) { world.touch("frostmere"); }, {}},
        {"a touch on the keep", [](CampaignMapDouble& world) { world.touch("cinder_keep"); },
         {"show cinder_keep", "message T_WORLDMAP_MESSAGE_KEEP_OPEN"}},
        {"the keep", win("cinder_keep", "MAP_NORMAL"), {"talk wm_keep_taken", "show ashen_gate"}},
        {"the gate", win("ashen_gate", "MAP_NORMAL"), {"talk wm_campaign_end", "popup T_WORLDMAP_POPUP_CAMPAIGN_END"}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act(map);
      EXPECT_EQ(map.take(), step.lines);
    }
    EXPECT_TRUE(handler->isQuestSucceeded("wm_gate"));
    // The unlock leaves no line in the double and has to be looked up in the group.
    EXPECT_TRUE(Group::getInstance()->isCharacterUnlocked("greymarch_bowman"));

    // One world event counts for the fen road (whose event the shrine's quest placed), two for
    // the restless land; a random encounter for the roads.
    map.eventsWon = 1;
    map.raiseCounters();
    EXPECT_EQ(map.take(), (std::vector<std::string>{"message T_WORLDMAP_MESSAGE_FEN_ROAD"}));
    // The counter is a total, not an increment: 2 means two events won in all.
    map.eventsWon = 2;
    map.raiseCounters();
    EXPECT_EQ(map.take(), (std::vector<std::string>{"message T_WORLDMAP_MESSAGE_EVENTS_DONE"}));
    map.touch("event_4711");
    // The lines of the touch and of the raised counter are collected together, so the order of the
    // two messages is part of the check.
    map.encountersWon = 1;
    map.raiseCounters();
    EXPECT_EQ(map.take(), (std::vector<std::string>{"message T_WORLDMAP_MESSAGE_BATTLEFIELD",
                                                    "message T_WORLDMAP_MESSAGE_ROADS"}));
    // Passes with no tracker left, too; what it rules out is a running quest other than
    // wm_veteran.
    for (const std::unique_ptr<QuestTracker>& running : handler->getTrackers()) {
      EXPECT_EQ(running->getQuest()->id, "wm_veteran") << "only the highest level is still to come";
    }
  }
  // Takes back the bowman's unlock, so later tests start with a new group.
  Group::purgeInstance();
  LevelData::clearAll();
}

}  // namespace
}  // namespace vorrak::test
