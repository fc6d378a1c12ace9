/*
 * Drives the cheat menu's list screens through the director as a player would: show a screen,
 * choose an entry by name, and look at the next screen or at the battle that was started. The menu
 * keeps its progress in static state, namely the forced theme and layers, the encounter mode, the
 * last start parameters and the pending level starts. The fixture therefore swaps in empty level
 * stores and resets much of that state around each test. A finished chain starts a fade into the
 * party screen, which has to end before another scene takes the stage. The later tests cover the
 * quest map chain, which lists the maps that follow from each other's quest files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GxDirector.h"
#include "GxTempDir.h"
#include "battle/CheatMenuManager.h"
#include "battle/DifficultyData.h"
#include "battle/FixedLocationData.h"
#include "core/MessageTypes.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/TextureLookup.h"
#include "files/GxFileUtils.h"
#include "framework/core/audio/SoundEngine.h"
#include "menus/GxMenuItemLabel.h"
#include "scenes/CheatMenuScenes.h"
#include "services/GameAnalytics.h"
#include "sound/BackgroundMusicManager.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/DailyRewards.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak::test {
namespace cheat_menu_scenes_test {

/// A fixed location of the test's own.
class CheatTestVariant : public FixedLocationData {
 public:
  // Fills the inherited fields directly, so no location file has to be loaded. The second text is
  // the map type that findLocationVariant compares.
  CheatTestVariant(const std::string& id, const std::string& variant, const std::string& levelId) {
    m_id = id;
    m_text1 = variant;
    m_levelId = levelId;
  }
};

/// A list screen as "title: entry, entry" per category.
std::vector<std::string> shownCategories(gx::GxScene* scene) {
  std::vector<std::string> shown;
  auto* screen = dynamic_cast<SelectionScene*>(scene);
  // Returns a readable line instead of failing here, so the caller's comparison shows that the
  // wrong kind of scene was on stage.
  if (!screen) return {"(not a list screen)"};
  for (const Category& category : screen->getCategories()) {
    std::string line = category.name + ":";
    for (const CategoryEntry& entry : category.entries) line += " " + entry.name + ",";
    shown.push_back(line);
  }
  return shown;
}

/// The levels, themes and campaigns of a small level database, the menu's screens run by the
/// director. The stores the game had before come back afterwards.
class CheatMenuScenesTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();
    // The members start out empty, so each swap leaves an empty store for the test and parks the
    // game's data in the fixture until TearDown swaps it back.
    std::swap(m_levels, levelStores().levels);
    std::swap(m_themes, levelStores().themes);
    std::swap(m_campaigns, levelStores().campaigns);
    GeneratedMapDataCache::clear();
    CheatMenuManager::clearForcedChoices();
    for (const char* name : {"dusk", "dawn"}) {
      ThemeData theme;
      theme.name = name;
      // Differs from the name on purpose: the theme screen shows this key and level tags are
      // matched against it, while the forced theme is the plain name.
      theme.altName = std::string(name) + "_key";
      levelStores().themes.push_back(theme);
    }
  }
  void TearDown() override {
    // A fade into a party screen ends first: one replaced half-way leaves that screen entered.
    stepFor(1.1);
    // An empty scene takes the stage before the stores are swapped back, so that no menu screen of
    // this test is still running when its levels and themes go.
    director->replaceScene(gx::GxScene::create());
    step();
    step();
    // Starts left here by a test that never opened the world map would be offered by the next map
    // to enter.
    WorldMapLayer::getPendingLevelStarts().clear();
    for (const std::string& key : m_texts) getTextTable().erase(key);
    GeneratedMapDataCache::clear();
    CheatMenuManager::clearForcedChoices();
    std::swap(m_levels, levelStores().levels);
    std::swap(m_themes, levelStores().themes);
    std::swap(m_campaigns, levelStores().campaigns);
    DailyRewards::purgeInstance();
    // The party screens' music made the manager and left their component as its provider.
    BackgroundMusicManager::purgeInstance();
    zqutil::SoundEngine::purgeInstance();
    WorldMapData::purgeInstance();
    GameAnalytics::enterRootScreen("");
    UiProfileTest::TearDown();
  }

  // The level is in the store when this returns, and the handle shares it, so tests can still set
  // its following level or quest file. The name key stays visible in lists unless text() gives it
  // a translation. The quest file defaults to the id with ".xml".
  LevelData::Handle addLevel(const std::string& id, std::vector<std::string> themes = {}) {
    auto level = std::make_shared<LevelData>();
    level->levelId = id;
    level->nameKey = "T_LEVEL_" + id;
    level->text2 = id + ".xml";
    level->themes = std::move(themes);
    levelStores().levels.push_back(level);
    return level;
  }
  /// A layer of the level: its group (the required tag) and the strings it needs.
  static void addLayer(LevelData& level, const std::string& name, const std::string& group,
                       std::vector<std::string> needs = {}) {
    auto layer = std::make_unique<LevelLayer>();
    layer->name = name;
    layer->requiredTag = group;
    layer->requiredTags = std::move(needs);
    level.layers.push_back(std::move(layer));
  }
  void text(const std::string& key, const std::string& value) {
    getTextTable()[key] = value;
    // Remembered so that TearDown can take the key out of the shared text table again.
    m_texts.push_back(key);
  }
  /// Shows the scene and lets the director take it.
  gx::GxScene* show(gx::GxScene* next) {
    // With a null scene this just steps the director, which brings on stage the scene that an
    // entry's action or onBack has already asked for.
    if (next) director->replaceScene(next);
    step();
    step();
    return director->getRunningScene();
  }
  /// Chooses the running list screen's entry of that name and lets its next screen on stage.
  gx::GxScene* choose(const std::string& name) {
    auto* screen = dynamic_cast<SelectionScene*>(director->getRunningScene());
    EXPECT_NE(screen, nullptr) << "no list screen to choose \"" << name << "\" on";
    // The check above records the failure but does not stop a helper that returns a value, so the
    // null screen has to be caught here.
    if (!screen) return nullptr;
    for (const Category& category : screen->getCategories()) {
      for (const CategoryEntry& entry : category.entries) {
        if (entry.name != name) continue;
        // The action may replace the screen that owns this entry, and stepping the director can
        // then free it. Returning at once keeps the loops from touching either again.
        entry.action();
        return show(nullptr);
      }
    }
    ADD_FAILURE() << "no entry \"" << name << "\"";
    return nullptr;
  }
  /// The start parameters the chain ends with after `choices` on the running screen; null when
  /// it did not end.
  GameStartParameters::Handle finish(std::initializer_list<const char*> choices) {
    // A choice that is not found records a failure and the loop goes on, so the first message is
    // the one to read.
    for (const char* choice : choices) choose(choice);
    // The fade into the party screen ends before anything else takes the stage.
    stepFor(1.1);
    return CheatMenuScenes::getLastStartParameters();
  }

 private:
  // These hold the game's own stores while a test runs; after TearDown they hold the test's data,
  // which is freed with the fixture.
  std::vector<LevelData::Handle> m_levels;
  std::vector<ThemeData> m_themes;
  std::vector<CampaignData> m_campaigns;
  std::vector<std::string> m_texts;
};

TEST_F(CheatMenuScenesTest, TheTopScreenStartsFromNothingForcedAndBackOpensThePlainWorldMap) {
  CheatMenuManager::setForcedTheme("dusk");
  CheatMenuManager::setForcedLayers({"camp"});
  // Called for its side effect alone: building the encounter list switches the encounter mode to
  // 1, which gives the top screen something to reset.
  CheatMenuScenes::createEncounterScene();
  ASSERT_EQ(CheatMenuScenes::getEncounterMode(), 1);
  gx::GxScene* top = show(CheatMenuScenes::createCheatScene());
  EXPECT_EQ(shownCategories(top), (std::vector<std::string>{"Map-types: Quest maps, WorldEvent maps, "
                                                            "RandomEncounter maps, Simple old mapselection,"}));
  EXPECT_EQ(CheatMenuScenes::getEncounterMode(), 0);
  EXPECT_TRUE(CheatMenuManager::getForcedTheme().empty());
  EXPECT_TRUE(CheatMenuManager::getForcedLayers().empty());

  const char* sheet = "gfx/worldmap/worldmap";
  // Loaded ahead of time for the world map scene that going back from the top screen opens.
  ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 1), false));
  static_cast<SelectionScene*>(top)->onBack(nullptr);
  auto* map = dynamic_cast<WorldMapScene*>(show(nullptr));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLayer()->getMapMode(), 0);
  EXPECT_EQ(map->getLayer()->getPendingStartParameters(), nullptr) << "no bookmark";
}

TEST_F(CheatMenuScenesTest, GeneratedMapListsShowTheirLevelsAndTheEncounterListSetsTheLocationKind) {
  addLevel("ford");
  addLevel("keep");
  text("T_LEVEL_ford", "Ford");
  // Terrain; level; starting player; quest file; rules; icon; picture; overlay; name; description;
  // minimum and maximum level; group; tags.
  GeneratedMapDataCache::readTable(
      "Normal; ford; 0; ambush.xml; ; ; ; ; T_E1; T_D1; 0; 0; -; wolves; night\n"
      "Normal; nowhere; 0; ; ; ; ; ; T_E2; T_D2; 0; 0; -\n",
      GeneratedMapData::kKindEncounter, "encounter_table.csv");
  GeneratedMapDataCache::readTable("Normal; keep; 0; ; ; ; ; ; T_E3; T_D3; 0; 0; -\n", GeneratedMapData::kKindEvent,
                                   "event_table.csv");
  show(CheatMenuScenes::createEncounterScene());
  // An entry's name is the level's name key, the quest file path and the tags, divided by bars.
  // "ambush.xml" gains its directory, and the group "wolves" and the tag "night" come out sorted,
  // each followed by a space. That trailing space is part of the name choose() has to match.
  EXPECT_EQ(shownCategories(director->getRunningScene()),
            (std::vector<std::string>{"Encounter: T_LEVEL_ford | data/quests/ingame/ambush.xml | night wolves ,"}))
      << "the name key untranslated, the unknown level left out";
  EXPECT_EQ(CheatMenuScenes::getEncounterMode(), 1);
  EXPECT_EQ(shownCategories(choose("T_LEVEL_ford | data/quests/ingame/ambush.xml | night wolves ")),
            (std::vector<std::string>{"Difficulty: Easy, Medium, Hard,"}));
  GameStartParameters::Handle encounter = finish({"Medium"});
  ASSERT_NE(encounter, nullptr);
  // The encounter mode travels into the start parameters as the start index.
  EXPECT_EQ(encounter->startIndex, 1);
  EXPECT_EQ(encounter->questFile, "data/quests/ingame/ambush.xml");
  EXPECT_EQ(encounter->characters, (std::set<std::string>{"night", "wolves"}));

  // Back to the top, then an event: the encounter's kind is gone.
  show(CheatMenuScenes::createCheatScene());
  // Passing through the top screen has set the mode back to 0, so the event started from this list
  // must carry start index 0.
  show(CheatMenuScenes::createEventScene());
  EXPECT_EQ(shownCategories(director->getRunningScene()), (std::vector<std::string>{"Events: T_LEVEL_keep |  | ,"}));
  choose("T_LEVEL_keep |  | ");
  GameStartParameters::Handle event = finish({"Hard"});
  ASSERT_NE(event, nullptr);
  // A chain that did not reach its end would leave the encounter's parameters in place; a
  // different handle shows that these are new.
  EXPECT_NE(event, encounter);
  EXPECT_EQ(event->startIndex, 0);
  EXPECT_EQ(event->level->getLevelId(), "keep");

  // With no generated maps the category is still shown, just without entries.
  GeneratedMapDataCache::clear();
  EXPECT_EQ(shownCategories(show(CheatMenuScenes::createEventScene())), (std::vector<std::string>{"Events:"}));
}

TEST_F(CheatMenuScenesTest, TheCampaignListShowsTranslatedNamesAndLeavesUnknownLevelsOut) {
  addLevel("ford");
  addLevel("keep");
  text("T_CAMPAIGN_ONE", "The Ford");
  text("T_CAMPAIGN_BLANK", "");
  text("T_LEVEL_ford", "Ford of Ash");
  levelStores().campaigns.push_back({"T_CAMPAIGN_ONE", "", false, false, "", "", "", 1, {"ford", "gone", "keep"}});
  levelStores().campaigns.push_back({"T_CAMPAIGN_BLANK", "", false, false, "", "", "", 1, {}});
  // Covers both fallbacks. A translation that is empty gives the key "T_CAMPAIGN_BLANK", and so
  // does a missing one for "T_LEVEL_keep". The level "gone" has no record and is dropped, while a
  // campaign without levels keeps its category.
  EXPECT_EQ(shownCategories(show(CheatMenuScenes::createMapSelectionScene())),
            (std::vector<std::string>{"The Ford: Ford of Ash, T_LEVEL_keep,", "T_CAMPAIGN_BLANK:"}));
}

TEST_F(CheatMenuScenesTest, ALevelChosenFromTheCampaignsGoesToTheWorldMapWithEverythingThatPlaysIt) {
  ASSERT_TRUE(FixedLocationData::loadAll());
  ASSERT_FALSE(FixedLocationData::getAll().empty());
  // The level id is taken from the loaded locations instead of being written down, so the test
  // does not depend on one particular location in the content.
  const std::string levelId = FixedLocationData::getAll().front()->getLevelId();
  std::vector<std::shared_ptr<ILocationData>> fixed;
  // Several fixed locations can play the same level. They are gathered in the order of getAll(),
  // which is the order expected at the end of the list of starts.
  for (const FixedLocationData::Handle& location : FixedLocationData::getAll()) {
    if (location->getLevelId() == levelId) fixed.push_back(location);
  }
  LevelData::Handle level = addLevel(levelId);
  levelStores().campaigns.push_back({"T_CAMPAIGN_ONE", "", false, false, "", "", "", 1, {levelId}});
  // The row for the level "other" must not turn up among the starts.
  GeneratedMapDataCache::readTable("Normal; " + levelId + "; 0; ; ; ; ; ; T_E1; T_D1; 0; 0; -\n" +
                                       "Normal; other; 0; ; ; ; ; ; T_E2; T_D2; 0; 0; -\n",
                                   GeneratedMapData::kKindEncounter, "encounter_table.csv");
  GeneratedMapDataCache::readTable("Normal; " + levelId + "; 0; ; ; ; ; ; T_E3; T_D3; 0; 0; -\n",
                                   GeneratedMapData::kKindEvent, "event_table.csv");

  const std::vector<std::shared_ptr<ILocationData>> starts = CheatMenuScenes::collectLevelStarts(*level);
  // Three starts come before the fixed ones: the level's default map, the matching encounter and
  // the matching event, in that order.
  ASSERT_EQ(starts.size(), 3 + fixed.size());
  EXPECT_EQ(starts[0]->getNameKey(), "default_map");
  EXPECT_EQ(starts[0]->getLevelId(), levelId);
  EXPECT_EQ(starts[0]->getQuestFilePath(), "data/quests/ingame/" + levelId + ".xml");
  EXPECT_EQ(starts[1]->getNameKey(), "T_E1");
  EXPECT_EQ(starts[2]->getNameKey(), "T_E3");
  EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), starts.begin() + 3));

  const char* sheet = "gfx/worldmap/worldmap";
  ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 1), false));
  show(CheatMenuScenes::createMapSelectionScene());
  listen({kMsgCheatLocations});
  auto* screen = static_cast<SelectionScene*>(director->getRunningScene());
  screen->getCategories().front().entries.front().action();
  // Read before the director steps, because the new map's layer takes the list when it enters.
  // This is a reference to the shared list, which is empty by the end of the test.
  const std::vector<std::shared_ptr<ILocationData>>& pending = WorldMapLayer::getPendingLevelStarts();
  ASSERT_EQ(pending.size(), starts.size()) << "the new map's layer offers them when it enters";
  // Compared by name, since each collection may make its own default map; the remaining starts are
  // compared as handles to the same objects.
  EXPECT_EQ(pending[0]->getNameKey(), "default_map");
  EXPECT_EQ(pending[1], starts[1]);
  auto* map = dynamic_cast<WorldMapScene*>(show(nullptr));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLayer()->getMapMode(), 0);
  EXPECT_EQ(log, (Log{"ui:178"}));
  auto* offer = dynamic_cast<LevelStartPopup*>(map->getLayer()->getTopState());
  ASSERT_NE(offer, nullptr) << "the map offers the list";
  ASSERT_EQ(offer->getLevels().size(), starts.size());
  EXPECT_EQ(offer->getLevels()[0]->getNameKey(), "default_map");
  // Skips the default map at index 0 and expects the very same location objects, in the same
  // order.
  EXPECT_TRUE(std::equal(starts.begin() + 1, starts.end(), offer->getLevels().begin() + 1));
  EXPECT_TRUE(WorldMapLayer::getPendingLevelStarts().empty());
}

TEST_F(CheatMenuScenesTest, TheChainShowsOnlyTheScreensWhoseChoiceIsOpen) {
  // A screen appears only when a real choice remains. Without themes "NONE" is forced, a single
  // theme is taken as it is, and a tag equal to a theme's key picks that theme. Otherwise the
  // theme screen is shown. A level without layer groups gets the fixed layer name listed in each
  // row.
  const struct {
    const char* name;
    std::vector<std::string> themes;
    std::vector<std::string> tags;
    std::vector<const char*> choices;  ///< after the difficulty
    std::vector<std::string> screens;  ///< the titles shown after the difficulty
    const char* theme;
    std::vector<std::string> layers;
  } cases[] = {
      {"no themes, no groups", {}, {}, {}, {}, "NONE", {"JUST_A_HACK_FOR_THE_CHEATMENU"}},
      {"one theme", {"dawn"}, {}, {}, {}, "dawn", {"JUST_A_HACK_FOR_THE_CHEATMENU"}},
      {"two themes, a tag naming the second",
       {"dusk", "dawn"},
       {"dawn_key"},
       {},
       {},
       "dawn",
       {"JUST_A_HACK_FOR_THE_CHEATMENU"}},
      {"two themes, no tag",
       {"dusk", "ghost", "dawn"},
       {"other"},
       {"dawn_key"},
       {"Theme: "},
       "dawn",
       {"JUST_A_HACK_FOR_THE_CHEATMENU"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelData::Handle level = addLevel(std::string("level_") + c.name, c.themes);
    // The difficulty -1 leaves that choice open, so each chain begins with the difficulty screen
    // and "Easy" is chosen before the titles are recorded.
    show(CheatMenuScenes::createGroupSelectionScene(level, "quests.xml", -1, "", {}, c.tags));
    choose("Easy");
    std::vector<std::string> screens;
    for (const char* choice : c.choices) {
      auto* screen = dynamic_cast<SelectionScene*>(director->getRunningScene());
      ASSERT_NE(screen, nullptr);
      screens.push_back(screen->getCategories().front().name);
      // The category is itself named "Theme: " and the helper adds another colon, hence the
      // doubled one. "ghost" is in the level's list but not in the theme store.
      if (std::string(c.name) == "two themes, no tag") {
        EXPECT_EQ(shownCategories(screen), (std::vector<std::string>{"Theme: : dusk_key, dawn_key,"}))
            << "a theme without a record is left out";
      }
      choose(choice);
    }
    EXPECT_EQ(screens, c.screens);
    EXPECT_EQ(CheatMenuManager::getForcedTheme(), c.theme);
    EXPECT_EQ(CheatMenuManager::getForcedLayers(), c.layers);
    ASSERT_NE(CheatMenuScenes::getLastStartParameters(), nullptr);
    // Each case has a level of its own, so a match also shows that this chain ended and that the
    // parameters are not left over from the case before.
    EXPECT_EQ(CheatMenuScenes::getLastStartParameters()->level, level);
    stepFor(1.1);
  }
}

TEST_F(CheatMenuScenesTest, EachLayerGroupGetsAScreenWhoseChoicesDecideWhatLaterGroupsOffer) {
  // Groups are handled in the order they appear. "ground" has no group and causes no screen,
  // "camp" offers two layers, "sky" has just a layer that needs the theme "dawn", and "banners"
  // depends on the camp chosen before.
  LevelData::Handle level = addLevel("grouped", {"dusk"});
  addLayer(*level, "ground", "");
  addLayer(*level, "camp_north", "camp");
  addLayer(*level, "night_only", "sky", {"dawn"});
  addLayer(*level, "camp_south", "camp");
  addLayer(*level, "banners_north", "banners", {"camp_north"});
  addLayer(*level, "banners_south", "banners", {"camp_south"});
  addLayer(*level, "banners_plain", "banners");
  // Difficulty and theme are already given, so the chain opens directly on the first layer group.
  show(CheatMenuScenes::createGroupSelectionScene(level, "", 12, "dusk", {}, {}));
  EXPECT_EQ(shownCategories(director->getRunningScene()), (std::vector<std::string>{"camp: camp_north, camp_south,"}));
  EXPECT_EQ(shownCategories(choose("camp_south")), (std::vector<std::string>{"banners: banners_south, banners_plain,"}))
      << "the sky needs a theme not chosen; the north banners a camp not chosen";
  choose("banners_plain");
  // The chosen layers are forced in the order of the choices; neither "ground" nor the skipped sky
  // group adds an entry.
  EXPECT_EQ(CheatMenuManager::getForcedLayers(), (std::vector<std::string>{"camp_south", "banners_plain"}));
  EXPECT_EQ(CheatMenuManager::getForcedTheme(), "dusk");
}

TEST_F(CheatMenuScenesTest, TheDifficultyFollowsTheProfileWhenChosenAndBackEmptiesWhatWasForced) {
  LevelData::Handle level = addLevel("plain");
  DifficultyData::raiseCampaignDifficulty(10);
  show(CheatMenuScenes::createGroupSelectionScene(level, "", -1, "", {}, {}));
  // Raised after the screen was built. "Easy" must give 16, which is above the earlier 10, so the
  // level has to be worked out when the entry is chosen and not when the screen is made.
  DifficultyData::raiseCampaignDifficulty(20);
  const struct {
    const char* choice;
    int level;
  } cases[] = {{"Easy", 16}, {"Medium", 20}, {"Hard", 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // The first choice is made on the screen built before the profile changed.
    if (!dynamic_cast<SelectionScene*>(director->getRunningScene()))
      show(CheatMenuScenes::createGroupSelectionScene(level, "", -1, "", {}, {}));
    // Ends the chain and waits out the fade, which leaves the party screen running; the next round
    // therefore builds a new difficulty screen.
    GameStartParameters::Handle parameters = finish({c.choice});
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->difficulty.getFixedLevel(), c.level);
  }

  LevelData::Handle grouped = addLevel("grouped", {"dusk", "dawn"});
  addLayer(*grouped, "camp_north", "camp");
  addLayer(*grouped, "camp_south", "camp");
  // With -1 the chain stops at the difficulty screen, with 5 at the theme screen, as two themes
  // remain. Going back must lead to the top from either one.
  for (int difficulty : {-1, 5}) {
    SCOPED_TRACE(difficulty);
    // Forced by hand, so that the emptiness checked below comes from going back and not from
    // nothing having been set.
    CheatMenuManager::setForcedTheme("dusk");
    CheatMenuManager::setForcedLayers({"camp_north"});
    auto* screen = dynamic_cast<SelectionScene*>(
        show(CheatMenuScenes::createGroupSelectionScene(grouped, "", difficulty, "", {}, {})));
    ASSERT_NE(screen, nullptr);
    screen->onBack(nullptr);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the line begins with this title.
    EXPECT_EQ(shownCategories(show(nullptr)).front().rfind("Map-types:", 0), 0u);
    EXPECT_TRUE(CheatMenuManager::getForcedTheme().empty());
    EXPECT_TRUE(CheatMenuManager::getForcedLayers().empty());
  }
  EXPECT_EQ(shownCategories(show(CheatMenuScenes::createGroupSelectionScene(nullptr, "", 5, "dusk", {"a"}, {})))
                .front()
                .rfind("Map-types:", 0),
            0u)
      << "no level leads back to the top";
}

TEST_F(CheatMenuScenesTest, TheLastStepStartsTheBattleUnderTheDefaultRulesAtTheChosenLevel) {
  LevelData::Handle level = addLevel("plain");
  // Sets the encounter mode to 1, which shows up below as the start index.
  CheatMenuScenes::createEncounterScene();
  // Difficulty, theme and layers are all given, so no list is left to show and the call itself
  // starts the battle and returns the party screen. "wolves" is passed twice to show that the
  // names end up as a set.
  gx::GxScene* party = CheatMenuScenes::createGroupSelectionScene(level, "data/quests/ingame/plain.xml", 17, "dusk",
                                                                  {"camp"}, {"wolves", "night", "wolves"});
  // Available as soon as the call returns, before the director has brought the party screen on
  // stage.
  GameStartParameters::Handle parameters = CheatMenuScenes::getLastStartParameters();
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->level, level);
  EXPECT_EQ(parameters->rules.getSource(), "common_level.properties");
  EXPECT_FALSE(parameters->rules.getProperties().getTable().empty());
  EXPECT_EQ(parameters->difficulty, DifficultyData(17));
  EXPECT_EQ(parameters->questFile, "data/quests/ingame/plain.xml");
  EXPECT_EQ(parameters->characters, (std::set<std::string>{"night", "wolves"}));
  EXPECT_EQ(parameters->startIndex, 1);
  EXPECT_TRUE(parameters->freeSurrender);
  EXPECT_EQ(CheatMenuManager::getForcedTheme(), "dusk");
  EXPECT_EQ(CheatMenuManager::getForcedLayers(), (std::vector<std::string>{"camp"}));
  ASSERT_NE(party, nullptr);
  // The party screen comes once, through the fade the last step started.
  auto* transition = dynamic_cast<gx::GxTransitionScene*>(show(nullptr));
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->getInScene(), party);
  // Showing the party screen again while the fade already leads to it must change nothing: the
  // same transition is still running after a step, and the party screen arrives at its end.
  CheatMenuScenes::showScreen(party);
  step();
  EXPECT_EQ(director->getRunningScene(), transition);
  stepFor(1.1);
  EXPECT_EQ(director->getRunningScene(), party);
}

/// Each entry of the first category chosen in turn, as "label: level id @ difficulty, quest file"
/// of the battle it starts ("label: top" when it leads back to the top screen).
std::vector<std::string> chosenStarts(const std::vector<Category>& categories) {
  std::vector<std::string> starts;
  for (const CategoryEntry& entry : categories.front().entries) {
    // A copy of the handle, not just a pointer to compare. It keeps the old parameters alive, so
    // new ones cannot be given the same address and pass for unchanged.
    const GameStartParameters::Handle before = CheatMenuScenes::getLastStartParameters();
    entry.action();
    const GameStartParameters::Handle& started = CheatMenuScenes::getLastStartParameters();
    // Unchanged parameters mean that the entry started no battle and led back to the top. The
    // other two checks guard the level that is read below.
    if (started == before || !started || !started->level) {
      starts.push_back(entry.name + ": top");
      continue;
    }
    starts.push_back(entry.name + ": " + started->level->getLevelId() + " @ " +
                     std::to_string(started->difficulty.getFixedLevel()) + ", " + started->questFile);
  }
  return starts;
}

TEST_F(CheatMenuScenesTest, AVariantIsFoundByLocationAndMapTypeWithNormalForNone) {
  // A model of the test's own, so the shared world map data is neither needed nor changed. "ford"
  // appears twice, and its first location has no normal map.
  WorldMapData model;
  model.getLocations().resize(3);
  model.getLocations()[0].name = "ford";
  model.getLocations()[0].fixedData = {std::make_shared<CheatTestVariant>("ford", "MAP_NIGHT", "ford_night")};
  model.getLocations()[1].name = "keep";
  model.getLocations()[1].fixedData = {std::make_shared<CheatTestVariant>("keep", "MAP_NORMAL", "keep_day")};
  model.getLocations()[2].name = "ford";
  model.getLocations()[2].fixedData = {std::make_shared<CheatTestVariant>("ford", "MAP_NORMAL", "ford_day"),
                                       std::make_shared<CheatTestVariant>("ford", "MAP_NIGHT", "ford_night_2")};
  const struct {
    const char* location;
    const char* map;
    const char* level;  ///< of the variant found; empty: none
  } cases[] = {
      {"ford", "", "ford_day"},             // no map type: the normal map, at the second "ford"
      {"ford", "MAP_NIGHT", "ford_night"},  // the first fitting variant
      {"keep", "MAP_NIGHT", ""},
      {"nowhere", "MAP_NORMAL", ""},
  };
  // Without a map type the search has to pass the first "ford" and go on to the second, which
  // gives "ford_day". For the night map the first location wins over "ford_night_2". "keep" has a
  // normal map only and gives nothing for the night, so there is no falling back.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " " + c.map);
    const std::shared_ptr<FixedLocationData> found = CheatMenuScenes::findLocationVariant(model, c.location, c.map);
    EXPECT_EQ(found ? found->getLevelId() : std::string(), c.level);
  }
}

TEST_F(CheatMenuScenesTest, TheMapChainFollowsEachMapFinishResultAndEndsAtACycle) {
  gxtest::TempDir folder;
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->addSearchPath(folder.path().c_str());
  // Places one text among the quest's results and one among the results run on its start, because
  // the chain must find a map-finish in either place.
  auto quests = [&folder](const std::string& name, const std::string& results, const std::string& onStarted = "") {
    folder.write("data/quests/ingame/" + name, "<questdb><quest id='q'><results>" + results + "</results><onStarted>" +
                                                   onStarted + "</onStarted></quest></questdb>");
  };
  quests("walk_a.xml", "<map-finish/>");
  quests("walk_b.xml", "<map-finish map='walk_c' quest-file='walk_c.xml' difficulty='0'/>",
         "<map-finish map='walk_d' quest-file='walk_d.xml' difficulty='7'/>");
  quests("walk_c.xml", "<map-finish/>");
  quests("walk_d.xml", "<map-finish/>");
  quests("walk_x.xml", "<map-finish map='walk_y' quest-file='walk_y.xml'/>");
  quests("walk_y.xml", "<map-finish map='walk_x' quest-file='walk_x.xml'/>");
  // A map-finish without a map goes to this level. "walk_c" names no following level, so the walk
  // ends there, still with the quest file of "walk_a".
  addLevel("walk_a")->nextLevelId = "walk_c";
  addLevel("walk_b");
  addLevel("walk_c");
  addLevel("walk_d");
  addLevel("walk_x");
  addLevel("walk_y");
  const std::string dir = "data/quests/ingame/";
  // Each expected line is the entry's name, which is the quest file path, followed by the battle
  // it starts. "walk_b" leads to "walk_c" with the level kept at 5 and to "walk_d" with it set to
  // 7, and is listed before each. "walk_x" and "walk_y" lead to each other, and the walk stops
  // when it would return to a map already listed.
  const struct {
    const char* name;
    const char* level;
    std::vector<std::string> starts;
  } cases[] = {
      {"no map and no quest file: the following map with the level's own quest file",
       "walk_a",
       {dir + "walk_a.xml: walk_a @ 5, " + dir + "walk_a.xml", dir + "walk_a.xml: walk_c @ 5, " + dir + "walk_a.xml"}},
      {"difficulty 0 keeps the level, another sets it; a map with two results is listed twice",
       "walk_b",
       {dir + "walk_b.xml: walk_b @ 5, " + dir + "walk_b.xml", dir + "walk_c.xml: walk_c @ 5, " + dir + "walk_c.xml",
        dir + "walk_b.xml: walk_b @ 5, " + dir + "walk_b.xml", dir + "walk_d.xml: walk_d @ 7, " + dir + "walk_d.xml"}},
      {"two maps finishing into each other",
       "walk_x",
       {dir + "walk_x.xml: walk_x @ 5, " + dir + "walk_x.xml", dir + "walk_y.xml: walk_y @ 5, " + dir + "walk_y.xml"}},
      {"a quest file that cannot be read", "walk_c", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LevelData::Handle level = LevelData::findLevel(c.level);
    // The "walk_c" row asks for a file that does not exist. The chain is then still a list screen
    // with its one category "maps", but without entries.
    const std::string questFile = std::string(c.level) == "walk_c" ? dir + "missing.xml" : dir + c.level + ".xml";
    auto* chain = dynamic_cast<SelectionScene*>(
        show(CheatMenuScenes::createQuestMapChainScene(level, questFile, 5, std::string(), {}, {})));
    ASSERT_NE(chain, nullptr);
    // Asserted because the next lines, and chosenStarts, take the first category without looking.
    ASSERT_EQ(chain->getCategories().size(), 1u);
    EXPECT_EQ(chain->getCategories().front().name, "maps");
    EXPECT_EQ(chosenStarts(chain->getCategories()), c.starts);
    stepFor(1.1);
  }
  files->removeSearchPath(folder.path().c_str());
  // Drops the cached lookups as well, so that no later search is answered with a path in the
  // temporary folder.
  files->purgeCachedEntries();
}

TEST_F(CheatMenuScenesTest, TheQuestMapsStartTheStoryMapsAndTheWorldMapsOverrides) {
  // The story maps as the content names them; "fortress P 2" is not in the database.
  addLevel("9b73a75e-01a9-4d72-9966-638cdff7252c")->text2 = "tutorial_crossing.xml";
  // Gives the quest chain at the end of this test its second map; "ford_of_ash" has no following
  // level, and the chain stops there.
  levelStores().levels.back()->nextLevelId = "ford_of_ash";
  addLevel("fa4675f1-ab67-455e-aa2d-50ed2ffe8b18");
  addLevel("ford_of_ash")->text2.clear();
  text("T_GAME_WORLDMAP_LOCATION_NAME_greywatch", "Greywatch");
  auto* screen = dynamic_cast<SelectionScene*>(show(CheatMenuScenes::createQuestMapScene()));
  ASSERT_NE(screen, nullptr);
  // A copy: the screen goes once an entry has replaced it.
  const std::vector<CategoryEntry> entries = screen->getCategories().front().entries;
  // The first three entries are copied by position below, and the override is looked for by name
  // in the same list.
  ASSERT_GE(entries.size(), 4u);
  const std::vector<std::string> starts =
      chosenStarts({Category{"", std::vector<CategoryEntry>(entries.begin(), entries.begin() + 3)}});
  // The first entry uses the quest file set on its level, the second the default made from its id.
  // The third level is not in the store, so that entry starts no battle and leads to the top.
  EXPECT_EQ(starts,
            (std::vector<std::string>{
                "ground zero: 9b73a75e-01a9-4d72-9966-638cdff7252c @ 30, data/quests/ingame/tutorial_crossing.xml",
                "fortress P 1: fa4675f1-ab67-455e-aa2d-50ed2ffe8b18 @ 1, data/quests/ingame/"
                "fa4675f1-ab67-455e-aa2d-50ed2ffe8b18.xml",
                "fortress P 2: top"}));
  stepFor(1.1);

  // The developer override of the world map's quests: the tutorial with the crossing's quests,
  // whose map-finish leads on to the ford, at the override's default difficulty.
  const auto greywatch = std::find_if(entries.begin(), entries.end(),
                                      [](const CategoryEntry& entry) { return entry.name == "Greywatch"; });
  // Checked before it is used: without an entry of this name the search returns the end of the
  // list, which must not be dereferenced.
  ASSERT_NE(greywatch, entries.end());
  greywatch->action();
  auto* chain = dynamic_cast<SelectionScene*>(show(nullptr));
  ASSERT_NE(chain, nullptr);
  const std::string crossing = "data/quests/ingame/tutorial_crossing.xml";
  // Both maps run at difficulty 1 and with the same quest file, since a map-finish that names no
  // file carries the current one on to the next map.
  EXPECT_EQ(chosenStarts(chain->getCategories()),
            (std::vector<std::string>{crossing + ": 9b73a75e-01a9-4d72-9966-638cdff7252c @ 1, " + crossing,
                                      crossing + ": ford_of_ash @ 1, " + crossing}));
  stepFor(1.1);
}

}  // namespace cheat_menu_scenes_test
}  // namespace vorrak::test
