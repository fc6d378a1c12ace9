/*
 * Turns quest files into lists of the maps they lead to, so that a chain of maps can be entered at
 * a chosen step. The first list holds the fixed maps and the location overrides read from the
 * world-map quests. Choosing an override walks depth first from its map through the map-finish
 * results of each quest file, adding entries on the way. Level, quest file and difficulty change
 * from step to step, while theme, layers and tags are passed on unchanged. The fixed maps and the
 * entries of a walk lead on to the group selection.
 */
#include <set>
#include <utility>

#include "battle/DifficultyData.h"
#include "battle/FixedLocationData.h"
#include "data/Localization.h"
#include "quests/ProgressResults.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "quests/WorldMapResults.h"
#include "scenes/CheatMenuScenes.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLocationData.h"

namespace vorrak {

namespace {

constexpr const char* kCheatQuestFolder = "data/quests/ingame/";
constexpr const char* kCheatWorldMapQuests = "data/quests/worldmap/main.xml";
constexpr const char* kCheatNormalVariant = "MAP_NORMAL";

/// The story maps a developer starts most, in the order listed.
struct CheatFixedMap {
  const char* label;
  const char* levelId;
  int difficulty;
};
constexpr CheatFixedMap kCheatFixedMaps[] = {
    // The fixed level the game's first start launches this map with.
    {"ground zero", "9b73a75e-01a9-4d72-9966-638cdff7252c", 30},
    {"fortress P 1", "fa4675f1-ab67-455e-aa2d-50ed2ffe8b18", 1},
    {"fortress P 2", "88e09bed-666c-4044-98e7-09cfa730fe1b", 1},
};

// An empty name stays empty instead of becoming the bare folder, so that walkQuestMaps can still
// recognise a map without a quest file. "a.xml" becomes "data/quests/ingame/a.xml".
std::string cheatQuestPath(const std::string& name) { return name.empty() ? std::string() : kCheatQuestFolder + name; }

gx::GxScene* createQuestMapTop() { return CheatMenuScenes::createCheatScene(); }

/// Both result lists of a quest that can move the story on, in the order the tester reads them.
template <typename Visit>
void visitQuestResults(const QuestDB& quests, Visit visit) {
  for (const std::unique_ptr<Quest>& quest : quests.getQuests()) {
    for (const auto* list : {&quest->results, &quest->onStartedResults}) {
      for (const std::unique_ptr<Result>& result : *list) {
        // Null results are skipped here, so visitors can take a reference without a check of their
        // own.
        if (result) visit(*result);
      }
    }
  }
}

/// A map of the walk: its level id and quest file.
using CheatMapStep = std::pair<std::string, std::string>;

// Handles one quest file and calls itself for each map that file leads to. The path holds the maps
// from the start of the walk down to this one, pushed on entry and popped on return, so a map
// reached over two separate branches is listed in both. The level id travels beside the handle
// because the handle may be null for an unknown id, while the path still needs a key.
void walkQuestMaps(const std::string& levelId, const LevelData::Handle& level, const std::string& questFile,
                   int difficulty, const std::string& theme, const std::vector<std::string>& layerNames,
                   std::vector<Category>& categories, const std::vector<std::string>& tags,
                   std::vector<CheatMapStep>& path) {
  std::unique_ptr<QuestDB> quests = questFile.empty() ? nullptr : QuestDB::create(questFile);
  // A map without a readable quest file ends its branch. Nothing has been pushed yet, so the path
  // needs no clean-up.
  if (!quests) return;
  path.emplace_back(levelId, questFile);
  // This and the quest file below are the fallbacks for results that name no map or no quest file
  // themselves.
  const std::string followingMap = level ? level->getNextLevelId() : std::string();
  const std::string ownQuestFile = level ? level->text2 : std::string();
  visitQuestResults(*quests, [&](const Result& result) {
    const auto* finish = dynamic_cast<const ResultMapFinished*>(&result);
    if (!finish) return;
    // The entry starts the current map, not the one the result leads to. The inner lambda copies
    // what it needs, because the parameters are references that end with the walk, long before an
    // entry is chosen.
    categories.front().entries.push_back({questFile, [=] {
                                            CheatMenuScenes::showScreen(CheatMenuScenes::createGroupSelectionScene(
                                                level, questFile, difficulty, theme, layerNames, tags));
                                          }});
    // With L2 as the level's next level, a result without a map goes on to L2, and one that names
    // L7 goes on to L7.
    const std::string nextId = finish->getMap().empty() ? followingMap : finish->getMap();
    const std::string nextQuestFile =
        cheatQuestPath(finish->getQuestFile().empty() ? ownQuestFile : finish->getQuestFile());
    // A result without a difficulty keeps the current one, so a walk at 3 stays at 3 until a
    // result sets another.
    const int nextDifficulty = finish->getDifficulty() ? finish->getDifficulty()->getLevel() : difficulty;
    if (nextId.empty()) return;
    // A map already on the way here would repeat the walk without end.
    for (const CheatMapStep& step : path) {
      // Both parts must match, so the same level with another quest file counts as a new step. In
      // a cycle A, B, A the walk lists A and B and stops at the second A. The return leaves only
      // this visit; the remaining results are still read.
      if (step.first == nextId && step.second == nextQuestFile) return;
    }
    walkQuestMaps(nextId, LevelData::findLevel(nextId), nextQuestFile, nextDifficulty, theme, layerNames, categories,
                  tags, path);
  });
  path.pop_back();
}

}  // namespace

SelectionScene* CheatMenuScenes::createQuestMapScene() {
  Category category{"Quest maps", {}};
  for (const CheatFixedMap& map : kCheatFixedMaps) {
    const std::string levelId = map.levelId;
    const int difficulty = map.difficulty;
    // Looks the level up when the entry is chosen. An unknown id then gives a null level and an
    // empty quest path.
    category.entries.push_back({map.label, [levelId, difficulty] {
                                  LevelData::Handle level = LevelData::findLevel(levelId);
                                  const std::string questFile = level ? cheatQuestPath(level->text2) : std::string();
                                  showScreen(
                                      createGroupSelectionScene(level, questFile, difficulty, std::string(), {}, {}));
                                }});
  }
  // If the quest file cannot be created, the list still offers the fixed maps.
  if (std::unique_ptr<QuestDB> quests = QuestDB::create(kCheatWorldMapQuests)) {
    const WorldMapData& model = *WorldMapData::getInstance();
    visitQuestResults(*quests, [&](const Result& result) {
      const auto* moved = dynamic_cast<const ResultOverrideLocation*>(&result);
      if (!moved) return;
      std::shared_ptr<FixedLocationData> variant = findLocationVariant(model, moved->getLocation(), moved->getMap());
      // An override of a location or map type that the model does not hold gets no entry.
      if (!variant) return;
      const std::set<std::string> keys = variant->getCharacterIds();
      const std::vector<std::string> tags(keys.begin(), keys.end());
      const std::string levelId = variant->getLevelId();
      const int difficulty = moved->getDifficulty();
      // The copied shared pointer keeps the variant alive until the entry is chosen and its quest
      // file path is read.
      category.entries.push_back({getLocalizedText(variant->getNameKey().c_str()), [=] {
                                    showScreen(createQuestMapChainScene(LevelData::findLevel(levelId),
                                                                        variant->getQuestFilePath(), difficulty,
                                                                        std::string(), {}, tags));
                                  }});
    });
  }
  return SelectionScene::create(std::vector<Category>{std::move(category)}, createQuestMapTop);
}

SelectionScene* CheatMenuScenes::createQuestMapChainScene(const LevelData::Handle& level, const std::string& questFile,
                                                          int difficulty, const std::string& theme,
                                                          const std::vector<std::string>& layerNames,
                                                          const std::vector<std::string>& tags) {
  std::vector<Category> categories{Category{"maps", {}}};
  cascadeCheckQuestMaps(level, questFile, difficulty, theme, layerNames, categories, tags);
  return SelectionScene::create(std::move(categories), createQuestMapTop);
}

void CheatMenuScenes::cascadeCheckQuestMaps(const LevelData::Handle& level, const std::string& questFile,
                                            int difficulty, const std::string& theme,
                                            const std::vector<std::string>& layerNames,
                                            std::vector<Category>& categories, const std::vector<std::string>& tags) {
  // The walk appends to the first category, and front() on an empty vector is undefined.
  if (categories.empty()) categories.push_back(Category{"maps", {}});
  std::vector<CheatMapStep> path;
  // A null level starts the path with an empty id and has no next level, so only results that name
  // a map lead on from it.
  walkQuestMaps(level ? level->getLevelId() : std::string(), level, questFile, difficulty, theme, layerNames,
                categories, tags, path);
}

std::shared_ptr<FixedLocationData> CheatMenuScenes::findLocationVariant(const WorldMapData& model,
                                                                        const std::string& locationId,
                                                                        const std::string& mapType) {
  const std::string wanted = mapType.empty() ? std::string(kCheatNormalVariant) : mapType;
  for (const WorldMapLocationData& location : model.getLocations()) {
    // Goes on past a location of the right id that lacks the wanted variant, so a later location
    // of the same id can still supply it.
    if (location.name != locationId) continue;
    for (const FixedLocationData::Handle& variant : location.fixedData) {
      if (variant && variant->getText1() == wanted) return variant;
    }
  }
  return nullptr;
}

}  // namespace vorrak
