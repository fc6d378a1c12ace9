/*
 * Builds the lists from which battle maps are started and runs what a chosen entry does. Each list
 * is a SelectionScene made of categories, whose entries pair a label with a callback. A callback
 * either builds the next screen and passes it to showScreen or sends a campaign level to the world
 * map. Generated maps are filtered by kind and enter the start chain with their level, quest file
 * and character tags; a campaign level is gathered together with the maps that share its level id.
 * The encounter mode is shared between the screens: the top list resets it and the encounter list
 * raises it.
 */
#include "scenes/CheatMenuScenes.h"

#include <utility>

#include "GxDirector.h"
#include "battle/CheatMenuManager.h"
#include "battle/FixedLocationData.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak {

namespace {

constexpr const char* kCheatDefaultMapKey = "default_map";

// Returns a reference to one function-local static, so callers read and set the same value through
// the call itself.
int& encounterMode() {
  static int mode = 0;
  return mode;
}

// The lambdas build a screen only when their entry is chosen, so making this list neither loads
// the map tables nor changes the encounter mode.
std::vector<Category> mkCategories() {
  Category mapTypes{"Map-types", {}};
  mapTypes.entries.push_back(
      {"Quest maps", [] { CheatMenuScenes::showScreen(CheatMenuScenes::createQuestMapScene()); }});
  mapTypes.entries.push_back(
      {"WorldEvent maps", [] { CheatMenuScenes::showScreen(CheatMenuScenes::createEventScene()); }});
  mapTypes.entries.push_back(
      {"RandomEncounter maps", [] { CheatMenuScenes::showScreen(CheatMenuScenes::createEncounterScene()); }});
  mapTypes.entries.push_back(
      {"Simple old mapselection", [] { CheatMenuScenes::showScreen(CheatMenuScenes::createMapSelectionScene()); }});
  return {std::move(mapTypes)};
}

// Running this also clears the forced choices and the encounter mode, as createCheatScene does
// both before it builds the list.
gx::GxScene* createCheatTop() { return CheatMenuScenes::createCheatScene(); }

/// The list of the generated maps of one kind, each starting the chain at its difficulty step.
SelectionScene* createGeneratedMapScene(int kind, const char* title) {
  Category category{title, {}};
  // The menu may come before any world map has read the tables.
  GeneratedMapData::loadTables();
  const std::vector<GeneratedMapData::Handle> maps = GeneratedMapDataCache::findAll(
      [kind](const GeneratedMapData::Handle& map) { return map && map->getKind() == kind; });
  for (const GeneratedMapData::Handle& map : maps) {
    LevelData::Handle level = LevelData::findLevel(map->getLevelId());
    // A map whose level id matches no level gets no entry.
    if (!level) continue;
    // The set yields the ids sorted and without duplicates, so label and tags keep a stable order.
    const std::set<std::string> keys = map->getCharacterIds();
    std::vector<std::string> tags(keys.begin(), keys.end());
    // With name key N, quest file Q and the ids a and b the label reads "N | Q | a b "; the key is
    // shown untranslated.
    std::string label = level->getNameKey() + " | " + map->getQuestFilePath() + " | ";
    for (const std::string& tag : tags) label += tag + " ";
    // Captured by value, because the callback runs after this function and its loop variables are
    // gone.
    category.entries.push_back({label, [map, level, tags] {
                                  CheatMenuScenes::showScreen(CheatMenuScenes::createGroupSelectionScene(
                                      level, map->getQuestFilePath(), -1, std::string(), {}, tags));
                                }});
  }
  return SelectionScene::create(std::vector<Category>{std::move(category)}, createCheatTop);
}

/// Hands a campaign level to the world map, which offers it with everything else that plays it.
void simpleLevelStart(const LevelData& level) {
  // Gathered before the scene is replaced, since the level reference comes from an entry of the
  // list that is about to go.
  std::vector<std::shared_ptr<ILocationData>> starts = CheatMenuScenes::collectLevelStarts(level);
  gx::GxScene* map = WorldMapScene::create(WorldMapData::getInstance(), 0, nullptr);
  // Without a world map nothing is replaced or posted, and the list stays on screen.
  if (!map) return;
  gx::GxDirector::sharedDirector()->replaceScene(map);
  // The list is passed here without a move because it is needed once more below; only that last
  // use may move it.
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<std::vector<std::shared_ptr<ILocationData>>>(kMsgCheatLocations, starts));
  // The new map's layer offers the list when it enters.
  WorldMapLayer::getPendingLevelStarts() = std::move(starts);
}

}  // namespace

const std::vector<Category>& CheatMenuScenes::getCategories() {
  static const std::vector<Category> categories = mkCategories();
  return categories;
}

int CheatMenuScenes::getEncounterMode() { return encounterMode(); }

SelectionScene* CheatMenuScenes::createCheatScene() {
  encounterMode() = 0;
  CheatMenuManager::clearForcedChoices();
  // Unlike the sub-lists, which are given the creator of this top list, this one is given a
  // creator for the world map.
  return SelectionScene::create(getCategories(),
                                [] { return WorldMapScene::create(WorldMapData::getInstance(), 0, nullptr); });
}

SelectionScene* CheatMenuScenes::createEventScene() {
  return createGeneratedMapScene(GeneratedMapData::kKindEvent, "Events");
}

SelectionScene* CheatMenuScenes::createEncounterScene() {
  // Stays 1 until createCheatScene runs again; the other lists leave the value as they find it.
  encounterMode() = 1;
  return createGeneratedMapScene(GeneratedMapData::kKindEncounter, "Encounter");
}

SelectionScene* CheatMenuScenes::createMapSelectionScene() {
  std::vector<Category> categories;
  for (const CampaignData& campaign : CampaignData::getTable()) {
    const std::string title = getLocalizedText(campaign.id.c_str());
    // A campaign without a localized title is listed under its id.
    Category category{title.empty() ? campaign.id : title, {}};
    for (const std::string& id : campaign.levelIds) {
      LevelData::Handle level = LevelData::findLevel(id);
      if (!level) continue;
      category.entries.push_back(
          {getLocalizedText(level->getNameKey().c_str()), [level] { simpleLevelStart(*level); }});
    }
    // Added even when none of the campaign's levels were found, so such a campaign shows as an
    // empty category.
    categories.push_back(std::move(category));
  }
  return SelectionScene::create(std::move(categories), createCheatTop);
}

std::vector<std::shared_ptr<ILocationData>> CheatMenuScenes::collectLevelStarts(const LevelData& level) {
  const std::string& levelId = level.getLevelId();
  auto record = std::make_shared<GeneratedMapData>();
  record->setLevelId(levelId);
  record->setNameKey(kCheatDefaultMapKey);
  record->setQuestFileName(level.text2);
  // The level's default rules, as a generated map without a rules file of its own gets them.
  record->loadRules(std::string());
  // The default record comes first, so the result holds at least one start even when no generated
  // or fixed map uses the level.
  std::vector<std::shared_ptr<ILocationData>> starts{record};
  GeneratedMapData::loadTables();
  for (const GeneratedMapData::Handle& map : GeneratedMapDataCache::findAll({})) {
    if (map && map->getLevelId() == levelId) starts.push_back(map);
  }
  for (const FixedLocationData::Handle& location : FixedLocationData::getAll()) {
    if (location && location->getLevelId() == levelId) starts.push_back(location);
  }
  return starts;
}

}  // namespace vorrak
